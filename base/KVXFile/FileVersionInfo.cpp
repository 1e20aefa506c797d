/*
 * Reads one named string from a file's version resource. QueryFileVersionInfo loads the whole
 * resource into a heap block, TranslationsOf lists the language and code page pairs found in it,
 * and ChooseTranslation picks the pair whose string table is then queried. VerQueryValueW answers
 * with pointers into that block, so the block has to outlive every read through them.
 */
#include "FileVersionInfo.h"

#include "Log.h"

#include <cstdlib>
#include <cwchar>
#include <memory>

namespace {
const wchar_t* const kVersionInfoModule = L"KVXFile";
const char* const kVersionInfoSource = "..\\..\\src\\KVXFile\\FileVersionInfo.cpp";

struct FreeDeleter {
    void operator()(void* block) const { free(block); }
};

uint16_t PrimaryLanguage(uint16_t language) { return language & 0xFF; }

std::vector<VersionResource::Translation> TranslationsOf(const void* block)
{
    void* data = nullptr;
    UINT bytes = 0;
    std::vector<VersionResource::Translation> list;
    if (!VerQueryValueW(block, L"\\VarFileInfo\\Translation", &data, &bytes) || !data) return list;
    const auto* words = static_cast<const uint16_t*>(data);
    // An entry is two 16-bit words, language then code page. Testing i + 1 drops an odd word at
    // the end: 8 bytes are 4 words, so i takes the values 0 and 2 and two entries result.
    for (UINT i = 0; i + 1 < bytes / sizeof(uint16_t); i += 2) list.push_back({words[i], words[i + 1]});
    return list;
}
} // namespace

namespace VersionResource {

Translation ChooseTranslation(const std::vector<Translation>& translations, uint16_t userLanguage)
{
    // The front() at the end needs at least one entry, so an empty list is answered here.
    if (translations.empty()) return {0, 0};
    auto first = [&](auto matches) -> const Translation* {
        for (const auto& t : translations)
            if (matches(t)) return &t;
        return nullptr;
    };
    // The passes run from strictest to loosest over the whole list; list order only decides within
    // a pass. For user language 0x0C07 and entries 0x0409 and 0x0407, this pass finds nothing and
    // the next takes 0x0407, because both share the low byte 0x07.
    const Translation* chosen = first([&](const Translation& t) { return t.language == userLanguage; });
    if (!chosen)
        chosen = first([&](const Translation& t) { return PrimaryLanguage(t.language) == PrimaryLanguage(userLanguage); });
    if (!chosen) chosen = first([](const Translation& t) { return t.language == 0 || PrimaryLanguage(t.language) == 0; });
    if (!chosen) chosen = first([](const Translation& t) { return t.language == 9 || PrimaryLanguage(t.language) == 9; });
    return chosen ? *chosen : translations.front();
}

BOOL QueryFileVersionInfo(const wchar_t* path, const wchar_t* attribute, std::wstring& value)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        KvxLogW(0, LOG_ERROR, kVersionInfoModule, kVersionInfoSource, __LINE__, 0, L"[QueryFileVersionInfo] detect the first parameter is invalid!");
        return FALSE;
    }
    if (!attribute || !*attribute) {
        // The bare string-table path would answer a block, not a string.
        SetLastError(ERROR_INVALID_PARAMETER);
        KvxLogW(0, LOG_ERROR, kVersionInfoModule, kVersionInfoSource, __LINE__, 0, L"[QueryFileVersionInfo] detect the second parameter is invalid!");
        return FALSE;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) {
        KvxLogW(0, LOG_ERROR, kVersionInfoModule, kVersionInfoSource, __LINE__, 1, L"[QueryFileVersionInfo] call GetFileVersionInfoSize failed.");
        return FALSE;
    }
    // The memory comes from calloc, so the deleter has to call free, not delete; it runs on every
    // return from here on.
    std::unique_ptr<void, FreeDeleter> block(calloc(size, 1));
    if (!block) {
        KvxLogW(0, LOG_ERROR, kVersionInfoModule, kVersionInfoSource, __LINE__, 0, L"[QueryFileVersionInfo] calloc failed!");
        return FALSE;
    }
    if (!GetFileVersionInfoW(path, 0, size, block.get())) {
        KvxLogW(0, LOG_ERROR, kVersionInfoModule, kVersionInfoSource, __LINE__, 1, L"[QueryFileVersionInfo] call GetFileVersionInfo failed.");
        return FALSE;
    }
    const Translation chosen = ChooseTranslation(TranslationsOf(block.get()), GetUserDefaultLangID());
    wchar_t prefix[48];
    // String tables are keyed by eight hex digits, hence the zero padding: language 0x0409 with
    // code page 1200 gives "\StringFileInfo\040904B0\".
    swprintf(prefix, 48, L"\\StringFileInfo\\%04X%04X\\", chosen.language, chosen.codePage);
    void* text = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.get(), (prefix + std::wstring(attribute)).c_str(), &text, &length) && text) {
        const auto* chars = static_cast<const wchar_t*>(text);
        // For a string the length counts characters and includes the terminator. wcsnlen stops at
        // the NUL, which keeps it out of the value, and never reads beyond the length.
        value.assign(chars, wcsnlen(chars, length));
    }
    return TRUE;
}

} // namespace VersionResource
