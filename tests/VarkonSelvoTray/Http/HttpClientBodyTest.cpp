// Reading answers: with and without Content-Length, chunked, cut short,
// stalled, cancelled while they wait; into memory and into a file.
#include "HttpServerFixture.h"

#include "HttpCall.h"
#include "TestSupport.h"

#include <gmock/gmock.h>

#include <thread>

using testing::Contains;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

namespace {

using HttpClientBodyTest = HttpServerTest;

// The declared length is independent of the bytes sent, so an answer can promise more than it
// delivers: 10 bytes with a length of 1000 leave the client waiting for 990 that never come.
ScriptedAnswer WithLength(const std::string& body, long long length)
{
    ScriptedAnswer a = ScriptedAnswer::Body(body);
    a.length = length;
    return a;
}

// Sizes are picked so that they do not divide the body: 300 KB in chunks of 7000 is 43 full chunks
// and a rest of 6200 bytes, so a short last chunk is covered too.
ScriptedAnswer Chunked(const std::string& body, int chunkSize)
{
    ScriptedAnswer a = ScriptedAnswer::Body(body);
    a.chunked = true;
    a.chunkSize = chunkSize;
    return a;
}

// Takes the answer by value so that it can wrap the other helpers. With the connection held open,
// the client sees neither more data nor an end, and only its timeout or a cancel gets it out of
// the read.
ScriptedAnswer Stalling(ScriptedAnswer a)
{
    a.after = ScriptedAnswer::After::Hold;
    return a;
}

// Goes into the length field of a scripted answer and means that no Content-Length is announced.
constexpr long long kNoLength = -2;

// One row serves both the in-memory and the download test. The entries of logged must equal whole
// log lines, while those of notLogged are searched for inside every line, so a short fragment is
// enough there.
struct BodyCase {
    const char* name;
    ScriptedAnswer answer;
    bool succeeds;
    std::vector<std::string> logged;    // lines that must appear
    std::vector<std::string> notLogged; // texts that must not
};

// Expected for chunked answers as well as for those ended by the connection, since neither
// announces a length.
const std::string kNoLengthLine = "DEBUG CHttpClient::QueryContentLength found server back connect is 0!";

} // namespace

TEST_F(HttpClientBodyTest, BodyIsReadByItsLengthOrToItsEndAndACutOffBodyFails)
{
    const std::string small = PatternBytes(1024), large = PatternBytes(300 * 1024);
    // An announced length of 0 is read by ResponseForNoContentLen, like a missing one, but without
    // the line that reports a missing length. The silent rows end in error 12002, the WinHTTP
    // timeout, whereas a closed connection shows up as repeated empty reads.
    const BodyCase cases[] = {
        {"length, 1 KB", ScriptedAnswer::Body(small), true, {}, {"dwEmptyDataTimes", "server back connect is 0"}},
        {"length, 300 KB", ScriptedAnswer::Body(large), true, {}, {"dwEmptyDataTimes"}},
        {"length 0", ScriptedAnswer::Body(""), true,
         {"ERROR CHttpClient::ResponseForNoContentLen found dwEmptyDataTimes is 2!"}, {"server back connect is 0"}},
        {"no length, ends with the connection", WithLength(large, kNoLength), true,
         {kNoLengthLine, "ERROR CHttpClient::ResponseForNoContentLen found dwEmptyDataTimes is 2!"}, {}},
        {"chunked", Chunked(large, 7000), true,
         {kNoLengthLine, "ERROR CHttpClient::ResponseForNoContentLen found dwEmptyDataTimes is 2!"}, {}},
        {"length 1000, 10 bytes, closed", WithLength(small.substr(0, 10), 1000), false,
         {"ERROR CHttpClient::Response reademptytime is 3!"}, {}},
        {"length 1000, 10 bytes, then silence", Stalling(WithLength(small.substr(0, 10), 1000)), false,
         {"ERROR CHttpClient::Response call WinHttpQueryDataAvailable failed!%09[Err:12002]"}, {}},
        {"no length, silence after 1 KB", Stalling(WithLength(small, kNoLength)), false,
         {kNoLengthLine, "ERROR CHttpClient::ResponseForNoContentLen call WinHttpQueryDataAvailable failed!%09[Err:12002]"},
         {}},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogWatch watch;
        // The last argument is the receive timeout in milliseconds. One second keeps the stalling
        // rows short.
        auto client = GetScripted("/body", c.answer, 1000);
        ASSERT_TRUE(client);
        // Starts with old content so that the checks below also prove that Response replaces it,
        // on failure with an empty string.
        std::string out = "stale";
        const int got = client->Response(out);
        if (c.succeeds) {
            // The result is the number of bytes, so the row with length 0 expects 0. Only -1 means
            // failure.
            EXPECT_EQ(int(c.answer.body.size()), got);
            EXPECT_TRUE(out == c.answer.body) << out.size() << " bytes";
        } else {
            EXPECT_EQ(-1, got);
            EXPECT_EQ("", out);
        }
        const auto lines = watch.Lines();
        // A superset match ignores order and allows further lines, which is why unwanted texts
        // need their own check.
        EXPECT_THAT(lines, IsSupersetOf(c.logged));
        for (const std::string& text : c.notLogged) EXPECT_THAT(lines, Not(Contains(HasSubstr(text))));
    }
}

