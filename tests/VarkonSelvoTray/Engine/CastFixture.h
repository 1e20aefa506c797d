#pragma once
// Fixture of the casting tests: the engine with the stand-in mirroring SDK
// initialised, and one stand-in service per test program that is the cloud
// service and three boxes, each on a loopback address of its own (box 0 the
// main room, boxes 1 and 2 further rooms). The room table:
//   111 111 -> box 0    222 222, 444 444, 666 666 -> box 1
//   333 333, 555 555 -> box 2    777 777 -> box 0 on a port nobody listens on
//   anything else: unknown
// and the pairing answer kPairing.
#include "EngineFixture.h"
#include "MirrorStandin.h"
#include "RecordingServer.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// An adapter address for the engine's local-address hook: 192.168.5.20,
// MAC 001A2B3C4D5E; answers 1.
int FixedLocalAddress(std::wstring& ip, std::wstring& mac);

class CastTest : public EngineTest {
public:
    static RecordingServer& Service();
    // The address of box 0, 1 or 2 (started on first use).
    static const std::string& Box(int index);
    // The "pairing" member of the room table.
    static const char* const kPairing;

protected:
    void SetUp() override;
    void TearDown() override;

    // Types the codes (main screen first) and runs the cast-code check for
    // a new cast, as the window half does.
    void MatchCodes(std::initializer_list<const wchar_t*> codes);
    // Types the code of one more room at `index` and checks it.
    void MatchRoom(int index, const wchar_t* code);
    // Runs the start-cast task for m_nAddIndex = index; its result.
    int RunStart(int index);
    // Runs the stop-cast task: the whole cast (index 0) or the room of that
    // index, moved to m_RemovedScreen first as the window half does; its result.
    int RunStop(int index);
    // Runs this thread's messages until `done` holds; false after the time-out.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
    // The SDK reports the view received ("sdkmirrorstatus 2 0", ...), after
    // running this thread's messages for `settleMs`.
    std::vector<std::string> Reports(int settleMs = 0);
    // Waits until the box has `count` stream connections open.
    static bool WaitForOpen(const std::string& box, int count, int timeoutMs);
};
