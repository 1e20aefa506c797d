/*
 * Builds one security descriptor at startup and shares it across the process. The constructor runs
 * BuildRestrictedSD, which collects three SIDs, merges them into an access list, attaches the list
 * to a descriptor and points m_sa at it. A failure at any step leaves m_dacl null, which is what
 * GetSA tests. GetSharedSA returns a pointer into the single static object, so callers must not
 * free it.
 */
#include "ShareRestrictedSD.h"

#include "Log.h"

#include <aclapi.h>

#include <cstdio>

namespace {
const wchar_t* const kDescriptorModule = L"KVXSystemMgr";
const char* const kDescriptorSource = "..\\..\\src\\KVXSystemMgr\\ShareRestrictedSD.cpp";

// A SID from AllocateAndInitializeSid, freed on every path.
class Sid {
public:
    Sid() = default;
    Sid(const Sid&) = delete;
    Sid& operator=(const Sid&) = delete;
    ~Sid()
    {
        if (m_sid) FreeSid(m_sid);
    }
    // The authority is taken by value because the system's constants are brace initialisers and
    // the API wants an address. `count` says how many of the eight sub-authorities are used; the
    // zeros after them are ignored.
    bool Allocate(SID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD first, DWORD second = 0)
    {
        return AllocateAndInitializeSid(&authority, count, first, second, 0, 0, 0, 0, 0, 0, &m_sid) != FALSE;
    }
    PSID Get() const { return m_sid; }

private:
    PSID m_sid = nullptr;
};

EXPLICIT_ACCESSW FullAccessFor(PSID sid, TRUSTEE_TYPE type)
{
    EXPLICIT_ACCESSW access = {};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = type;
    // With TRUSTEE_IS_SID this field is read as a SID pointer, hence the cast. The entry only
    // borrows the SID, which must stay alive until the access list has been built.
    access.Trustee.ptstrName = static_cast<LPWSTR>(sid);
    return access;
}

// Built by a static initialiser, so the descriptor is ready before any code
// of the program asks for it.
deskora::CShareRestrictedSD& Instance()
{
    static deskora::CShareRestrictedSD instance;
    return instance;
}
// Calling Instance here forces the construction at startup. Another static initialiser that asks
// earlier still gets a finished object, since the local static is built on the first call.
[[maybe_unused]] deskora::CShareRestrictedSD& g_builtAtStartup = Instance();
} // namespace

namespace deskora {

CShareRestrictedSD::CShareRestrictedSD()
{
    if (!BuildRestrictedSD())
        KvxLogW(0, LOG_ERROR, kDescriptorModule, kDescriptorSource, __LINE__, 0, L"[CShareRestrictedSD]BuildRestrictedSD failed.");
}

CShareRestrictedSD::~CShareRestrictedSD() { Release(); }

// m_dacl stands for the whole build: each failure after the list exists goes through Release,
// which clears it.
SECURITY_ATTRIBUTES* CShareRestrictedSD::GetSA() { return m_dacl ? &m_sa : nullptr; }

// The list and the descriptor are separate LocalFree allocations, so both are freed. Clearing the
// pointers lets the destructor call this again after a failed build.
void CShareRestrictedSD::Release()
{
    if (m_dacl) LocalFree(m_dacl);
    if (m_descriptor) LocalFree(m_descriptor);
    m_dacl = nullptr;
    m_descriptor = nullptr;
}

bool CShareRestrictedSD::BuildRestrictedSD()
{
    Sid everyone, administrators, administrator;
    if (!everyone.Allocate(SECURITY_WORLD_SID_AUTHORITY, 1, SECURITY_WORLD_RID)) {
        printf("AllocateAndInitializeSid() failed with error %d\n", static_cast<int>(GetLastError()));
        return false;
    }
    if (!administrators.Allocate(SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS)) {
        printf("AllocateAndInitializeSid failed! AdminSID\n");
        return false;
    }
    if (!administrator.Allocate(SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_USER_RID_ADMIN)) {
        printf("AllocateAndInitializeSid failed! pAdminuUserSID\n");
        return false;
    }
    EXPLICIT_ACCESSW entries[3] = {
        FullAccessFor(everyone.Get(), TRUSTEE_IS_WELL_KNOWN_GROUP),
        FullAccessFor(administrators.Get(), TRUSTEE_IS_GROUP),
        FullAccessFor(administrator.Get(), TRUSTEE_IS_USER),
    };
    // With no old list passed in, the new one holds just these three entries. The SIDs are copied
    // into it, so the Sid objects may free theirs when this function returns.
    const DWORD result = SetEntriesInAclW(3, entries, nullptr, &m_dacl);
    if (result != ERROR_SUCCESS) {
        printf("SetEntriesInAcl failed %d\n", static_cast<int>(result));
        m_dacl = nullptr;
        return false;
    }
    m_descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (!m_descriptor) {
        printf("LocalAlloc failed!\n");
        Release();
        return false;
    }
    if (!InitializeSecurityDescriptor(m_descriptor, SECURITY_DESCRIPTOR_REVISION)) {
        printf("InitializeSecurityDescriptor failed!\n");
        Release();
        return false;
    }
    // TRUE marks the list as present, and FALSE says it was set explicitly, not by default. The
    // descriptor stores only the pointer, so m_dacl must stay allocated as long as the descriptor
    // is in use.
    if (!SetSecurityDescriptorDacl(m_descriptor, TRUE, m_dacl, FALSE)) {
        printf("SetSecurityDescriptorDacl() failed with error %d\n", static_cast<int>(GetLastError()));
        Release();
        return false;
    }
    // The length is that of the structure on the target being built: 24
    // bytes on x86_64, 12 on i686.
    m_sa.nLength = sizeof(SECURITY_ATTRIBUTES);
    m_sa.lpSecurityDescriptor = m_descriptor;
    m_sa.bInheritHandle = FALSE;
    return true;
}

SECURITY_ATTRIBUTES* GetSharedSA() { return Instance().GetSA(); }

} // namespace deskora
