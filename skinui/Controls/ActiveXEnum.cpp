/*
 * Lists at most one object through the standard OLE enumerator interface. A position counter,
 * shared by Next, Skip and Reset, decides whether the object is still to be handed out. The count
 * starts at one for the creator, whose Release frees the enumerator unless others hold it.
 */
#include "Controls/ActiveXEnum.h"

namespace SkinUI {

CActiveXEnum::CActiveXEnum(IUnknown* object) : m_dwRef(1), m_iPos(0), m_pUnk(object)
{
    if (m_pUnk) m_pUnk->AddRef();
}

CActiveXEnum::~CActiveXEnum()
{
    if (m_pUnk) m_pUnk->Release();
}

STDMETHODIMP CActiveXEnum::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IEnumUnknown) {
        *ppv = static_cast<IEnumUnknown*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CActiveXEnum::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_dwRef));
}

STDMETHODIMP_(ULONG) CActiveXEnum::Release()
{
    const LONG count = InterlockedDecrement(&m_dwRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CActiveXEnum::Next(ULONG, IUnknown** rgelt, ULONG* pceltFetched)
{
    if (pceltFetched) *pceltFetched = 0;
    if (!rgelt) return E_POINTER;
    *rgelt = nullptr;
    // The counter moves before the test: after Reset, the first call makes it 1 and yields the
    // object, the second makes it 2 and ends the list.
    if (++m_iPos > 1 || !m_pUnk) return S_FALSE;
    *rgelt = m_pUnk;
    // The caller gets a reference of its own and must release it.
    m_pUnk->AddRef();
    if (pceltFetched) *pceltFetched = 1;
    return S_OK;
}

STDMETHODIMP CActiveXEnum::Skip(ULONG celt)
{
    m_iPos += static_cast<LONG>(celt);
    return S_OK;
}

STDMETHODIMP CActiveXEnum::Reset()
{
    m_iPos = 0;
    return S_OK;
}

STDMETHODIMP CActiveXEnum::Clone(IEnumUnknown**)
{
    return E_NOTIMPL;
}

} // namespace SkinUI
