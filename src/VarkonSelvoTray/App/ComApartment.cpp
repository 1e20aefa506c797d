#include "ComApartment.h"

#include "Log.h"
#include "UI/UIResource.h"

#include <objbase.h>

CComApartment::CComApartment()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: this thread had entered it already; it is left once more all the same.
    m_entered = SUCCEEDED(hr);
    if (!m_entered)
        LogW(LOG_ERROR, g_strModuleName, __FILE__, __LINE__, 0, L"Call CoInitializeEx failed return [0x%08lX].",
             static_cast<unsigned long>(hr));
}

CComApartment::~CComApartment()
{
    if (m_entered) CoUninitialize();
}
