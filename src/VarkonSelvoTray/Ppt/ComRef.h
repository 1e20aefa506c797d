#pragma once
// Owner of one COM interface reference: released when replaced or destroyed.
#include <unknwn.h>

template <typename T> class CComRef {
public:
    CComRef() = default;
    ~CComRef() { Reset(); }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // Takes over `p` (its reference becomes ours) after releasing the old one.
    void Reset(T* p = nullptr)
    {
        T* old = m_p;
        m_p = p;
        if (old) old->Release();
    }
    // For out-parameters: releases the old reference first.
    T** Put()
    {
        Reset();
        return &m_p;
    }

private:
    T* m_p = nullptr;
};
