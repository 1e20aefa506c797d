/*
 * Tests the log writer through the files it leaves on disk. Most tests log under a module name of
 * their own, read that module's file back, split it into lines and tab-separated key:value fields,
 * and compare those with what was logged. Later tests put several threads or two processes on one
 * file and count the lines to show that none is lost, torn or doubled. The child processes are
 * this same test program, started again with one disabled test and an environment variable that
 * tells it what to do.
 */
#include "Log.h"
#include "LogWriter.h"
#include "StringConvert.h"
#include "SystemError.h"
#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>
#include <utility>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Reads the log file of a module back as lines (without CR LF) and fields.
class LogFileTest : public testing::Test {
protected:
    // The unique module name gives each test a file of its own, so exact line counts aren't upset
    // by other tests.
    void SetUp() override
    {
        folder = GetLogger()->LogFolder();
        MakeDirectories(folder);
        module = UniqueName("LogTest");
    }
    void TearDown() override { RemoveFile(PathOf(module)); }

    std::string PathOf(const std::string& name) const { return folder + name + ".log"; }

    // Collects the text before each CR LF. After the loop, start lies just past the last one, so
    // it equals the file size only if no unfinished line follows; an empty file passes with no
    // lines.
    std::vector<std::string> Lines(const std::string& name) const
    {
        const std::string bytes = ReadFileBytes(PathOf(name));
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(bytes.substr(start, at - start));
        EXPECT_EQ(bytes.size(), start) << "the file must end with CR LF";
        return lines;
    }

    // Cuts each field at its first colon only, so "Time:2024-01-02 03:04:05" keeps the colons of
    // its value. Splitting on tabs works because the writer escapes tabs inside values.
    static Fields Parse(const std::string& line)
    {
        Fields fields;
        for (const std::string& part : Split(line, "\t")) {
            const size_t colon = part.find(':');
            fields.emplace_back(part.substr(0, colon), colon == std::string::npos ? "" : part.substr(colon + 1));
        }
        return fields;
    }

    static std::vector<std::string> Keys(const Fields& fields)
    {
        std::vector<std::string> keys;
        for (const auto& f : fields) keys.push_back(f.first);
        return keys;
    }

    // A missing key fails the test but doesn't stop it; the caller goes on with an empty string.
    static std::string Value(const Fields& fields, const std::string& key)
    {
        for (const auto& f : fields)
            if (f.first == key) return f.second;
        ADD_FAILURE() << "no key " << key;
        return {};
    }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value. The empty check
    // keeps back() from being called on an empty vector.
    Fields OnlyRecord(const std::string& name) const
    {
        const auto lines = Lines(name);
        EXPECT_EQ(1u, lines.size());
        return lines.empty() ? Fields{} : Parse(lines.back());
    }

    // Widens character by character, which is right only for ASCII names.
    std::wstring WideModule() const { return std::wstring(module.begin(), module.end()); }

    std::string folder;
    std::string module;
};

const std::vector<std::string> kFullKeys = {"Time",     "LogLevel", "PID",     "TID",    "CodeFile",
                                            "CodeLine", "LogInfo",  "ModName"};

} // namespace

