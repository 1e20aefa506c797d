/*
 * Walks the running executable's import descriptors in memory to the named DLL, then compares the
 * addresses the loader filled in with the function's real one, so an import by ordinal is found
 * too.
 */
#include "ImportHook.h"

#include <cstring>

bool ReplaceImport(const char* dll, const char* function, void* replacement, void** original)
{
    BYTE* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    HMODULE target = GetModuleHandleA(dll);
    // GetModuleHandleA loads nothing: a DLL not yet in the process ends the search here.
    if (!target)
        return false;
    void* real = reinterpret_cast<void*>(GetProcAddress(target, function));
    if (!real)
        return false;
    auto dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return false;
    for (auto desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name; ++desc) {
        if (_stricmp(reinterpret_cast<const char*>(base + desc->Name), dll) != 0)
            continue;
        for (auto thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk); thunk->u1.Function; ++thunk) {
            void** slot = reinterpret_cast<void**>(&thunk->u1.Function);
            if (*slot != real)
                continue;
            DWORD oldProtect = 0;
            // The slot's page may be read-only, where the write would fault; on failure *original
            // stays untouched.
            if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &oldProtect))
                return false;
            *original = real;
            *slot = replacement;
            // VirtualProtect fails without a place for the old protection, so oldProtect is
            // reused.
            VirtualProtect(slot, sizeof(void*), oldProtect, &oldProtect);
            return true;
        }
    }
    return false;
}
