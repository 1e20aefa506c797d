// Stand-in for the closed screen-mirroring SDK (mirrorsdk.dll), for tests and
// for running the program without the real library. It behaves like an SDK:
//
// - Start connects over TCP to the main box's address and port (the box
//   stand-in, standins/box_service.py, sees it) and then streams: about two
//   frames a second of the whole primary screen (screen type 0), of the
//   first non-primary monitor (1; nothing without one) or of the chosen
//   window (2), taken with GDI and sent as PNG. Framing: one line
//   "MIRROR <key> <screen type>\n" per connection, then per frame a line
//   "FRAME <width> <height> <bytes>\n" and the PNG bytes. A box that does
//   not answer within 2 s makes Start answer 0x1004.
// - setReport mode 0 hands over the receivers of the coming start; they are
//   connected by Start. UpdateReceivers connects (action 1, 2) and drops
//   (action 3) receivers the same way while a cast runs. Pause and Resume
//   hold and restart the frames; Stop and Release close every connection.
// - Reports go to the callback object from a report thread of the handle:
//   status 0 after a start, 2 paused, 3 resumed, 4 stopped, 14 when the main
//   box closed its connection, 17 (lParam: the std::string address of the
//   receiver, alive during the call) when another box did. A box may send
//   lines "STATUS <code>" back on its connection; each is reported as that
//   status (17 with the box's address), and after 7 (taken over by another
//   sender) or 17 the box is let go. Pause and Resume return only once their report
//   was delivered (0x1005 when that takes over 3 s). No report arrives
//   after Release returned.
//
// Tests drive it through MirrorStandinControl (declared in
// MirrorStandinControl.h), one command line per call:
//   journal                       the calls so far, one line each, in order
//                                 ("Start <key> <address> <port> <type> 0x<hwnd>");
//                                 lines about the stand-in's own doings start
//                                 with "* " ("* OnData 0 14 0", "* connected
//                                 127.1.2.3:50078"); a call made while another
//                                 runs inside the handle ends in
//                                 " [overlaps <operation>]"
//   clear                         forget the journal and every script
//   refuse <Operation> [n]        answer 0x1003 to the next n calls (every
//                                 call without n); CreateMirrorHandle refused
//                                 gives no handle
//   delay <Operation> <ms>        every call waits that long before it works
//   hold <Operation> <event>      every call waits until the named event is
//                                 set (at most a minute), then journals
//                                 "* released <Operation>"
//   serialise                     a call waits until the one inside the
//                                 handle returns (an SDK that serialises its
//                                 calls); its journal line still marks the
//                                 overlap it was made in
//   report <type> <wParam> <lParam>  a report from the report thread: type 1
//                                 carries 36 words lParam, lParam+1, ...; type 3
//                                 a device record "device-<lParam>" at
//                                 127.0.0.<wParam>; others the two values
// MIRRORSDK_STANDIN_RECORD=<file> in the environment appends the journal
// lines to that file as well. MIRRORSDK_STANDIN_FRAMES=0 streams no frames
// (connections and reports stay), for the benchmarks.
// MIRRORSDK_STANDIN_SCRIPT=<command>[;<command>...] runs those commands
// before the first call (a program started by a test).
#include "MirrorStandinControl.h"
#include "StandinControl.h"
#include "StandinMirror.h"

#include <cstring>

extern "C" int MirrorStandinControl(const char* command, char* reply, int replySize)
{
    std::string text;
    if (!command || !CStandinControl::Get().Command(command, text)) return -1;
    if (reply && replySize > 0) {
        const size_t copied = text.size() < size_t(replySize) ? text.size() : size_t(replySize) - 1;
        memcpy(reply, text.data(), copied);
        reply[copied] = '\0';
    }
    return int(text.size());
}

namespace mirrorsdk {

MIRROR_RETURN_TYPE_EM IMirror::CreateMirrorHandle(IMirror** handle)
{
    if (!handle) return CStandinMirror::kRefused;
    *handle = nullptr;
    if (CStandinControl::Get().Call("CreateMirrorHandle", "")) return CStandinMirror::kRefused;
    *handle = new CStandinMirror;
    return MIRROR_RETURN_SUCCESS;
}

void IMirror::DestroyMirrorHandle(IMirror* handle)
{
    CStandinControl::Get().Call("DestroyMirrorHandle", "");
    delete static_cast<CStandinMirror*>(handle);
}

} // namespace mirrorsdk
