#pragma once
// The kinds of window message that the hosted native controls (ActiveX,
// rich edit) are handed as input.
#include <windows.h>

namespace SkinUI {

inline bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }
// WM_KEYDOWN to WM_KEYLAST of older headers (0x108); input-method messages lie beyond.
inline bool IsKeyMessage(UINT msg) { return msg >= WM_KEYDOWN && msg <= 0x108; }

} // namespace SkinUI
