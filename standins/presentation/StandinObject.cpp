#include "StandinObject.h"

#include "StandinProgram.h"

CStandinObject::CStandinObject(CStandinProgram& program, const wchar_t* name, std::vector<std::wstring> members)
    : m_program(program), m_name(name), m_members(std::move(members))
{
}

HRESULT STDMETHODCALLTYPE CStandinObject::QueryInterface(REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
        *object = static_cast<IDispatch*>(this);
    else
        *object = OtherInterface(riid);
    // OtherInterface hands back a bare pointer; the caller's reference is counted here for both
    // cases.
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE CStandinObject::AddRef() { return ULONG(InterlockedIncrement(&m_refs)); }

// The objects belong to the program, which lives as long as the process.
ULONG STDMETHODCALLTYPE CStandinObject::Release() { return ULONG(InterlockedDecrement(&m_refs)); }

HRESULT STDMETHODCALLTYPE CStandinObject::GetTypeInfoCount(UINT* count)
{
    if (count) *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CStandinObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CStandinObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        // The comparison is case-sensitive. Ids start at 1 because 0 is DISPID_VALUE, the default
        // member.
        for (size_t m = 0; m < m_members.size(); ++m)
            if (m_members[m] == names[i]) ids[i] = DISPID(m + 1);
        if (ids[i] == DISPID_UNKNOWN) {
            m_program.Record(m_name + L"." + names[i] + L" ?unknown");
            hr = DISP_E_UNKNOWNNAME;
        }
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE CStandinObject::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                                 EXCEPINFO* exception, UINT*)
{
    if (id < 1 || size_t(id) > m_members.size()) return DISP_E_MEMBERNOTFOUND;
    // For Application, id 2 is index 1, "Version".
    const std::wstring& member = m_members[size_t(id - 1)];
    const std::wstring call = m_name + L"." + member;
    // A caller that wants no result may pass null. The answer then lands here, and VariantClear
    // below releases any object or string in it.
    VARIANT ignored;
    VariantInit(&ignored);
    if (!result) result = &ignored;
    VariantInit(result);
    // Recorded before it is carried out: the events a call fires come after
    // it. A call that fails gets a second line with the reason.
    m_program.Record(call);
    HRESULT hr;
    std::wstring outcome;
    // Tested before Answer, so a refused call changes no state and fires no event.
    if (m_program.IsRefused(call)) {
        hr = E_FAIL;
        outcome = L" !refused";
    } else {
        hr = Answer(member, result);
        if (FAILED(hr)) outcome = L" !fail";
    }
    if (!outcome.empty()) m_program.Record(call + outcome);
    VariantClear(&ignored);
    if (FAILED(hr)) {
        // Raised as the programs do: an error with a description.
        if (exception) {
            *exception = EXCEPINFO();
            exception->scode = hr;
            // The caller owns and frees both strings.
            exception->bstrSource = SysAllocString(m_program.DisplayName());
            exception->bstrDescription = SysAllocString((call + outcome).c_str());
        }
        return DISP_E_EXCEPTION;
    }
    return S_OK;
}

void ReturnObject(VARIANT* result, IDispatch* object)
{
    // The reference belongs to the caller, whose VariantClear releases it.
    object->AddRef();
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
}
