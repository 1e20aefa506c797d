#pragma once
// Raw access to the string table of a file's version resource.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace VersionResource {

// One entry of "\VarFileInfo\Translation".
struct Translation {
    uint16_t language;
    uint16_t codePage;
};

// The string table to read, given the user's default language: an exact
// language match, else the same primary language, else language neutral,
// else English, else the first one. An empty list gives {0, 0}.
Translation ChooseTranslation(const std::vector<Translation>& translations, uint16_t userLanguage);

// Reads `attribute` ("FileVersion", "CompanyName", ...) from the chosen
// string table of `path`'s version resource. TRUE whenever the resource
// could be read; a string the table lacks leaves `value` as it was.
BOOL QueryFileVersionInfo(const wchar_t* path, const wchar_t* attribute, std::wstring& value);

} // namespace VersionResource
