#pragma once
// Enumerates the one object of an ActiveX host's container.
#include <windows.h>
#include <ole2.h>

namespace SkinUI {

class CActiveXEnum : public IEnumUnknown {
public:
    // Holds one reference to `object` (which may be null: nothing to list).
    explicit CActiveXEnum(IUnknown* object);

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(Next)(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) override;
    STDMETHOD(Skip)(ULONG celt) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Clone)(IEnumUnknown** ppenum) override;

private:
    virtual ~CActiveXEnum();

    LONG m_dwRef;
    LONG m_iPos;
    IUnknown* m_pUnk;
};

} // namespace SkinUI
