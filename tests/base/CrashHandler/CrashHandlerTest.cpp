/*
 * Checks how crash dumps are named and what a real crash leaves on disk. The naming tests call the
 * path and version functions directly with fixed input. The crash tests copy a crashing program
 * into a scratch folder, run it as a child process, and then look at its exit code and at the
 * files in dmpDir. The dbghelp.dll placed beside that copy decides the outcome: a working one,
 * none, or one that fails. It has to be in place before the program starts.
 */
#include "CrashHandler.h"

#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

const unsigned long kCrashTimeoutMs = 60000;

// Fills the fields that make up a dump's time stamp. The day of the week stays 0.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms)
{
    SYSTEMTIME t = {};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = ms;
    return t;
}

// Wine loads its own built-in dbghelp even for a full path to another file
// of that name; a per-program override makes it take the file. Windows
// never reads the key.
class NativeDbgHelpUnderWine {
public:
    explicit NativeDbgHelpUnderWine(const std::wstring& programName)
        : m_key(L"Software\\Wine\\AppDefaults\\" + programName)
    {
        // If the key cannot be created, the constructor returns without an override and without
        // reporting it.
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, (m_key + L"\\DllOverrides").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        const wchar_t native[] = L"native";
        // The size is in bytes and includes the terminating null, which REG_SZ data needs: seven
        // wchar_t of two bytes, 14 in all.
        RegSetValueExW(key, L"dbghelp", 0, REG_SZ, reinterpret_cast<const BYTE*>(native), sizeof native);
        RegCloseKey(key);
    }
    // A copy would delete the same registry key a second time, and the first of the two to go
    // would end the override early.
    NativeDbgHelpUnderWine(const NativeDbgHelpUnderWine&) = delete;
    NativeDbgHelpUnderWine& operator=(const NativeDbgHelpUnderWine&) = delete;
    // Removes the program's whole key, including the DllOverrides subkey made above, so the object
    // has to outlive the run it is meant for.
    ~NativeDbgHelpUnderWine() { RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str()); }

private:
    std::wstring m_key;
};

// A folder of its own holding a copy of the crashing program, with or
// without dbghelp.dll beside it.
class CrashTest : public testing::Test {
protected:
    void SetUp() override { fs::copy_file(fs::path(ProgramFolder()) / L"CrashingProgram.exe", program); }

    void AddDbgHelp() const
    {
        // Windows' own copy; under Wine the prefix's system folder holds
        // Wine's PE build of it.
        wchar_t system[MAX_PATH];
        GetSystemDirectoryW(system, MAX_PATH);
        fs::copy_file(fs::path(system) / L"dbghelp.dll", folder / L"dbghelp.dll");
    }

    // Runs the program to its end and returns its exit code. If the run fails, the test is marked
    // as failed but goes on.
    unsigned long Crash(const fs::path& crashing) const
    {
        unsigned long exitCode = 0;
        EXPECT_TRUE(RunProgram(crashing.wstring(), L"", kCrashTimeoutMs, exitCode)) << "the crashed program did not end";
        return exitCode;
    }
    unsigned long Crash() const { return Crash(program); }

    std::vector<fs::path> Dumps() const
    {
        std::vector<fs::path> found;
        // With an error_code, a missing dmpDir yields an empty range instead of an exception.
        // Tests that expect no dump can therefore call this whether or not the folder was made.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder / L"dmpDir", ec))
            if (entry.path().extension() == L".dump") found.push_back(entry.path());
        return found;
    }

    // Members are initialised in the order they are declared, and each of these three is built
    // from the one before it. Reordering them would read a member before it exists.
    ScratchFolder scratch{"CrashTest"};
    const fs::path folder = scratch.Path();
    const fs::path program = folder / L"CrashingProgram.exe";
};

} // namespace

