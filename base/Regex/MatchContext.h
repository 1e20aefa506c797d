#pragma once
// The whole state of one match run: the backtracking stack that elements
// push to in TryMatch and pop in TryNext (strictly last in, first out), the
// captures of the groups, the current position and the text.
//
// Two things keep a hostile pattern or text from taking the process down.
// Recursion into groups ((?R), (?1)) fails, like any element that does not
// match, when calls are already nested kMaxDepth element levels deep or when
// it would come back into a group at the position where that group's open
// call began. And the stacks refuse to grow past kMaxStackSize integers: that
// aborts the run, every element answers 0 at once from then on, and the whole
// match is "no match".
#include "BufferT.h"
#include "ElxInterface.h"

class CMatchContext {
public:
    // Integers per capture entry and their meaning.
    enum {
        CAPTURE_GROUP = 0,
        CAPTURE_START = 1,
        CAPTURE_END = 2,     // -1 while the group is open
        CAPTURE_SEQUENCE = 3, // closing sequence number, or a negative nesting counter
        CAPTURE_PREVIOUS = 4, // index of the group's previous entry, -1 for none
        CAPTURE_ENTRY_SIZE = 5
    };

    // One below a power of two: the buffer then never doubles past 1 << 24.
    static constexpr int kMaxStackSize = (1 << 24) - 1;
    static constexpr int kMaxDepth = 2000;

    // Counts the element levels that a TryMatch or TryNext call is nested in.
    class CDepth {
    public:
        explicit CDepth(CMatchContext& context) : m_context(context) { ++m_context.m_nDepth; }
        ~CDepth() { --m_context.m_nDepth; }
        CDepth(const CDepth&) = delete;
        CDepth& operator=(const CDepth&) = delete;

    private:
        CMatchContext& m_context;
    };

    CMatchContext();

    // Resets for a run over `text` (`length` code units), starting at `beginPos`.
    void Prepare(const void* text, int length, int beginPos);

    template <class CHART>
    const CHART* Text() const { return static_cast<const CHART*>(m_pText); }

    // Backtracking stack.
    bool Push(int value);
    int Pop();
    int StackSize() const { return m_stack.GetSize(); }
    void RestoreStack(int size) { m_stack.Restore(size); }

    // Atomic elements (independent groups, possessive repeats): once their
    // element matched, the ways back into it are dropped, and only what undoes
    // the whole match is kept. CommitAtomic takes the sizes and position taken
    // before the element ran; UndoAtomic restores them and always fails.
    int CommitAtomic(int stackSize, int captureSize, int startPos);
    int UndoAtomic();

    // Captures. An entry index is the position of its first integer.
    int NewestCapture(int group) const;
    bool HasCapture(int group) const { return NewestCapture(group) >= 0; }
    int& CaptureField(int entry, int field) { return m_capturestack[entry + field]; }
    int CaptureField(int entry, int field) const { return m_capturestack[entry + field]; }
    bool OpenCapture(int group, int start, int end, int sequence);
    int CaptureStackSize() const { return m_capturestack.GetSize(); }
    // Drops entries down to `size`, giving each affected group its previous entry back.
    void RestoreCaptures(int size);
    int CaptureIndexSize() const { return m_captureindex.GetSize(); }
    bool PrepareCaptureIndex(int group);

    // Recursion bookkeeping for CDelegateElxT and the whole-text match.
    bool CanEnter(const ElxInterface* target, int pos) const;
    bool Enter(const ElxInterface* target, int pos);
    void Leave();

    void Abort() { m_bAborted = true; }

    int m_nCurrentPos;
    int m_nBeginPos;
    int m_nLastBeginPos;
    int m_nCloseCounter;
    int m_nTextLength;
    int m_nDepth;
    bool m_bAborted;

private:
    CBufferT<int> m_stack;
    CBufferT<int> m_capturestack;
    CBufferT<int> m_captureindex;
    CBufferT<const ElxInterface*> m_activeTargets;
    CBufferT<int> m_activePositions;
    const void* m_pText;
};