TEST_F(LogFileTest, RecordHoldsKeysInOrderWithTheirValues)
{
    // The path goes in with its folders, and the record must keep just "Memory.cpp".
    LogW(1, WideModule(), "..\\..\\src\\KVXMemory\\Memory.cpp", 42, 0, L"hello %d", 5);

    const Fields fields = OnlyRecord(module);
    EXPECT_EQ(kFullKeys, Keys(fields));
    EXPECT_TRUE(std::regex_match(Value(fields, "Time"), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_EQ("INFO", Value(fields, "LogLevel"));
    EXPECT_EQ(std::to_string(CurrentProcessId()), Value(fields, "PID"));
    EXPECT_TRUE(std::regex_match(Value(fields, "TID"), std::regex(R"(\d+)")));
    EXPECT_EQ("Memory.cpp", Value(fields, "CodeFile"));
    EXPECT_EQ("42", Value(fields, "CodeLine"));
    EXPECT_EQ("hello 5", Value(fields, "LogInfo"));
    EXPECT_EQ(module, Value(fields, "ModName"));
}

TEST_F(LogFileTest, LineBreaksAndTabsInsideValuesAreEscaped)
{
    // The text is passed as an argument, not as the format, so its own percent sign isn't read as
    // a conversion. That sign is also written as it is, not escaped.
    LogA(2, module, "f.cpp", 1, 0, "%s", "one\r\ntwo\tthree\rfour\nfive 100%");
    EXPECT_EQ("one%0D%0Atwo%09three%0Dfour%0Afive 100%", Value(OnlyRecord(module), "LogInfo"));
}

TEST_F(LogFileTest, LevelTexts)
{
    // 7 and -1 lie outside the known levels: their lines are still written, with an empty level
    // text.
    const std::pair<int, std::string> levels[] = {{0, "DEBUG"}, {1, "INFO"}, {2, "WARN"}, {3, "ERROR"},
                                                  {4, "FATAL"}, {7, ""},     {-1, ""}};
    for (const auto& level : levels) LogA(level.first, module, "f.cpp", 1, 0, "x");
    const auto lines = Lines(module);
    ASSERT_EQ(std::size(levels), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const Fields fields = Parse(lines[i]);
        EXPECT_EQ(kFullKeys, Keys(fields)) << "the level key is written even when its text is empty";
        EXPECT_EQ(levels[i].second, Value(fields, "LogLevel")) << levels[i].first;
    }
}

TEST_F(LogFileTest, LastErrorIsAppendedOnlyWhenAskedForAndNotZero)
{
    // With the flag set and an error of 5, a tab and the number padded to five digits follow the
    // message; the tab then shows up as %09. A longer number such as 123456 isn't cut, and an
    // error of 0 adds nothing.
    struct Case {
        int flag;
        unsigned long error;
        std::string expected;
    } cases[] = {
        {1, 5, "failed%09[Err:00005]"},
        {1, 123456, "failed%09[Err:123456]"},
        {1, 0, "failed"},
        {0, 5, "failed"},
    };
    for (const auto& c : cases) {
        // Set right before each call, since other work in between could change the last error.
        SetSystemError(c.error);
        LogW(3, WideModule(), "f.cpp", 1, c.flag, L"failed");
    }
    const auto lines = Lines(module);
    ASSERT_EQ(std::size(cases), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(cases[i].expected, Value(Parse(lines[i]), "LogInfo"));
}

TEST_F(LogFileTest, FormatsFollowMicrosoftRulesInWideAndNarrowFormats)
{
    LogW(1, WideModule(), "f.cpp", 1, 0, L"wide=%s narrow=%S char=%c n=%d", L"w\u00e9", "n\xc3\xa9", L'z', 7);
    LogA(1, module, "f.cpp", 1, 0, "narrow=%s wide=%S n=%u", "plain", L"wide", 9u);
    const auto lines = Lines(module);
    ASSERT_EQ(2u, lines.size());
    // The wide argument goes through the ANSI code page; é exists in every
    // code page the program runs under, so it must survive.
    std::string wideE;
    ASSERT_TRUE(Unicode2AnsiS(L"w\u00e9", wideE));
    EXPECT_EQ("wide=" + wideE + " narrow=n\xc3\xa9 char=z n=7", Value(Parse(lines[0]), "LogInfo"));
    EXPECT_EQ("narrow=plain wide=wide n=9", Value(Parse(lines[1]), "LogInfo"));
}

TEST_F(LogFileTest, MessagesAreCutAt2048CharactersAndStayTerminated)
{
    // The limit of 2048 counts the terminator, so 5000 characters come back as 2047.
    const std::wstring longWide(5000, L'w');
    const std::string longNarrow(5000, 'n');
    LogW(1, WideModule(), "f.cpp", 1, 0, L"%s", longWide.c_str());
    LogA(1, module, "f.cpp", 1, 0, "%s", longNarrow.c_str());
    // The longest message that fits must come through whole.
    LogA(1, module, "f.cpp", 1, 0, "%s", std::string(2047, 'e').c_str());
    const auto lines = Lines(module);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(std::string(2047, 'w'), Value(Parse(lines[0]), "LogInfo"));
    EXPECT_EQ(std::string(2047, 'n'), Value(Parse(lines[1]), "LogInfo"));
    EXPECT_EQ(std::string(2047, 'e'), Value(Parse(lines[2]), "LogInfo"));
}

TEST_F(LogFileTest, ModuleNameThatIsNoFileNameWritesToTheProgramsFile)
{
    const std::string programFile = PathOf(GetLogger()->ProgramName());
    // The program's file can hold lines from elsewhere, so the marker picks out the ones written
    // here.
    const std::string marker = UniqueName("marker");
    // Path separators, a colon, a wildcard, an empty name and one of 261 characters: each must be
    // turned down as a file name, yet its line must not be lost.
    const std::string badNames[] = {"a/b", "a\\b", "c:", "what?", "", std::string(261, 'x')};
    for (const auto& name : badNames) LogA(1, name, "f.cpp", 1, 0, "%s", marker.c_str());

    size_t seen = 0;
    for (const std::string& line : Split(ReadFileBytes(programFile), "\r\n"))
        if (line.find(marker) != std::string::npos) ++seen;
    EXPECT_EQ(std::size(badNames), seen);
    EXPECT_FALSE(FileExists(folder + "a/b.log"));
}

TEST_F(LogFileTest, EmptySourceFileIsWrittenAsNoneWithLineZero)
{
    LogA(1, module, "", 99, 0, "x");
    const Fields fields = OnlyRecord(module);
    EXPECT_EQ("NONE", Value(fields, "CodeFile"));
    EXPECT_EQ("0", Value(fields, "CodeLine"));
}

TEST_F(LogFileTest, RecordKindsChooseTheKeys)
{
    // The first argument picks the kind of record. 1 puts the message under PMInfo and leaves out
    // the source and module keys, 2 writes the four leading keys and drops the message, and 0
    // writes the full set.
    KvxLogA(1, 1, module, "f.cpp", 5, 0, "pm %d", 1);
    KvxLogW(2, 1, WideModule(), "f.cpp", 5, 0, L"dropped");
    KvxLogW(0, 1, WideModule(), "f.cpp", 5, 0, L"full");
    const auto lines = Lines(module);
    ASSERT_EQ(3u, lines.size());
    const Fields pm = Parse(lines[0]);
    EXPECT_EQ((std::vector<std::string>{"Time", "LogLevel", "PID", "TID", "PMInfo"}), Keys(pm));
    EXPECT_EQ("pm 1", Value(pm, "PMInfo"));
    EXPECT_EQ((std::vector<std::string>{"Time", "LogLevel", "PID", "TID"}), Keys(Parse(lines[1])));
    EXPECT_EQ(std::string::npos, lines[1].find("dropped"));
    EXPECT_EQ(kFullKeys, Keys(Parse(lines[2])));
}

TEST_F(LogFileTest, FileLargerThanTheLimitIsEmptiedBeforeTheNextLine)
{
    const std::string over = UniqueName("LogOver");
    const std::string at = UniqueName("LogAt");
    // One file starts a byte over the limit and the other exactly on it, which shows that only a
    // size above the limit empties a file.
    ASSERT_TRUE(WriteFileBytes(PathOf(over), std::string(CLogWriter::kMaxFileSize + 1, 'o')));
    ASSERT_TRUE(WriteFileBytes(PathOf(at), std::string(CLogWriter::kMaxFileSize, 'a')));

    LogA(1, over, "f.cpp", 1, 0, "first");
    LogA(1, at, "f.cpp", 1, 0, "kept");
    LogA(1, at, "f.cpp", 1, 0, "emptied");

    const auto overLines = Lines(over);
    ASSERT_EQ(1u, overLines.size());
    EXPECT_EQ("first", Value(Parse(overLines[0]), "LogInfo"));

    // The file of exactly the limit takes one more line, then is emptied.
    const auto atLines = Lines(at);
    // A single line means that "kept" went away with the old content: it pushed the file over the
    // limit, so the next call emptied it.
    ASSERT_EQ(1u, atLines.size());
    EXPECT_EQ("emptied", Value(Parse(atLines[0]), "LogInfo"));

    // TearDown removes only the file of the fixture's module, so these two have to be removed
    // here.
    RemoveFile(PathOf(over));
    RemoveFile(PathOf(at));
}

TEST_F(LogFileTest, FileThatCannotBeOpenedLosesTheEntryAndIsTriedAgain)
{
    MakeDirectories(PathOf(module)); // a folder where the file should be
    LogA(1, module, "f.cpp", 1, 0, "lost");
    // Clears the way for the second call, which must try to open the file again instead of
    // remembering the failure. The first entry isn't held back for later, so just one record is
    // expected.
    RemoveFile(PathOf(module));
    LogA(1, module, "f.cpp", 1, 0, "written");
    const Fields fields = OnlyRecord(module);
    EXPECT_EQ("written", Value(fields, "LogInfo"));
}

TEST_F(LogFileTest, ConcurrentWritersNeverTearALine)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            // Each thread fills its lines with its own letter, so a mix of two threads' text
            // within a filler shows.
            const std::string filler(200, static_cast<char>('a' + t));
            for (int i = 0; i < kPerThread; ++i) LogA(1, module, "f.cpp", t, 0, "t%d i%d %s", t, i, filler.c_str());
        });
    for (auto& th : threads) th.join();

    const auto lines = Lines(module);
    ASSERT_EQ(static_cast<size_t>(kThreads * kPerThread), lines.size());
    std::set<std::string> seen;
    // \3{199} asks for 199 more of the letter just captured, which makes 200 equal letters, the
    // full filler.
    const std::regex message(R"(t(\d) i(\d+) ([a-h])\3{199})");
    for (const auto& line : lines) {
        const Fields fields = Parse(line);
        ASSERT_EQ(kFullKeys, Keys(fields)) << line;
        const std::string info = Value(fields, "LogInfo");
        ASSERT_TRUE(std::regex_match(info, message)) << info;
        // In "t3 i17 ddd" the search from index 3 skips the first space and finds the one after
        // "i17", leaving "t3 i17" as the key. Equal counts of keys and lines then prove that no
        // message was written twice.
        seen.insert(info.substr(0, info.find(' ', 3)));
    }
    EXPECT_EQ(static_cast<size_t>(kThreads * kPerThread), seen.size());
}

