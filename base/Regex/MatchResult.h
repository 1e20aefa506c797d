#pragma once
// The outcome of a whole-text match: empty when there is no match, otherwise
// 2 x N + 4 integers for a highest group number N: [0] = 1 (matched),
// [1] = N, then for each group g from 0 to N its start and end in code units
// ([2 + 2g], [3 + 2g]), both -1 for a group that took no part. Group 0 is the
// whole match.
#include "BufferT.h"

class CMatchResult : public CBufferT<int> {
public:
    bool IsMatched() const { return GetSize() > 0 && (*this)[0] != 0; }
    // N, or -1 without a match.
    int MaxGroupNumber() const { return IsMatched() && GetSize() > 1 ? (*this)[1] : -1; }
    // -1 for a group that took no part or does not exist.
    int GetGroupStart(int group) const { return HasGroupSlot(group) ? (*this)[2 + 2 * group] : -1; }
    int GetGroupEnd(int group) const { return HasGroupSlot(group) ? (*this)[3 + 2 * group] : -1; }

private:
    bool HasGroupSlot(int group) const
    {
        return group >= 0 && group <= MaxGroupNumber() && 3 + 2 * group < GetSize();
    }
};
