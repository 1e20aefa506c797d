#pragma once
// Puts the heap blocks of a system module on the quarantine heap: the
// module's imports of HeapAlloc, HeapReAlloc and HeapFree are pointed at
// it, so that a block the module freed (an object of the windowless
// rich-text services, say) faults where it is read afterwards. Blocks the
// module took before go back to the heap they came from.
#include <windows.h>

// False when the module imports none of them.
bool QuarantineModuleHeap(HMODULE module);
