#pragma once
// Resource identifiers of the tray program. Plain defines, because resource
// scripts include this header too.

// The application icon: the tray icon and the program's own icon.
#define IDI_APP_ICON 128
