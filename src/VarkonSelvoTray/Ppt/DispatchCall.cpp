/*
 * Reads properties and calls methods of an automation object by name and hands back plain C++
 * values. The calls share the local Invoke, which turns the name into a dispatch id and then uses
 * it; the typed getters go through DispatchGetProperty and convert the variant it fills. Errors
 * travel back as HRESULTs, which IsProgramGone can sort.
 */
#include "DispatchCall.h"

namespace {

// Returns early on a null object or an unknown name without touching result, so the caller
// initialises the variant first and can then clear it either way.
HRESULT Invoke(IDispatch* object, const wchar_t* name, WORD flags, VARIANT* result)
{
    if (!object) return E_POINTER;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXCEPINFO exception = {};
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &none, result, &exception, nullptr);
    // The texts of a raised error are ours to free.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

} // namespace

HRESULT DispatchGetProperty(IDispatch* object, const wchar_t* name, VARIANT& result)
{
    VariantInit(&result);
    return Invoke(object, name, DISPATCH_PROPERTYGET, &result);
}

HRESULT DispatchGetObject(IDispatch* object, const wchar_t* name, IDispatch** result)
{
    *result = nullptr;
    VARIANT value;
    HRESULT hr = DispatchGetProperty(object, name, value);
    if (FAILED(hr)) return hr;
    if (value.vt == VT_DISPATCH && value.pdispVal) {
        *result = value.pdispVal; // the variant's reference becomes the caller's
        return S_OK;
    }
    // QueryInterface adds a reference for the caller, so the variant still holds its own and is
    // cleared below, unlike in the VT_DISPATCH case.
    if (value.vt == VT_UNKNOWN && value.punkVal)
        hr = value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
    else
        hr = DISP_E_TYPEMISMATCH;
    VariantClear(&value);
    return hr;
}

HRESULT DispatchGetInt(IDispatch* object, const wchar_t* name, int& value)
{
    VARIANT result;
    HRESULT hr = DispatchGetProperty(object, name, result);
    if (SUCCEEDED(hr)) {
        // Converts in place: a property holding the text "12" yields 12. On failure value keeps
        // what it had.
        hr = VariantChangeType(&result, &result, 0, VT_I4);
        if (SUCCEEDED(hr)) value = result.lVal;
    }
    VariantClear(&result);
    return hr;
}

HRESULT DispatchGetText(IDispatch* object, const wchar_t* name, std::wstring& text)
{
    VARIANT result;
    HRESULT hr = DispatchGetProperty(object, name, result);
    if (SUCCEEDED(hr)) {
        hr = VariantChangeType(&result, &result, 0, VT_BSTR);
        // A null BSTR counts as empty text, with length 0; using the BSTR's own length keeps
        // embedded null characters.
        if (SUCCEEDED(hr)) text.assign(result.bstrVal ? result.bstrVal : L"", SysStringLen(result.bstrVal));
    }
    VariantClear(&result);
    return hr;
}

HRESULT DispatchCallMethod(IDispatch* object, const wchar_t* name)
{
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = Invoke(object, name, DISPATCH_METHOD, &result);
    VariantClear(&result);
    return hr;
}

bool IsProgramGone(HRESULT hr)
{
    // HRESULT is signed and these codes have the top bit set, so the cast makes them match the
    // labels.
    switch (static_cast<unsigned long>(hr)) {
    case 0x80010007: // RPC_E_SERVER_DIED
    case 0x80010012: // RPC_E_SERVER_DIED_DNE
    case 0x80010108: // RPC_E_DISCONNECTED
    case 0x800401FD: // CO_E_OBJNOTCONNECTED
    case 0x800706BA: // the RPC server is unavailable
    case 0x800706BE: // the remote procedure call failed
    case 0x800706BF: // the remote procedure call failed and did not execute
        return true;
    default:
        return false;
    }
}
