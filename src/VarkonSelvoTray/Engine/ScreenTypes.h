#pragma once
// Enumerations shared by the engine and the window half.

// What a cast shows. The names appear in the window half's log lines.
enum SCREEN_TYPE_EM {
    SCREEN_TYPE_EM_MAIN = 0, // the whole screen
    SCREEN_TYPE_EM_EXT = 1,  // the extended virtual monitor
    SCREEN_TYPE_EM_WND = 2,  // one application window
};

// Status codes of the SDK's mirroring-status report; the window half shows
// each with a UI text of its own (5, 6 and anything above 17 as unknown).
enum MIRROR_STATUS_EM {
    MIRROR_STATUS_SUCCESS = 0,
    MIRROR_STATUS_CASTING = 1,
    MIRROR_STATUS_PAUSED = 2,
    MIRROR_STATUS_RESUMED = 3,
    MIRROR_STATUS_STOPPED = 4,
    MIRROR_STATUS_RESERVED5 = 5,
    MIRROR_STATUS_RESERVED6 = 6,
    MIRROR_STATUS_TAKEN_OVER = 7,
    MIRROR_STATUS_FAILED = 8,
    MIRROR_STATUS_INTERNAL_ERROR = 9,
    MIRROR_STATUS_NETWORK_ERROR = 10,
    MIRROR_STATUS_PROTOCOL_ERROR = 11,
    MIRROR_STATUS_REFUSED = 12,
    MIRROR_STATUS_TIMEOUT = 13,
    MIRROR_STATUS_DISCONNECTED = 14,
    MIRROR_STATUS_NO_TAKEOVER = 15,
    MIRROR_STATUS_FORBIDDEN = 16,
    MIRROR_STATUS_DEVICE_ERROR = 17,
};
