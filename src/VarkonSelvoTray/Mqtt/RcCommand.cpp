// The process-wide remote-control command cell.
#include "RcCommand.h"

std::atomic<int32_t> g_nRcCommand{RC_NONE};