TEST_F(LogFileTest, LoggingLeavesTheCallersLastErrorAlone)
{
    SetSystemError(87);
    // The flag makes the logger read the error for the message, and opening the file may change
    // it; the caller must still find 87 afterwards.
    LogW(3, WideModule(), "f.cpp", 1, 1, L"first write opens the file");
    EXPECT_EQ(87u, GetSystemError());
    // The second round covers a write to a file that has been used before, without the error in
    // the message.
    SetSystemError(5);
    LogA(3, module, "f.cpp", 1, 0, "later write");
    EXPECT_EQ(5u, GetSystemError());
}

namespace {
const char* const kChildModuleVariable = "PONDRA_LOG_CHILD_MODULE";
constexpr int kLinesPerProcess = 3000;

void WriteNumberedLines(const std::string& module, const char* who)
{
    // The filler repeats the first letter of the writer's name, 'c' for "child", which the
    // parent's pattern expects.
    const std::string filler(100, *who);
    for (int i = 0; i < kLinesPerProcess; ++i) LogA(1, module, "f.cpp", 1, 0, "%s %d %s", who, i, filler.c_str());
}
} // namespace

// Runs only as the child of the test below.
TEST(LogChild, DISABLED_WriteLinesForParent)
{
    // Without the variable there is no parent to read the lines, so a run that includes disabled
    // tests skips this one.
    const std::string module = EnvironmentValue(kChildModuleVariable);
    if (module.empty()) GTEST_SKIP() << "runs only as a child process";
    WriteNumberedLines(module, "child");
}

