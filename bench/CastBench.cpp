// Casting with the tray program against the stand-in cloud, boxes and
// mirroring SDK: the time from Enter on the cast code to the casting page
// and to the main box's first frame (the stand-in SDK sends two frames a
// second, so the second figure carries up to 500 ms of its period), then the
// program's CPU time idle on the code page, casting to one box and casting
// to five, each over several spans. The idle program is a floor, not the
// same work as casting: it is printed beside the casting figures without a
// ratio. CPU time is the Linux kernel's count for the program's wine
// process, read by WineProcHarness. The stand-in SDK captures and encodes
// its frames inside the program's process, so the same is measured with
// starts of the program whose stand-in sends no frames
// (MIRRORSDK_STANDIN_FRAMES=0); the two kinds of start alternate round by
// round, and each round's difference is the stand-in's share in that round,
// the rest the program's own. A span whose counters the harness refused is
// printed and makes the exit status 1. Every start begins from the
// settings this bench writes (the stand-in cloud as the server). Run it on a display of
// its own with no tray program running (the program's data folder is that
// of the Wine prefix):
//   WineProcHarness wine64 CastBench.exe [rounds] [spans] [seconds]   (defaults 3, 3 and 3)
#include "TrayProgram.h"

#include "BenchStats.h"
#include "BenchWait.h"
#include "ProcCounters.h"
#include "RecordingServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
const int kBoxes = 5;
const char* const kCodes[kBoxes] = {"111111", "222222", "333333", "444444", "555555"};

const char kProgram[] = "VarkonSelvoTray.exe";

// The kernel's unit of CPU time, as the harness last gave it.
double g_tickMs = 10;
// Spans whose counters the harness refused.
int g_droppedSpans = 0;

// Percent of one core the program's process used over `seconds`, or -1.
double CorePercent(int seconds)
{
    const ProcCounters before = ReadProcCounters(kProgram);
    const double start = NowMs();
    Sleep(DWORD(seconds) * 1000);
    const ProcCounters after = ReadProcCounters(kProgram);
    if (!before.valid || !after.valid) return -1;
    g_tickMs = after.tickMs;
    return 100.0 * (after.cpuMs - before.cpuMs) / (NowMs() - start);
}

// Adds each span to `stats`; the median of these spans alone.
double Spans(BenchStats& stats, int spans, int seconds)
{
    BenchStats these;
    for (int i = 0; i < spans; ++i) {
        const double percent = CorePercent(seconds);
        if (percent < 0) {
            if (UnderProcHarness()) {
                printf("  a span of %d s dropped: not one process ran the program\n", seconds);
                ++g_droppedSpans;
            }
            continue;
        }
        stats.Add(percent);
        these.Add(percent);
    }
    return these.Median();
}

class Bench {
public:
    bool Setup()
    {
        if (!server.StartCloud()) return Fail("cloud: " + server.Error());
        std::string table = "{\"rooms\":{";
        for (int i = 0; i < kBoxes; ++i) {
            boxes[i] = server.StartBoxOnFreeAddress(50078);
            if (boxes[i].empty()) return Fail("box: " + server.Error());
            table += std::string(i ? "," : "") + "\"" + kCodes[i] + "\":{\"lan_ip\":\"" + boxes[i] +
                     "\",\"port\":\"50078\",\"room_name\":\"Room " + std::to_string(i) + "\",\"box_status\":\"1\"}";
        }
        if (!server.SetRooms(table + "}}")) return Fail("rooms: " + server.Error());
        return true;
    }

    // A new start of the program from the bench's settings, its stand-in SDK
    // sending frames or not.
    bool StartProgram(bool withFrames)
    {
        TrayProgram::WriteSettings({L"username=bench@example.com",
                                    L"server=127.0.0.1:" + std::to_wstring(server.HttpPort()), L"language=en"});
        frames = withFrames;
        SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_FRAMES", withFrames ? nullptr : L"0");
        program = std::make_unique<TrayProgram>();
        const bool started = program->Start();
        SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_FRAMES", nullptr);
        if (!started) return Fail("program: " + program->Error());
        return program->WaitForPage(1) || Fail("no code page");
    }

    // What shows that a box is being cast to: a new frame, or without frames
    // a new stream connection.
    int Sent(int box) { return frames ? server.Mirror(boxes[box]).frames : server.Mirror(boxes[box]).connections; }

    // Enter on the main code: milliseconds to page 2 and to the first new
    // frame (or stream) at the main box; false when either did not come.
    bool StartCast(double& pageMs, double& frameMs)
    {
        if (!Until([&] { return program->Control("mainscreencodeedit").enabled; }, 10000)) return Fail("code edit");
        if (!program->Click("mainscreencodeedit")) return Fail("code edit click");
        Sleep(200);
        TrayProgram::PressKey(VK_END);
        TrayProgram::PressKey(VK_HOME, false, true);
        TrayProgram::PressKey(VK_DELETE);
        TrayProgram::Type(L"111111");
        if (!program->WaitForText("mainscreencodeedit", "111 111")) return Fail("code not typed");
        const int before = Sent(0);
        pageMs = frameMs = -1;
        const double enter = NowMs();
        TrayProgram::PressKey(VK_RETURN);
        Until(
            [&] {
                if (pageMs < 0 && program->Page() == 2) pageMs = NowMs() - enter;
                if (frameMs < 0 && Sent(0) > before) frameMs = NowMs() - enter;
                return pageMs >= 0 && frameMs >= 0;
            },
            30000);
        return (pageMs >= 0 && frameMs >= 0) || Fail("the cast did not start");
    }

