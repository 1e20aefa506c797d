/*
 * Hands out zeroed heap blocks and keeps a table, keyed by address, of those not yet freed.
 * KVXMemAlloc adds a record, KVXMemFree passes to the heap only an address it could remove from
 * the table, and the two counting functions read the same table. One mutex guards every access to
 * it, and log lines are written while it is not held.
 */
#include "Memory.h"

#include "Log.h"
#include "SystemError.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {
const wchar_t* const kModule = L"KVXMemory";
const char* const kSource = "..\\..\\src\\KVXMemory\\Memory.cpp";

struct BlockRecord {
    int32_t size;
    std::string file;
    uint32_t line;
};

// Both live for the whole process and are never destroyed, so blocks freed
// from static destructors still find their table.
std::mutex& TableLock()
{
    // Created on the first call, which the language makes thread-safe, so an allocation made by a
    // static constructor elsewhere also finds the lock ready.
    static std::mutex* const lock = new std::mutex();
    return *lock;
}

std::map<const void*, BlockRecord>& Table()
{
    static auto* const table = new std::map<const void*, BlockRecord>();
    return *table;
}
} // namespace

void* KVXMemAlloc(int32_t size, const char* sourceFile, uint32_t line)
{
    if (size <= 0) {
        SetSystemError(87);
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[KVXMemAlloc] the size must be a positive number!");
        return nullptr;
    }
    void* block = malloc(static_cast<size_t>(size));
    if (!block) {
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[KVXMemAlloc] malloc failed!");
        return nullptr;
    }
    memset(block, 0, static_cast<size_t>(size));
    std::lock_guard<std::mutex> guard(TableLock());
    // A null file name is stored as an empty one, since a std::string must not be built from a
    // null pointer.
    Table()[block] = BlockRecord{size, sourceFile ? sourceFile : "", line};
    return block;
}

void KVXMemFree(void* block)
{
    if (!block) {
        SetSystemError(87);
        KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[KVXMemFree] memory address is null!");
        return;
    }
    bool found;
    {
        std::lock_guard<std::mutex> guard(TableLock());
        // The record goes before the memory does. Once free has run, another thread may receive
        // the same address from malloc and record it, and a later erase would remove that new
        // record. When two threads free the same block, only one of them sees a count of 1.
        found = Table().erase(block) == 1;
    }
    if (found) {
        free(block);
        return;
    }
    KvxLogW(0, LOG_ERROR, kModule, kSource, __LINE__, 0, L"[KVXMemFree] try to free %Ix failed!",
            reinterpret_cast<uintptr_t>(block));
}

size_t KVXMemLiveBlocks()
{
    std::lock_guard<std::mutex> guard(TableLock());
    return Table().size();
}

size_t KVXMemReportLeaks()
{
    std::vector<std::pair<const void*, BlockRecord>> live;
    {
        std::lock_guard<std::mutex> guard(TableLock());
        // Copies the table so that logging runs without the lock; a block freed in the meantime is
        // still reported and counted.
        live.assign(Table().begin(), Table().end());
    }
    for (const auto& entry : live)
        KvxLogW(0, LOG_WARN, kModule, kSource, __LINE__, 0, L"[KVXMemReportLeaks] %d bytes at %Ix not freed, allocated at %S:%u",
                entry.second.size, reinterpret_cast<uintptr_t>(entry.first), entry.second.file.c_str(),
                entry.second.line);
    return live.size();
}
