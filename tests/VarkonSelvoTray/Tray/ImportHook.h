#pragma once
// Replaces one imported function in the import table of the test program,
// so a test can see the calls that statically linked code makes to the
// system. Only calls through this program's own import table are seen.
#include <windows.h>

// Points the program's import of `function` from `dll` (names compared
// without regard to case) at `replacement`; stores the original in
// *original. Returns false when the program does not import it.
bool ReplaceImport(const char* dll, const char* function, void* replacement, void** original);
