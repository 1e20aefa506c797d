#pragma once
// The security descriptor of the program's global kernel objects (the
// single-instance mutex and event): full access for Everyone, for the
// Administrators group and for S-1-5-32-500, so every user of the machine,
// at every level of rights, can open them.
#include <windows.h>

namespace deskora {

class CShareRestrictedSD {
public:
    CShareRestrictedSD();
    CShareRestrictedSD(const CShareRestrictedSD&) = delete;
    CShareRestrictedSD& operator=(const CShareRestrictedSD&) = delete;
    virtual ~CShareRestrictedSD();

    // The attributes to create the objects with, or null when the
    // descriptor could not be built.
    SECURITY_ATTRIBUTES* GetSA();

private:
    bool BuildRestrictedSD();
    void Release();

    PACL m_dacl = nullptr;
    SECURITY_ATTRIBUTES m_sa = {};
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
};

// The process's one descriptor, built before the program's entry function
// runs and never rebuilt: null for the life of the process when that failed.
SECURITY_ATTRIBUTES* GetSharedSA();

} // namespace deskora