    // Adds the room of `box` during the cast, in row `box`: as a user, once
    // the add-room button takes clicks again (the program locks its
    // controls while it joins a room, and a click on the locked button does
    // nothing). Joined when the room's row shows and its box streams.
    bool AddRoom(int box)
    {
        if (!Until([&] { return program->Control("screeningaddroombtn").enabled; }, 20000))
            return Fail("add room: the button stayed locked");
        if (!program->Click("screeningaddroombtn") || !program->WaitForVisible("addsubscreeneditlayout", true))
            return Fail("add room");
        if (!program->Click("addsubscreencodeedit")) return Fail("add room edit");
        Sleep(200);
        const int before = Sent(box);
        const std::string code = kCodes[box];
        TrayProgram::Type(std::wstring(code.begin(), code.end()));
        if (!program->WaitForText("addsubscreencodeedit", code.substr(0, 3) + " " + code.substr(3)))
            return Fail("add room: code not typed");
        TrayProgram::PressKey(VK_RETURN);
        const std::string row = "subscreeninfo" + std::to_string(box) + "layout";
        return (program->WaitForVisible(row, true, 20000) && Until([&] { return Sent(box) > before; }, 20000)) ||
               Fail("room did not join");
    }

    bool Stop() { return (program->Click("stopscreenbtn") && program->WaitForPage(1)) || Fail("stop"); }

    void Quit()
    {
        if (program->Control("stopscreenbtn").visible) Stop();
        Sleep(2500);
        if (program->Click("configbtn") && program->WaitForPage(4, 3000)) program->Click("configquitbtn");
        program->WaitForExit(15000);
    }

    RecordingServer server;
    std::string boxes[kBoxes];
    std::unique_ptr<TrayProgram> program;
    bool frames = true;

private:
    bool Fail(const std::string& what)
    {
        fprintf(stderr, "CastBench: %s\n", what.c_str());
        return false;
    }
};

// The program's CPU idle, casting to one box and to five, over its spans,
// and the Enter figures of its casts.
struct Load {
    BenchStats idle, one, five, pages, firsts;
    // The medians of one round: what the other kind of start is compared with.
    double lastOne = 0, lastFive = 0;
};

// One start of the program: a cast started from Enter, the CPU idle before
// it, with one box and with five; then the program quits.
bool MeasureRound(Bench& bench, bool withFrames, Load& load, int spans, int seconds)
{
    if (!bench.StartProgram(withFrames)) return false;
    Sleep(1000);
    Spans(load.idle, spans, seconds);
    double pageMs, frameMs;
    bool ok = bench.StartCast(pageMs, frameMs);
    if (ok) {
        load.pages.Add(pageMs);
        load.firsts.Add(frameMs);
        Sleep(4000); // past the screen record
        load.lastOne = Spans(load.one, spans, seconds);
        for (int box = 1; box < kBoxes && ok; ++box) ok = bench.AddRoom(box);
        if (ok) {
            Sleep(4000);
            load.lastFive = Spans(load.five, spans, seconds);
        }
        ok = ok && bench.Stop();
    }
    bench.Quit();
    return ok;
}

void PrintLoad(const char* title, const Load& load)
{
    printf("%s\n", title);
    load.idle.Print("floor: idle on the code page", "% of a core", "%.1f");
    load.one.Print("casting to one box", "% of a core", "%.1f");
    load.five.Print("casting to five boxes", "% of a core", "%.1f");
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int spans = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int seconds = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    if (!UnderProcHarness()) printf("(not under WineProcHarness: no CPU figures)\n");
    Bench bench;
    if (!bench.Setup()) return 1;

    Load withFrames, noFrames;
    BenchStats shareOne, shareFive; // the stand-in's frames, round by round
    for (int round = 0; round < rounds; ++round) {
        if (!MeasureRound(bench, true, withFrames, spans, seconds)) return 1;
        if (!MeasureRound(bench, false, noFrames, spans, seconds)) return 1;
        shareOne.Add(withFrames.lastOne - noFrames.lastOne);
        shareFive.Add(withFrames.lastFive - noFrames.lastFive);
    }

    printf("%d rounds, a start with the stand-in's frames and one without in turns.\n", rounds);
    printf("Enter on the cast code (ms):\n");
    withFrames.pages.Print("to the casting page", "ms", "%.0f");
    withFrames.firsts.Print("to the main box's first frame (SDK: 2/s)", "ms", "%.0f");
    noFrames.pages.Print("to the casting page, no frames", "ms", "%.0f");
    noFrames.firsts.Print("to the main box's stream, no frames", "ms", "%.0f");
    if (!UnderProcHarness()) return 0;
    // One tick of the kernel's CPU count over a span, in % of a core.
    const double tick = 100.0 * g_tickMs / (seconds * 1000.0);
    printf("The program's process, Linux counters, %d spans of %d s a figure (one tick: %.2f %% of a core); the idle "
           "program is a floor, so no ratios:\n",
           spans, seconds, tick);
    PrintLoad(" with the stand-in SDK capturing and encoding 2 frames a second:", withFrames);
    PrintLoad(" with the stand-in SDK sending no frames (the program's own share):", noFrames);
    shareOne.Print("the stand-in's frames, one box (per round)", "% of a core", "%.1f");
    shareFive.Print("the stand-in's frames, five boxes (per round)", "% of a core", "%.1f");
    if (g_droppedSpans) printf("  %d span(s) dropped, printed above\n", g_droppedSpans);
    return g_droppedSpans ? 1 : 0;
}
