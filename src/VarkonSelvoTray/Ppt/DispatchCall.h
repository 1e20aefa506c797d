#pragma once
// Late-bound automation calls: every member is found by name
// (GetIDsOfNames with IID_NULL, one name, LOCALE_USER_DEFAULT) and invoked
// without arguments, as a property get or as a method.
#include <oaidl.h>

#include <string>

// A property read into `result` (the caller clears it with VariantClear).
HRESULT DispatchGetProperty(IDispatch* object, const wchar_t* name, VARIANT& result);
// A property that holds an object: S_OK with a reference the caller owns;
// a property that answers no object fails with DISP_E_TYPEMISMATCH.
HRESULT DispatchGetObject(IDispatch* object, const wchar_t* name, IDispatch** result);
// A property converted to an integer, or to a text.
HRESULT DispatchGetInt(IDispatch* object, const wchar_t* name, int& value);
HRESULT DispatchGetText(IDispatch* object, const wchar_t* name, std::wstring& text);
// A method called with no arguments; its result is dropped.
HRESULT DispatchCallMethod(IDispatch* object, const wchar_t* name);

// True for the failures a call gets when the program behind the object has
// gone (its process ended): the object can never answer again.
bool IsProgramGone(HRESULT hr);
