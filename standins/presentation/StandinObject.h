#pragma once
// One automation object of the stand-in presentation program: IDispatch
// with members found by name only (no type library), each call recorded as
// "<Object>.<Member>" by the program before it is answered. Objects live as
// long as the process.
#include <oaidl.h>

#include <string>
#include <vector>

class CStandinProgram;

class CStandinObject : public IDispatch {
public:
    CStandinObject(CStandinProgram& program, const wchar_t* name, std::vector<std::wstring> members);
    virtual ~CStandinObject() = default;

    const std::wstring& Name() const { return m_name; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

protected:
    // Answers member `member` (its name); S_OK, or a failure that the
    // caller sees as a raised error.
    virtual HRESULT Answer(const std::wstring& member, VARIANT* result) = 0;
    // Further interfaces (the application's connection points).
    virtual void* OtherInterface(REFIID) { return nullptr; }

    CStandinProgram& m_program;

private:
    std::wstring m_name;
    std::vector<std::wstring> m_members; // dispatch id = index + 1
    volatile LONG m_refs = 1;
};

// Sets `result` to an object (a new reference).
void ReturnObject(VARIANT* result, IDispatch* object);