TEST_F(LogFileTest, TwoProcessesLoggingToOneFileKeepEveryLine)
{
    LogA(1, module, "f.cpp", 1, 0, "opened first");
    ChildProcess child;
    ASSERT_TRUE(child.StartSelf("LogChild.DISABLED_WriteLinesForParent", kChildModuleVariable, module));
    // This process opened the file before the child grew it, and goes on
    // writing while the child writes: neither may land over the other's lines.
    const std::string filler(100, 'p');
    int parentLines = 0;
    // Writes for as long as the child runs, so the two overlap. The cap matters because a file
    // over the size limit would be emptied and the count below would fail.
    while (child.Wait(0) == -1 && parentLines < 20000) // well below the size limit
        LogA(1, module, "f.cpp", 1, 0, "parent %d %s", parentLines++, filler.c_str());
    ASSERT_TRUE(child.WaitForTests(60000));

    const auto lines = Lines(module);
    ASSERT_EQ(static_cast<size_t>(1 + kLinesPerProcess + parentLines), lines.size());
    std::set<std::string> seen;
    const std::regex message(R"((child|parent) (\d+) ([cp])\3{99})");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string info = Value(Parse(lines[i]), "LogInfo");
        ASSERT_TRUE(std::regex_match(info, message)) << info;
        // Cuts off the filler and leaves "child 12" or "parent 12". The name has to stay in the
        // key, as both processes count from 0.
        seen.insert(info.substr(0, info.rfind(' ')));
    }
    EXPECT_EQ(static_cast<size_t>(kLinesPerProcess + parentLines), seen.size());
}

#ifndef _WIN32
// Runs only as the child of the test below, with a data folder of its own.
TEST(LogChild, DISABLED_WriteFirstLineWithoutALogFolder)
{
    // Checks the folder name so that a run without the parent doesn't write into the user's own
    // data folder.
    const char* home = getenv("XDG_DATA_HOME");
    if (!home || !strstr(home, "fresh-data")) GTEST_SKIP() << "runs only as a child process";
    LogA(1, "FreshStart", "f.cpp", 1, 0, "the very first line");
}

// A program logs its first lines before anything has made its data folders.
TEST(LogFolderTest, FirstLineMakesTheMissingLogFolder)
{
    ScratchFolder scratch("LogFolder");
    // Only the path is built here. The folder must not exist yet, as making it is what the child's
    // first line is tested for.
    const std::filesystem::path data = scratch.Path() / "fresh-data";
    ChildProcess child;
    ASSERT_TRUE(child.StartSelf("LogChild.DISABLED_WriteFirstLineWithoutALogFolder", "XDG_DATA_HOME", data.string()));
    ASSERT_TRUE(child.WaitForTests(60000));
    const std::string bytes = ReadFileBytes((data / "pondra" / "log" / "FreshStart.log").string());
    // The tab after the text shows that the message ends there and another field follows.
    EXPECT_NE(std::string::npos, bytes.find("LogInfo:the very first line\t")) << bytes;
}
#endif
