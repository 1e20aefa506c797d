#pragma once
// The remote-control command cell: one process-wide 32-bit integer that the
// MQTT channel's callbacks write and the main window's 100 ms timer takes.
// A code that is not taken before the next one arrives is replaced.
#include <atomic>
#include <cstdint>

// <wingdi.h> names a raster capability RC_NONE (empty); in a file that
// includes both, the command cell's name is meant.
#ifdef RC_NONE
#undef RC_NONE
#endif

enum RC_COMMAND_EM {
    RC_NONE = 0,  // nothing pending
    RC_LOST = 1,  // the connection to the broker was lost ("mqttlost")
    RC_START = 2, // "start" ("rcstart")
    RC_PLAY = 3,  // "play" ("rcplay")
    RC_STOP = 4,  // "stop" ("rcstop")
    RC_NEXT = 5,  // "next" ("rcnext")
    RC_PREV = 6,  // "prev" ("rcprev")
    RC_CLOSE = 7, // "close" ("rcclose")
};

extern std::atomic<int32_t> g_nRcCommand;

// The pending code, leaving RC_NONE, in one atomic exchange: a code written
// between a read and a separate clear would be lost.
inline int32_t TakeRcCommand() { return g_nRcCommand.exchange(RC_NONE); }
// The channel's single store of a code.
inline void PutRcCommand(int32_t code) { g_nRcCommand.store(code); }