// ResponseDownLoadFile answers 1 or 0 rather than a byte count, so the content of the file has to
// be compared separately.
TEST_F(HttpClientBodyTest, DownloadReplacesTheFileWithTheBodyAndACutOffBodyFails)
{
    // The odd 7 bytes make the size 51207, no multiple of 1 KB, so a last partial block has to be
    // written correctly. In chunks of 3000 that is 17 full ones and 207 bytes.
    const std::string body = PatternBytes(50 * 1024 + 7);
    const BodyCase cases[] = {
        {"length", ScriptedAnswer::Body(body), true, {}, {"dwEmptyDataTimes"}},
        {"no length", WithLength(body, kNoLength), true,
         {kNoLengthLine, "ERROR CHttpClient::SaveFileContent found dwEmptyDataTimes is 2!"}, {}},
        {"chunked", Chunked(body, 3000), true, {kNoLengthLine}, {}},
        {"cut off", WithLength(body.substr(0, 20000), 50 * 1024 + 7), false,
         {"ERROR CHttpClient::SaveFileContent reademptytime is 3!",
          "ERROR CHttpClient::ResponseDownLoadFile call SaveFileContent failed!"},
         {"success"}},
        {"length, then silence", Stalling(WithLength(body.substr(0, 20000), 50 * 1024 + 7)), false,
         {"ERROR CHttpClient::SaveFileContent call WinHttpQueryDataAvailable failed!%09[Err:12002]",
          "ERROR CHttpClient::ResponseDownLoadFile call SaveFileContent failed!"},
         {"success"}},
        {"no length, then silence", Stalling(WithLength(body, kNoLength)), false,
         {"ERROR CHttpClient::SaveFileContent call WinHttpQueryDataAvailable failed!%09[Err:12002]",
          "ERROR CHttpClient::ResponseDownLoadFile call SaveFileContent(nocontentsize) failed!"},
         {"success"}},
    };
    const std::wstring folder = FreshTempFolder();
    const std::wstring path = folder + L"Setup.msi";
    // All rows use the same path, so each one first puts the old file back. It is 102414 bytes
    // long: if the download only wrote over its start, the trailing x bytes would remain and the
    // comparison would fail.
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An older, longer download lies in the way.
        ASSERT_TRUE(WriteFileBytes(Narrow(path), std::string(body.size() * 2, 'x')));
        LogWatch watch;
        auto client = GetScripted("/Setup.msi", c.answer, 1000);
        ASSERT_TRUE(client);
        EXPECT_EQ(c.succeeds ? 1 : 0, client->ResponseDownLoadFile(path));
        // The older file is gone either way; a failed download leaves as much
        // of what arrived as was written.
        const std::string saved = ReadFileBytes(Narrow(path));
        if (c.succeeds) {
            EXPECT_TRUE(saved == body) << saved.size() << " bytes";
            EXPECT_THAT(watch.Lines(),
                        Contains("DEBUG CHttpClient::ResponseDownLoadFile save file[" + Narrow(path) + "] success"));
        } else {
            // Any prefix of the body passes, an empty file included, but a leftover x or bytes in
            // the wrong place do not. In the row without a length the whole body may be there and
            // the result is still 0, because its end was never seen.
            EXPECT_TRUE(c.answer.body.compare(0, saved.size(), saved) == 0) << saved.size() << " bytes";
        }
        EXPECT_THAT(watch.Lines(), IsSupersetOf(c.logged));
        for (const std::string& text : c.notLogged) EXPECT_THAT(watch.Lines(), Not(Contains(HasSubstr(text))));
    }
}

