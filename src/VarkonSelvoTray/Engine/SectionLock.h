/*
 * Enters the section when constructed and leaves it however the scope ends; the section must be
 * initialised and outlive this object.
 */
#pragma once
// Holds a critical section for one scope.
#include <windows.h>

class CSectionLock {
public:
    explicit CSectionLock(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    ~CSectionLock() { LeaveCriticalSection(&m_section); }
    CSectionLock(const CSectionLock&) = delete;
    CSectionLock& operator=(const CSectionLock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};
