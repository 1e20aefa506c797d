/*
 * Overwrites entries in a loaded module's import table so that its calls of HeapAlloc, HeapReAlloc
 * and HeapFree land in the functions here, which have the same signatures. QuarantineModuleHeap
 * walks the imports by name and asks Replacement which slots to change. Blocks the module took
 * earlier are told apart by CQuarantineHeap::Owns: freeing one passes it on to HeapFree, and
 * reallocating one moves it to the quarantine heap.
 */
#include "QuarantineImports.h"

#include "QuarantineHeap.h"

#include <cstring>

namespace {

LPVOID WINAPI QuarantineAlloc(HANDLE, DWORD flags, SIZE_T size)
{
    void* p = CQuarantineHeap::Allocate(size);
    if (p && (flags & HEAP_ZERO_MEMORY)) std::memset(p, 0, size);
    return p;
}

BOOL WINAPI QuarantineFree(HANDLE heap, DWORD flags, LPVOID p)
{
    if (!p) return TRUE;
    if (!CQuarantineHeap::Owns(p)) return HeapFree(heap, flags, p);
    CQuarantineHeap::Free(p);
    return TRUE;
}

LPVOID WINAPI QuarantineReAlloc(HANDLE heap, DWORD flags, LPVOID p, SIZE_T size)
{
    const bool ours = CQuarantineHeap::Owns(p);
    const size_t old = ours ? CQuarantineHeap::Capacity(p) : HeapSize(heap, 0, p);
    // A block of the quarantine heap may grow in place up to its rounded-up capacity. One from the
    // old heap is refused whatever the size, and null leaves it valid.
    if (flags & HEAP_REALLOC_IN_PLACE_ONLY) return ours && size <= old ? p : nullptr;
    void* moved = CQuarantineHeap::Allocate(size);
    if (!moved) return nullptr;
    // The smaller size limits the copy: shrinking from 100 bytes to 40 copies 40. The old block is
    // freed after this, and a failed allocation above leaves it untouched.
    std::memcpy(moved, p, old < size ? old : size);
    if ((flags & HEAP_ZERO_MEMORY) && size > old) std::memset(static_cast<char*>(moved) + old, 0, size - old);
    QuarantineFree(heap, 0, p);
    return moved;
}

struct TReplacement {
    const char* name;
    void* function;
};

const TReplacement kReplacements[] = {
    {"HeapAlloc", reinterpret_cast<void*>(&QuarantineAlloc)},
    {"HeapReAlloc", reinterpret_cast<void*>(&QuarantineReAlloc)},
    {"HeapFree", reinterpret_cast<void*>(&QuarantineFree)},
};

void* Replacement(const char* name)
{
    for (const TReplacement& r : kReplacements)
        if (std::strcmp(r.name, name) == 0) return r.function;
    return nullptr;
}

} // namespace

bool QuarantineModuleHeap(HMODULE module)
{
    if (!module) return false;
    unsigned char* base = reinterpret_cast<unsigned char*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress) return false;
    bool replaced = false;
    const IMAGE_IMPORT_DESCRIPTOR* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; d->Name; ++d) {
        // Names are read from this table because the loader has written function addresses into
        // the other; the two run in parallel, entry for entry.
        if (!d->OriginalFirstThunk) continue;
        const IMAGE_THUNK_DATA* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const IMAGE_IMPORT_BY_NAME* import =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            void* function = Replacement(reinterpret_cast<const char*>(import->Name));
            if (!function) continue;
            DWORD protection = 0;
            ULONG_PTR* slot = &slots->u1.Function;
            if (!VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection)) continue;
            *slot = reinterpret_cast<ULONG_PTR>(function);
            // The last argument may not be null, or the call fails and the page stays writable.
            VirtualProtect(slot, sizeof(*slot), protection, &protection);
            replaced = true;
        }
    }
    return replaced;
}
