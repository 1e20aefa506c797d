/*
 * Resets, moves and names the box records and strips codes of their blanks; a null record is
 * ignored or gives an empty name.
 */
#include "ScreenInfo.h"

void ResetScreenInfo(ScreenInfo* screen)
{
    if (!screen) return;
    screen->szCode.Empty();
    screen->strLanIp.clear();
    screen->strPort.clear();
    screen->szRoomName.Empty();
    screen->nPort = ScreenInfo::kDefaultPort;
    screen->bCodeComplete = false;
    screen->bIpMatched = false;
    screen->bInCast = false;
    screen->bBusy = false;
    screen->bShowRoomName = false;
}

void MoveScreenInfo(ScreenInfo* destination, ScreenInfo* source)
{
    // Moving a record onto itself has to stop here, because the reset after the copy would wipe
    // it.
    if (!destination || !source || destination == source) return;
    *destination = *source;
    ResetScreenInfo(source);
}

SkinUI::CUIString GetScreenDisplayName(const ScreenInfo* screen)
{
    if (!screen) return SkinUI::CUIString();
    return screen->bShowRoomName && !screen->szRoomName.IsEmpty() ? screen->szRoomName : screen->szCode;
}

std::wstring CodeWithoutBlanks(const SkinUI::CUIString& code)
{
    std::wstring result;
    // Only the plain space is dropped: "123 456" becomes "123456", while a tab would stay.
    for (const wchar_t* p = code.GetData(); *p; ++p)
        if (*p != L' ') result += *p;
    return result;
}
