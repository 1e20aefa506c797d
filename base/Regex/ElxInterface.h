#pragma once
// The interface of every element of a compiled pattern. The compiled tree is
// shared and never changed by matching: everything a match run needs to
// resume or undo an element lives in the CMatchContext.

class CMatchContext;

class ElxInterface {
public:
    // Nonzero when the element matched at the current position; the position
    // has then moved past what it consumed, and whatever the element needs to
    // find its next way is on the context's backtracking stack.
    virtual int TryMatch(CMatchContext& context) const = 0;
    // Nonzero when the element, having matched, found another way to match.
    // Zero when it has none; it has then restored the position and removed
    // everything it pushed.
    virtual int TryNext(CMatchContext& context) const = 0;
    virtual ~ElxInterface() {}
};
