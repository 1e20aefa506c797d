// An answer that trickles or stalls holds nothing of the quit: the update's
// download and the cast-code lookup each wait on a server that sends a
// little and then little or nothing more, and the user quits (Exit in the
// tray menu, or a close from another program). The request is cancelled
// where it waits, the process ends within the quit's budget with exit code
// 0, the partial installer goes with the temp folder, and a start made
// 0.5 s later gets its window. Plain and chunked bodies: WinHTTP reads a
// chunk's end differently from the rest of a body.
#include "QuitChecks.h"
#include "RoomsStage.h"

#include "HarnessSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
enum class Fetch { Installer, CodeLookup };
enum class Ask { Exit, Close };

struct SlowAnswer {
    const char* name;
    Fetch fetch;
    // The answer, made from the bytes it is to carry.
    ScriptedAnswer (*make)(const std::string& body);
};

struct SlowCase {
    SlowAnswer answer;
    Ask ask;
};

std::string CaseName(const SlowCase& c)
{
    return std::string(c.answer.name) + (c.ask == Ask::Exit ? "QuitByExit" : "QuitByClose");
}

void PrintTo(const SlowCase& c, std::ostream* out) { *out << CaseName(c); }

// 1 KiB every half second.
ScriptedAnswer Trickling(const std::string& body)
{
    ScriptedAnswer a = ScriptedAnswer::Body(body);
    a.paceMs = 500;
    a.paceBytes = 1024;
    return a;
}

// A chunk of 1 KiB every 8 s: further apart than the quit's budget and the
// test's own steps together, since WinHTTP reads the next chunk's head when
// it reads a chunk's last byte.
ScriptedAnswer TricklingChunks(const std::string& body)
{
    ScriptedAnswer a = ScriptedAnswer::Body(body);
    a.chunked = true;
    a.chunkSize = 1024;
    a.paceMs = 8000;
    return a;
}

// The whole length announced, `sent` bytes of it sent, then nothing.
ScriptedAnswer StallingAfter(const std::string& body, size_t sent)
{
    ScriptedAnswer a = ScriptedAnswer::Body(body.substr(0, sent));
    a.length = (long long)body.size();
    a.after = ScriptedAnswer::After::Hold;
    return a;
}

ScriptedAnswer StallingAfter4KiB(const std::string& body) { return StallingAfter(body, 4096); }
ScriptedAnswer StallingAfter12Bytes(const std::string& body) { return StallingAfter(body, 12); }

// One chunk of 12 bytes, then nothing.
ScriptedAnswer StallingAfterAChunk(const std::string& body)
{
    ScriptedAnswer a = ScriptedAnswer::Body(body.substr(0, 12));
    a.chunked = true;
    a.finalChunk = false;
    a.after = ScriptedAnswer::After::Hold;
    return a;
}

const SlowAnswer kAnswers[] = {
    {"DownloadTrickles", Fetch::Installer, Trickling},
    {"DownloadTricklesInChunks", Fetch::Installer, TricklingChunks},
    {"DownloadStallsAfter4KiB", Fetch::Installer, StallingAfter4KiB},
    {"CodeLookupStallsAfter12Bytes", Fetch::CodeLookup, StallingAfter12Bytes},
    {"CodeLookupStallsAfterAChunk", Fetch::CodeLookup, StallingAfterAChunk},
};

std::vector<SlowCase> AllCases()
{
    std::vector<SlowCase> cases;
    for (const SlowAnswer& answer : kAnswers)
        for (Ask ask : {Ask::Exit, Ask::Close}) cases.push_back({answer, ask});
    return cases;
}

// A room table answer in the shape the lookup expects, longer than what
// is sent of it.
const char kLookupAnswer[] =
    R"({"status":200,"result":[{"tp_code":"111111","lan_ip":"127.0.0.1","room_name":"A","port":"50078",)"
    R"("box_status":"1"}]})";

class SlowAnswerQuitTest : public testing::TestWithParam<SlowCase> {
protected:
    void TearDown() override
    {
        RoomsStage::Get().Server().Reset();
        RoomsStage::Get().SetTable("");
    }

    // The update is offered and taken; true once the download has begun
    // writing the installer.
    bool StartTheDownload(StagedProgram& staged, const SlowAnswer& answer, std::string& error)
    {
        RoomsStage& stage = RoomsStage::Get();
        std::string installer;
        if (!stage.SetTable(R"("version":{"versioncode":"9.9.9","remark":"fixes","installer":{"marker":"slowanswer"}})") ||
            !stage.Server().Installer(installer) ||
            !stage.Server().Answer("/ps/Setup.msi", answer.make(installer))) {
            error = "the stage: " + stage.Server().Error();
            return false;
        }
        TrayProgram& program = staged.Program();
        program.SetVersionService(stage.VersionService());
        if (!staged.Start(error)) return false;
        if (!Eventually([&] { return program.Window("NotifyWnd.xml").visible; }, 20000) ||
            !program.Click("notifyconfirmbtn")) {
            error = "no update notice to confirm";
            return false;
        }
        const std::wstring setup = TempFolder() + L"Setup.msi";
        if (!Eventually([&] { return GetFileAttributesW(setup.c_str()) != INVALID_FILE_ATTRIBUTES; }, 15000)) {
            error = "the download did not begin";
            return false;
        }
        return true;
    }

    // The code is typed and the cast asked for; true once the lookup's
    // request reached the service.
    bool StartTheLookup(StagedProgram& staged, const SlowAnswer& answer, std::string& error)
    {
        RoomsStage& stage = RoomsStage::Get();
        if (!stage.Server().Answer("/tumvale/devices/tpcode/", answer.make(kLookupAnswer))) {
            error = "the stage: " + stage.Server().Error();
            return false;
        }
        if (!staged.Start(error)) return false;
        if (!staged.TypeCode("mainscreencodeedit", 0) || !staged.Program().Click("startscreenbtn")) {
            error = "the code was not typed";
            return false;
        }
        auto asked = [&] {
            for (const RecordedRequest& r : stage.Server().Requests())
                if (r.target.compare(0, 24, "/tumvale/devices/tpcode/") == 0) return true;
            return false;
        };
        if (!Eventually(asked, 15000)) {
            error = "the lookup was not asked";
            return false;
        }
        return true;
    }
};
} // namespace

TEST_P(SlowAnswerQuitTest, TheQuitCancelsTheRequestAndEndsWithinItsBudget)
{
    const SlowCase& c = GetParam();
    ASSERT_TRUE(LeaveFileInTempFolder());
    StagedProgram staged;
    TrayProgram& program = staged.Program();
    std::string error;
    ASSERT_TRUE(c.answer.fetch == Fetch::Installer ? StartTheDownload(staged, c.answer, error)
                                                   : StartTheLookup(staged, c.answer, error))
        << error;
    // The answer has begun to come and is waited for.
    Sleep(1500);

    ULONGLONG askedAt = 0;
    if (c.ask == Ask::Exit) {
        ASSERT_TRUE(program.ChooseFromTrayMenu("trayquitelement", &askedAt));
    } else {
        const HWND window = program.MainWindow();
        ASSERT_NE(nullptr, window);
        askedAt = GetTickCount64();
        ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    }
    ExpectQuitEndsInTimeAndAStartRuns(program, askedAt, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, SlowAnswerQuitTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<SlowCase>& info) { return CaseName(info.param); });