TEST(MiniDumpName, IsFolderBaseNameVersionAndTimeToTheMillisecond)
{
    // Single-digit parts show the zero padding: 2026-03-01 09:05:03.007 becomes 20260301090503007,
    // with three digits for the milliseconds.
    const SYSTEMTIME crash = Time(2026, 3, 1, 9, 5, 3, 7);
    struct Case {
        const wchar_t* program;
        const wchar_t* version;
        const wchar_t* folder;
        const wchar_t* dump;
    } cases[] = {
        {L"C:\\App\\tray.exe", L"1.2.3.4", L"C:\\App\\dmpDir\\", L"C:\\App\\dmpDir\\tray_1.2.3.4_20260301090503007.dump"},
        {L"C:\\App\\my.tray.exe", L"1.2.3.4", L"C:\\App\\dmpDir\\", L"C:\\App\\dmpDir\\my.tray_1.2.3.4_20260301090503007.dump"},
        {L"C:\\App\\tray", L"", L"C:\\App\\dmpDir\\", L"C:\\App\\dmpDir\\tray__20260301090503007.dump"},
        {L"D:\\a.b\\tray.exe", L"10.0.0.12", L"D:\\a.b\\dmpDir\\", L"D:\\a.b\\dmpDir\\tray_10.0.0.12_20260301090503007.dump"},
    };
    for (const auto& c : cases) {
        wchar_t folder[MAX_PATH], dump[MAX_PATH];
        // ASSERT, because after a failure the two buffers may hold nothing that can be compared.
        ASSERT_TRUE(ComposeMiniDumpPath(c.program, c.version, crash, folder, dump, MAX_PATH)) << Narrow(c.program);
        EXPECT_STREQ(c.folder, folder);
        EXPECT_STREQ(c.dump, dump);
    }
    // The folder path has 14 characters and would fit into 32, but the dump path has 49. The call
    // must report failure and not deliver a shortened name.
    wchar_t folder[32], dump[32];
    EXPECT_FALSE(ComposeMiniDumpPath(L"C:\\App\\tray.exe", L"1.2.3.4", crash, folder, dump, 32));
}

TEST(MiniDumpName, VersionComesFromTheFixedFileInformation)
{
    wchar_t version[64] = L"";
    ASSERT_TRUE(FindFileVersion((ProgramFolder() + L"CrashingProgram.exe").c_str(), version, 64));
    EXPECT_STREQ(L"3.1.4.1", version);
    EXPECT_FALSE(FindFileVersion((ProgramFolder() + L"CrashHandlerTest.exe").c_str(), version, 64));
}

TEST_F(CrashTest, CrashWritesAMinidumpBesideTheProgramAndEndsWithTheExceptionCode)
{
    AddDbgHelp();
    // An existing dmpDir is used as it is.
    fs::create_directories(folder / L"dmpDir");
    std::ofstream(folder / L"dmpDir" / L"earlier.txt") << "kept";

    EXPECT_EQ(static_cast<unsigned long>(EXCEPTION_ACCESS_VIOLATION), Crash());

    const auto dumps = Dumps();
    ASSERT_EQ(1u, dumps.size());
    const std::string name = dumps[0].filename().string();
    // "20" and 15 more digits make up the 17 digits of the time stamp, whose exact value cannot be
    // known beforehand.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(CrashingProgram_3\.1\.4\.1_20\d{15}\.dump)"))) << name;
    std::ifstream dump(dumps[0], std::ios::binary);
    char signature[4] = {};
    dump.read(signature, 4);
    // The array has no terminating null, so the length is passed along.
    EXPECT_EQ("MDMP", std::string(signature, 4));
    EXPECT_TRUE(fs::exists(folder / L"dmpDir" / L"earlier.txt"));
}

TEST_F(CrashTest, WithoutDbgHelpBesideTheProgramNoDumpAndNoEmptyFile)
{
    // The exit code must be the same as with a dump: failing to write one must not change how the
    // program ends.
    EXPECT_EQ(static_cast<unsigned long>(EXCEPTION_ACCESS_VIOLATION), Crash());
    EXPECT_TRUE(Dumps().empty());
    EXPECT_FALSE(fs::exists(folder / L"dbghelp.dll"));
}

TEST_F(CrashTest, DumpThatCannotBeWrittenLeavesNoFileBehind)
{
    fs::copy_file(fs::path(ProgramFolder()) / L"FailingDbgHelp.dll", folder / L"dbghelp.dll");
    // A name of its own, so the override below touches no other test.
    const std::wstring name = Wide(UniqueName("CrashingProgram")) + L".exe";
    fs::rename(program, folder / name);
    // Must exist before the program starts and carry the name it was just given, since the
    // override applies by program name.
    const NativeDbgHelpUnderWine takeTheFile(name);
    EXPECT_EQ(static_cast<unsigned long>(EXCEPTION_ACCESS_VIOLATION), Crash(folder / name));
    // An existing dmpDir shows that the handler got as far as preparing the dump. Without this
    // check, a handler that did nothing at all would also pass the next line.
    EXPECT_TRUE(fs::is_directory(folder / L"dmpDir")) << "the dump file was to be made there";
    EXPECT_TRUE(Dumps().empty()) << "a dump cut short must not stay";
}
