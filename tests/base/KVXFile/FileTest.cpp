/*
 * Checks the existence test, the delete and the emptying of folders against real files, among them
 * read-only, locked, dot-named and linked ones. Small helpers build each tree through the Windows
 * API, and the outcome is read back with Exists rather than with the functions under test.
 * Failures are checked twice, by the return value and by how many matching lines the KVXFile log
 * has gained. The link test depends on whether the system can make a folder link, and is skipped
 * if it cannot.
 */
#include "File.h"

#include "LogLines.h"
#include "LogWriter.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Works for files and folders alike, but takes the path literally: unlike IsFileExist, it does not
// expand wildcards.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeFile(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
{
    // A new file may be created read-only and still be written through this handle, since the
    // attribute takes effect for later opens.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
    // A failed ASSERT leaves only this helper, not the test that called it, and it compiles only
    // in a function returning void.
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << Narrow(path);
    DWORD written = 0;
    WriteFile(file, "data", 4, &written, nullptr);
    // The file was opened without sharing, so a handle left open would make every later delete of
    // it fail.
    CloseHandle(file);
}

// Creates one level only: the parent must exist already, and a folder that is already there counts
// as a failure.
void MakeFolder(const std::wstring& path) { ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << Narrow(path); }

// Under Wine, CreateSymbolicLinkW succeeds without making anything, while a
// Unix symbolic link shows as a folder link (a reparse point). Wine runs
// Unix programs given by a path on its Z: drive, but cannot wait for them.
bool MakeFolderLink(const std::wstring& folder, const std::wstring& name, const std::wstring& target)
{
    const std::wstring link = folder + L"\\" + name;
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first comparison a missing path
    // would pass both flag tests.
    auto isLink = [&] {
        const DWORD a = GetFileAttributesW(link.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) && (a & FILE_ATTRIBUTE_DIRECTORY);
    };
    const DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged) && isLink())
        return true;
    // Only Wine's ntdll exports this function. On Windows itself a failed attempt therefore ends
    // here, and the caller skips its test.
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return false;
    // Relative to the link's folder, so no Unix path of the prefix is needed.
    std::wstring commandLine = L"Z:\\bin\\ln -s " + std::filesystem::path(target).lexically_relative(folder).generic_wstring() +
                               L" " + name;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, hence the pointer to the string's own
    // buffer. The process starts in the link's folder, so for root\temp and root\outside it runs
    // "ln -s ../outside link" and the link lands in temp.
    if (!CreateProcessW(L"Z:\\bin\\ln", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Polls for up to 250 times 20 ms, that is 5 seconds, in place of waiting for the process. The
    // return below looks once more, so a link that appears during the last sleep still counts.
    for (int i = 0; i < 250 && !isLink(); ++i) Sleep(20);
    return isLink();
}

class FileTest : public testing::Test {
protected:
    void SetUp() override { MakeDirectories(GetLogger()->LogFolder()); }

    std::wstring At(const std::wstring& relative) const { return scratch.At(relative); }

    size_t Logged(const std::string& text) const { return LogLinesWith("KVXFile", text).size(); }

    // Declared before root, which is initialised from it.
    ScratchFolder scratch{"FileTest"};
    const std::wstring root = scratch.Path().wstring();
};

} // namespace

