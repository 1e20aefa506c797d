#pragma once
// One entry of the receiver list handed to the mirroring SDK. The SDK reads
// the record itself, so its layout binds: three narrow texts and an action.
#include <string>

enum MIRROR_RECEIVER_ACTION_EM {
    MIRROR_RECEIVER_ADD_FIRST = 1, // every entry given at a start; an entry added while the list is empty
    MIRROR_RECEIVER_ADD = 2,       // added to a cast that already has receivers
    MIRROR_RECEIVER_REMOVE = 3,    // stops receiving
};

struct MirrorReceiver {
    std::string strName; // always empty
    std::string strIp;   // box address
    std::string strPort; // box port as text
    int nAction = 0;
};
