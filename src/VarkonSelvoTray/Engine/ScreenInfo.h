#pragma once
// One receiving box: the main screen or one of the sub-screens (further
// meeting rooms) of a cast, chosen by its cast code. A record goes from
// empty to typed (the window half), to matched (the cast-code check), to in
// cast (the start-cast task), and back to empty when it is removed.
#include "Utils/UIString.h"

#include <string>

struct ScreenInfo {
    static constexpr int kDefaultPort = 50078;

    SkinUI::CUIString szCode;     // as typed, with the blank after the third digit
    std::string strLanIp;         // the box's LAN address ("lan_ip")
    std::string strPort;          // the box's port as text ("port")
    SkinUI::CUIString szRoomName; // "room_name", or the UI text for "Meeting Room"
    int nPort = kDefaultPort;     // strPort as a number (0 when not a number)
    bool bCodeComplete = false;   // the code has its full length (window half)
    bool bIpMatched = false;      // the service returned this box for its code
    bool bInCast = false;         // the box receives the running cast
    bool bBusy = false;           // the service reported the box busy
    bool bShowRoomName = false;   // show the room name instead of the code
};

// Empty texts, the default port, every flag false.
void ResetScreenInfo(ScreenInfo* screen);
// Copies every field from `source` to `destination`, then resets `source`.
void MoveScreenInfo(ScreenInfo* destination, ScreenInfo* source);
// The room name when it is to be shown and known, else the code.
SkinUI::CUIString GetScreenDisplayName(const ScreenInfo* screen);
// The code without its blanks, as the cloud service knows it.
std::wstring CodeWithoutBlanks(const SkinUI::CUIString& code);