TEST_F(FileTest, IsFileExistFindsFilesFoldersAndWildcards)
{
    MakeFile(At(L"a.txt"));
    MakeFolder(At(L"sub"));
    // A pattern counts as existing when at least one name matches: a.txt satisfies *.txt, and
    // nothing satisfies *.ini. A missing parent folder gives a plain false.
    struct Case {
        std::wstring path;
        bool expected;
    } cases[] = {
        {At(L"a.txt"), true}, {At(L"sub"), true}, {At(L"*.txt"), true}, {At(L"b.txt"), false}, {At(L"*.ini"), false},
        {At(L"missing\\a.txt"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, IsFileExist(c.path.c_str())) << Narrow(c.path);
}

TEST_F(FileTest, EmptyArgumentsAreRefusedWithError87AndLogged)
{
    struct Case {
        std::string message;
        std::function<bool()> call;
    } cases[] = {
        {"[IsFileExist] folder path is null.", [] { return IsFileExist(L""); }},
        {"[IsFileExist] folder path is null.", [] { return IsFileExist(nullptr); }},
        {"[DeleteFileIgnoreReadOnly] local file path is null.", [] { return DeleteFileIgnoreReadOnly(L"") != FALSE; }},
        {"[EmptyDirectory] local directory path is null.", [] { return EmptyDirectory(nullptr, nullptr, true) != FALSE; }},
    };
    // Two cases expect the same message, so the count is taken afresh before each call.
    for (const auto& c : cases) {
        const size_t before = Logged(c.message);
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.message;
        EXPECT_EQ(87u, GetLastError()) << c.message;
        const auto lines = LogLinesWith("KVXFile", c.message);
        ASSERT_EQ(before + 1, lines.size()) << c.message;
        EXPECT_NE(std::string::npos, lines.back().find("LogLevel:ERROR"));
        EXPECT_NE(std::string::npos, lines.back().find("CodeFile:File.cpp"));
        EXPECT_NE(std::string::npos, lines.back().find("ModName:KVXFile"));
    }
}

TEST_F(FileTest, DeleteSucceedsWhenTheFileIsGoneOrWasNeverThere)
{
    MakeFile(At(L"plain.txt"));
    MakeFile(At(L"readonly.txt"), FILE_ATTRIBUTE_READONLY);
    // Makes sure the attribute really was set; otherwise the read-only case would be a second
    // plain delete.
    ASSERT_TRUE(GetFileAttributesW(At(L"readonly.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    // Success means that the file is absent afterwards. The last two names differ in what is
    // missing, the file alone or its folder as well, and Windows reports these with different
    // error codes.
    for (const wchar_t* name : {L"plain.txt", L"readonly.txt", L"never.txt", L"nofolder\\never.txt"}) {
        EXPECT_TRUE(DeleteFileIgnoreReadOnly(At(name).c_str())) << Narrow(name);
        EXPECT_FALSE(Exists(At(name))) << Narrow(name);
    }
}

TEST_F(FileTest, DeleteFailsWhenTheFileStays)
{
    MakeFolder(At(L"folder"));
    MakeFile(At(L"busy.txt"));
    MakeFile(At(L"busyreadonly.txt"), FILE_ATTRIBUTE_READONLY);
    // Share mode 0 blocks deletion for as long as the handle is open. Reading is all that is asked
    // for, so the read-only file can be opened this way too.
    HANDLE busy = CreateFileW(At(L"busy.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE busyReadOnly = CreateFileW(At(L"busyreadonly.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);
    ASSERT_NE(INVALID_HANDLE_VALUE, busyReadOnly);

    for (const wchar_t* name : {L"folder", L"busy.txt", L"busyreadonly.txt"}) {
        // The text ends where the error number would begin, so the test does not depend on which
        // error Windows gives for a folder or a locked file.
        const std::string message = "[DeleteFileIgnoreReadOnly] delete file [" + Narrow(At(name)) + "] failed!%09[Err:";
        const size_t before = Logged(message);
        EXPECT_FALSE(DeleteFileIgnoreReadOnly(At(name).c_str())) << Narrow(name);
        EXPECT_TRUE(Exists(At(name))) << Narrow(name);
        EXPECT_EQ(before + 1, Logged(message)) << Narrow(name);
    }
    // A read-only file that could not go keeps its protection.
    EXPECT_TRUE(GetFileAttributesW(At(L"busyreadonly.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    CloseHandle(busy);
    CloseHandle(busyReadOnly);
}

TEST_F(FileTest, EmptyDirectoryDeletesFilesBelowAndKeepsFolders)
{
    MakeFile(At(L"a.txt"));
    MakeFile(At(L"readonly.txt"), FILE_ATTRIBUTE_READONLY);
    MakeFile(At(L".hidden"));
    MakeFolder(At(L".dotfolder"));
    MakeFile(At(L".dotfolder\\inside.txt"));
    MakeFolder(At(L"sub"));
    MakeFile(At(L"sub\\b.txt"));
    MakeFolder(At(L"sub\\deeper"));
    MakeFile(At(L"sub\\deeper\\c.txt"), FILE_ATTRIBUTE_READONLY);

    // The path ends in a backslash here, in a slash in the next test and in neither further down;
    // all three forms must work.
    EXPECT_TRUE(EmptyDirectory((root + L"\\").c_str(), nullptr, false));

    for (const wchar_t* gone : {L"a.txt", L"readonly.txt", L"sub\\b.txt", L"sub\\deeper\\c.txt"})
        EXPECT_FALSE(Exists(At(gone))) << Narrow(gone);
    // Names that begin with a dot are left alone, and a dot folder is not entered, so inside.txt
    // stays although it is an ordinary file.
    for (const wchar_t* kept : {L".hidden", L".dotfolder\\inside.txt", L"sub", L"sub\\deeper"})
        EXPECT_TRUE(Exists(At(kept))) << Narrow(kept);
    EXPECT_TRUE(Exists(root));
}

TEST_F(FileTest, EmptyDirectoryRemovesSubfoldersOnRequest)
{
    MakeFolder(At(L"sub"));
    MakeFolder(At(L"sub\\deeper"));
    MakeFile(At(L"sub\\deeper\\c.txt"));
    // With the last argument true the nested folders go as well, but the folder passed in stays.
    EXPECT_TRUE(EmptyDirectory((root + L"/").c_str(), nullptr, true));
    EXPECT_FALSE(Exists(At(L"sub")));
    EXPECT_TRUE(Exists(root));
}

TEST_F(FileTest, KeepPatternIsACaseSensitivePartOfTheName)
{
    // "Setup" keeps Setup.msi and "setup" does not. An empty pattern must keep nothing, like null,
    // although an empty string is formally part of every name.
    struct Case {
        const wchar_t* pattern;
        bool setupKept;
    } cases[] = {{L"Setup", true}, {L"setup", false}, {L".msi", true}, {L"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        // Both files are made again in each round, because the call under test has deleted at
        // least one of them.
        MakeFile(At(L"Setup.msi"));
        MakeFile(At(L"qr1.bmp"));
        EXPECT_TRUE(EmptyDirectory(root.c_str(), c.pattern, false));
        EXPECT_EQ(c.setupKept, Exists(At(L"Setup.msi"))) << Narrow(c.pattern ? c.pattern : L"(null)");
        EXPECT_FALSE(Exists(At(L"qr1.bmp")));
        DeleteFileW(At(L"Setup.msi").c_str());
    }
}

TEST_F(FileTest, EmptyDirectoryOfAMissingFolderFailsAndIsLogged)
{
    const std::string message = "[EmptyDirectory] find first file failed!%09[Err:";
    const size_t before = Logged(message);
    EXPECT_FALSE(EmptyDirectory(At(L"missing").c_str(), nullptr, true));
    EXPECT_EQ(before + 1, Logged(message));
}

TEST_F(FileTest, EmptyDirectoryNeverFollowsAFolderLinkOutOfTheTree)
{
    // The link's target is a sibling of temp, so precious.txt can be lost only if the call goes
    // through the link.
    MakeFolder(At(L"outside"));
    MakeFile(At(L"outside\\precious.txt"));
    MakeFolder(At(L"temp"));
    MakeFile(At(L"temp\\qr1.bmp"));
    if (!MakeFolderLink(At(L"temp"), L"link", At(L"outside")))
        GTEST_SKIP() << "no folder links can be made here";

    const std::string removeFailed = "[EmptyDirectory] remove link [" + Narrow(At(L"temp\\link")) + "] failed!";
    const size_t before = Logged(removeFailed);
    // Must report success even when the link itself could not be removed.
    EXPECT_TRUE(EmptyDirectory(At(L"temp").c_str(), nullptr, true));

    EXPECT_FALSE(Exists(At(L"temp\\qr1.bmp")));
    EXPECT_TRUE(Exists(At(L"outside\\precious.txt")));
    // Windows removes the link itself; Wine 8 cannot remove a link to a
    // folder that is not empty, and the failure is logged.
    if (Exists(At(L"temp\\link"))) {
        // A link left behind has to be accounted for by exactly one log line. When the link is
        // gone, the log is not looked at.
        EXPECT_EQ(before + 1, Logged(removeFailed));
    }
}
