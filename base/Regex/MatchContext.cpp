/*
 * Keeps the state that elements share during one run and lets them take it back in reverse order.
 * Prepare must come first; after that, elements push and pop integers, open captures and enter
 * groups. A buffer that cannot grow, or a pop from an empty stack, sets m_bAborted, and Push,
 * OpenCapture and CanEnter answer false from then on.
 */
#include "MatchContext.h"

CMatchContext::CMatchContext()
    : m_nCurrentPos(0), m_nBeginPos(0), m_nLastBeginPos(-1), m_nCloseCounter(0), m_nTextLength(0),
      m_nDepth(0), m_bAborted(false), m_pText(nullptr)
{
}

void CMatchContext::Prepare(const void* text, int length, int beginPos)
{
    m_stack.Restore(0);
    m_capturestack.Restore(0);
    m_captureindex.Restore(0);
    m_activeTargets.Restore(0);
    m_activePositions.Restore(0);
    m_pText = text;
    m_nTextLength = length;
    m_nBeginPos = beginPos;
    m_nCurrentPos = beginPos;
    m_nLastBeginPos = -1;
    m_nCloseCounter = 0;
    m_nDepth = 0;
    m_bAborted = false;
}

bool CMatchContext::Push(int value)
{
    if (m_bAborted)
        return false;
    if (m_stack.GetSize() >= kMaxStackSize || !m_stack.Push(value)) {
        m_bAborted = true;
        return false;
    }
    return true;
}

int CMatchContext::Pop()
{
    int value = 0;
    if (!m_stack.Pop(value))
        m_bAborted = true; // an element popped what it never pushed: stop trusting the stack
    return value;
}

int CMatchContext::NewestCapture(int group) const
{
    if (group < 0 || group >= m_captureindex.GetSize())
        return -1;
    const int entry = m_captureindex[group];
    // An index too close to the end of the capture stack counts as no capture: with 5 integers
    // stored, only entry 0 passes.
    if (entry < 0 || entry > m_capturestack.GetSize() - CAPTURE_ENTRY_SIZE)
        return -1;
    return entry;
}

bool CMatchContext::OpenCapture(int group, int start, int end, int sequence)
{
    // The index slot has to exist before the group's previous entry is read from it below.
    if (m_bAborted || !PrepareCaptureIndex(group))
        return false;
    const int entry = m_capturestack.GetSize();
    const int fields[CAPTURE_ENTRY_SIZE] = {group, start, end, sequence, m_captureindex[group]};
    if (entry > kMaxStackSize - CAPTURE_ENTRY_SIZE || !m_capturestack.Append(fields, CAPTURE_ENTRY_SIZE)) {
        m_bAborted = true;
        return false;
    }
    m_captureindex[group] = entry;
    return true;
}

int CMatchContext::CommitAtomic(int stackSize, int captureSize, int startPos)
{
    // Only the backtracking stack is cut; captures made by the element stay in place.
    RestoreStack(stackSize);
    Push(startPos);
    // A failed first push sets m_bAborted, so this one fails too and its answer covers both.
    return Push(captureSize) ? 1 : 0;
}

int CMatchContext::UndoAtomic()
{
    // Popped in the reverse of the order in which CommitAtomic pushed them.
    const int captureSize = Pop();
    const int startPos = Pop();
    RestoreCaptures(captureSize);
    m_nCurrentPos = startPos;
    return 0;
}

void CMatchContext::RestoreCaptures(int size)
{
    if (size < 0)
        size = 0;
    // Goes from newest to oldest so that a group steps back through its chain: with group 1 at
    // entries 0 and 5, restoring to size 0 sets its index to 0 and then to -1.
    while (m_capturestack.GetSize() >= size + CAPTURE_ENTRY_SIZE) {
        const int entry = m_capturestack.GetSize() - CAPTURE_ENTRY_SIZE;
        const int group = m_capturestack[entry + CAPTURE_GROUP];
        if (group >= 0 && group < m_captureindex.GetSize() && m_captureindex[group] == entry)
            m_captureindex[group] = m_capturestack[entry + CAPTURE_PREVIOUS];
        m_capturestack.Restore(entry);
    }
}

bool CMatchContext::PrepareCaptureIndex(int group)
{
    if (group < m_captureindex.GetSize())
        return group >= 0;
    if (!m_captureindex.Prepare(group, -1)) {
        m_bAborted = true;
        return false;
    }
    return true;
}

bool CMatchContext::CanEnter(const ElxInterface* target, int pos) const
{
    if (m_bAborted || m_nDepth >= kMaxDepth)
        return false;
    // Entering the same target again at the same position could recurse without end, as nothing
    // was consumed in between.
    for (int i = m_activeTargets.GetSize() - 1; i >= 0; --i) {
        if (m_activeTargets[i] == target && m_activePositions[i] == pos)
            return false;
    }
    return true;
}

bool CMatchContext::Enter(const ElxInterface* target, int pos)
{
    if (!m_activeTargets.Push(target)) {
        m_bAborted = true;
        return false;
    }
    if (!m_activePositions.Push(pos)) {
        // CanEnter reads both buffers with one index, so they must stay equally long.
        m_activeTargets.Restore(m_activeTargets.GetSize() - 1);
        m_bAborted = true;
        return false;
    }
    return true;
}

void CMatchContext::Leave()
{
    m_activeTargets.Restore(m_activeTargets.GetSize() - 1);
    m_activePositions.Restore(m_activePositions.GetSize() - 1);
}