TEST_F(HttpClientBodyTest, DownloadToAFileThatCannotBeCreatedIsRefusedBeforeReading)
{
    const std::string body = PatternBytes(4000);
    // The subfolder is never created, so CreateFileW fails with error 3, path not found.
    const std::wstring path = FreshTempFolder() + L"missing\\Setup.msi";
    auto client = GetScripted("/Setup.msi", ScriptedAnswer::Body(body), 0);
    ASSERT_TRUE(client);
    EXPECT_EQ(0, client->ResponseDownLoadFile(path));
    EXPECT_THAT(log->Lines(),
                Contains("ERROR CHttpClient::ResponseDownLoadFile call CreateFileW for file[" + Narrow(path) +
                         "] failed!%09[Err:00003]"));
    // Nothing of the body was consumed: all of it is still there to read.
    std::string out;
    EXPECT_EQ(int(body.size()), client->Response(out));
    EXPECT_TRUE(out == body);
}

// The limit is 4096 times 1 KB, or 4194304 bytes. One more kilobyte makes the 4195328 bytes named
// in the expected log line, so the rows test both sides of the boundary.
TEST_F(HttpClientBodyTest, BodiesOverFourMegabytesAreRefusedHoweverTheyArrive)
{
    const std::string kilobyte = PatternBytes(1024);
    const long long limit = CHttpClient::kMaxBodyBytes;
    // Replaces the body of the answer it is given, which is why the rows pass an empty one. A
    // count of -1 repeats the kilobyte without end, so that row finishes only if the client stops
    // by itself.
    auto repeated = [&](ScriptedAnswer a, int times) {
        a.body = kilobyte;
        a.repeat = times;
        return a;
    };
    // A length over the limit is refused by that number, and the message names it. Without a
    // length the size is known only as data arrives, so the message can name just the limit.
    const struct {
        const char* name;
        ScriptedAnswer answer;
        bool succeeds;
        std::string logged;
    } cases[] = {
        {"length at the limit", repeated(WithLength("", limit), 4096), true, ""},
        {"length over the limit", repeated(WithLength("", limit + 1024), 4097), false,
         "ERROR CHttpClient::Response body of 4195328 bytes is over the limit of 4194304 bytes!"},
        {"no length, over the limit", repeated(WithLength("", kNoLength), 4097), false,
         "ERROR CHttpClient::ResponseForNoContentLen body is over the limit of 4194304 bytes!"},
        {"chunked, over the limit", repeated(Chunked("", 1024), 4097), false,
         "ERROR CHttpClient::ResponseForNoContentLen body is over the limit of 4194304 bytes!"},
        {"no length, without end", repeated(WithLength("", kNoLength), -1), false,
         "ERROR CHttpClient::ResponseForNoContentLen body is over the limit of 4194304 bytes!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogWatch watch;
        auto client = GetScripted("/big", c.answer, 5000);
        ASSERT_TRUE(client);
        std::string out = "stale";
        const int got = client->Response(out);
        if (c.succeeds) {
            EXPECT_EQ(limit, got);
        } else {
            EXPECT_EQ(-1, got);
            EXPECT_EQ("", out);
            EXPECT_THAT(watch.Lines(), Contains(c.logged));
        }
    }
}

TEST_F(HttpClientBodyTest, ACancelEndsTheReadWhereverTheBodyWaits)
{
    const std::string body = PatternBytes(50 * 1024);
    // Sends 1 KB every 500 ms, so 50 KB would take about 25 seconds and a cancel after 1.5 seconds
    // falls in the middle of the body.
    auto trickling = [](ScriptedAnswer a) {
        a.paceMs = 500;
        a.paceBytes = 1024;
        return a;
    };
    // Without the final chunk the client cannot tell that the body is over and keeps waiting for
    // the next one.
    auto chunkThenSilence = [](const std::string& bytes) {
        ScriptedAnswer a = Chunked(bytes, 1024);
        a.finalChunk = false;
        return Stalling(a);
    };
    const struct {
        const char* name;
        ScriptedAnswer answer;
        bool toFile;
        // The cancel comes between two reads rather than during one.
        bool cancelFirst = false;
    } cases[] = {
        {"length, 12 bytes, then silence", Stalling(WithLength(body.substr(0, 12), 1000)), false},
        {"no length, 1 KB, then silence", Stalling(WithLength(body.substr(0, 1024), kNoLength)), false},
        {"chunked, a chunk, then silence", chunkThenSilence(body.substr(0, 12)), false},
        {"download, 4 KB of its length, then silence", Stalling(WithLength(body.substr(0, 4096), 50 * 1024)), true},
        {"download trickling", trickling(ScriptedAnswer::Body(body)), true},
        {"download, a chunk, then silence", chunkThenSilence(body.substr(0, 3000)), true},
        {"cancelled before the body's first read", Stalling(WithLength(body.substr(0, 12), 1000)), false, true},
        {"download cancelled before its first read", trickling(ScriptedAnswer::Body(body)), true, true},
    };
    const std::wstring path = FreshTempFolder() + L"Setup.msi";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogWatch watch;
        // The answer waits far longer than the test: only the cancel can end it.
        auto client = GetScripted("/slow", c.answer, 60000);
        ASSERT_TRUE(client);
        // A manual-reset event stays signalled once set, so a read that starts after the cancel
        // sees it too, and setting it a second time in the cancelFirst rows does no harm.
        const HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(nullptr, cancel);
        {
            // Opened on the thread that does the reading, and closed at the end of this block,
            // before the event handle is.
            CHttpCall::CancelScope scope(cancel);
            // The quit comes while the body is being read.
            if (c.cancelFirst) SetEvent(cancel);
            std::thread quit([cancel] {
                Sleep(1500);
                SetEvent(cancel);
            });
            std::string out;
            if (c.toFile) EXPECT_EQ(0, client->ResponseDownLoadFile(path));
            else EXPECT_EQ(-1, client->Response(out));
            // The thread must be done before CloseHandle, or its SetEvent could hit a closed
            // handle.
            quit.join();
        }
        CloseHandle(cancel);
        EXPECT_THAT(watch.Lines(), Contains("WARN CHttpClient request to [127.0.0.1] cancelled."));
        // A cancel must be reported as such and not pass for a receive timeout.
        EXPECT_THAT(watch.Lines(), Not(Contains(HasSubstr("[Err:12002]"))));
    }
}

