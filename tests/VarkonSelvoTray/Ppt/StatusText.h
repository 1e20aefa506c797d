#pragma once
// Controller states written as the test wants them and as the log shows them.
#include "Ppt/PPTController.h"

#include <cstdio>
#include <string>

inline PPTStatus Status(bool have, bool onPlay, int total, int current)
{
    PPTStatus status;
    status.bHavePPT = have;
    status.bIsOnPlay = onPlay;
    status.iTotalPages = total;
    status.iCurPage = current;
    return status;
}

// "bHavePPT[1], bIsOnPlay[0], iTotalPages[5], iCurPage[0]."
inline std::string Text(const PPTStatus& s)
{
    char text[160];
    snprintf(text, sizeof text, "bHavePPT[%d], bIsOnPlay[%d], iTotalPages[%d], iCurPage[%d].", int(s.bHavePPT),
             int(s.bIsOnPlay), s.iTotalPages, s.iCurPage);
    return text;
}
