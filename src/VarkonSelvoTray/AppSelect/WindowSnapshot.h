#pragma once
// The snapshot files of the application picker: one Windows bitmap per
// window, named after the window's title, in a folder of the program's own.
#include <windows.h>

#include <string>

// The untitled window's file name, without ".bmp".
extern const wchar_t kNoNameSnapshot[];

// The snapshot file of a window titled `title` in `folder` (which ends in a
// backslash): the folder, the title made a plain file name, and ".bmp".
// Whatever the title holds, the file lies in the folder itself: characters
// that separate folders, name streams or devices or are not allowed in file
// names become "_", a name that Windows reserves for a device gets a "_" in
// front, and a title too long for MAX_PATH (terminating zero included) is
// cut. An empty title gives kNoNameSnapshot. Empty when not even one
// character of the title fits beside the folder.
std::wstring SnapshotPathFor(const std::wstring& folder, const std::wstring& title);

// Copies the screen within `rect` (whatever is shown there) and writes it
// to `path` as a bottom-up bitmap file with the display's colour depth: a
// 14-byte file header, a 40-byte BITMAPINFOHEADER and the pixel rows. An
// existing file is replaced. The file is written whole or not at all: on
// any failure a partly written file is removed, and false is returned.
bool WriteWindowSnapshot(const RECT& rect, const std::wstring& path);