// Windows lets an open file be deleted only if whoever opened it shared it for deletion, and the
// name may stay until the last handle is closed. Hence the file's absence is checked only after
// the download has ended.
TEST_F(HttpClientBodyTest, ADownloadBeingWrittenCanBeDeletedAndIsGoneWhenItEnds)
{
    // A quit empties the temp folder whatever the download does meanwhile.
    const std::string body = PatternBytes(50 * 1024);
    // At 1 KB every 300 ms the body takes about 15 seconds, which leaves ample time to delete the
    // file while it is still being written.
    ScriptedAnswer trickling = ScriptedAnswer::Body(body);
    trickling.paceMs = 300;
    trickling.paceBytes = 1024;
    auto client = GetScripted("/Setup.msi", trickling, 60000);
    ASSERT_TRUE(client);
    const std::wstring path = FreshTempFolder() + L"Setup.msi";
    const HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, cancel);
    // Starts with a value that is neither success nor failure. The download thread writes it, and
    // it is read only after the join.
    int saved = -1;
    // The cancel scope is opened inside the thread because that is where the body is read.
    std::thread download([&] {
        CHttpCall::CancelScope scope(cancel);
        saved = client->ResponseDownLoadFile(path);
    });
    bool written = false;
    // Waits up to about ten seconds for 2 KB, so that the delete meets a file already in use.
    for (int i = 0; i < 100 && !written; ++i) {
        written = ReadFileBytes(Narrow(path)).size() >= 2048;
        if (!written) Sleep(100);
    }
    // A fatal assertion here would return with the thread still joinable, and destroying such a
    // std::thread ends the whole process.
    EXPECT_TRUE(written) << "nothing written";
    EXPECT_TRUE(DeleteFileW(path.c_str())) << "the file being written cannot be deleted: " << GetLastError();
    SetEvent(cancel);
    download.join();
    CloseHandle(cancel);
    EXPECT_EQ(0, saved);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
}
