/*
 * Gives .msi a class of the test's own for the object's lifetime, and shares two named events with
 * the installer process: one reports that it runs, the other lets it end.
 */
#include "StuckInstallerVerb.h"

#include "HarnessSupport.h"

namespace {
const wchar_t kClass[] = L"PondraTest.StuckInstaller";

bool SetDefault(const std::wstring& key, const std::wstring& value)
{
    // The size is in bytes and counts the terminating null: 3 characters take (3 + 1) * 2 = 8.
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                           DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}
} // namespace

StuckInstallerVerb::StuckInstallerVerb()
{
    m_started = CreateEventW(nullptr, TRUE, FALSE, L"Local\\PondraStuckInstallerStarted");
    m_release = CreateEventW(nullptr, TRUE, FALSE, L"Local\\PondraStuckInstallerRelease");
    // CreateEventW opens an event that already exists with its state unchanged, so an old signal
    // is cleared.
    if (m_started) ResetEvent(m_started);
    if (m_release) ResetEvent(m_release);
    wchar_t value[256] = L"";
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CLASSES_ROOT, L".msi", nullptr, RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS)
        m_saved = value;
    const std::wstring verb = std::wstring(kClass) + L"\\shell\\open\\";
    // The first failure stops the chain; .msi is switched last, once its new class is complete.
    m_set = m_started && m_release &&
            SetDefault(verb + L"command", L"\"" + ProgramFolder() + L"StuckInstaller.exe\" \"%1\"") &&
            SetDefault(verb + L"ddeexec", L"[open(\"%1\")]") &&
            SetDefault(verb + L"ddeexec\\application", L"PondraStuckInstaller") && SetDefault(L".msi", kClass);
}

StuckInstallerVerb::~StuckInstallerVerb()
{
    if (m_release) SetEvent(m_release);
    // Put back before the class it named is deleted.
    SetDefault(L".msi", m_saved.empty() ? L"Msi.Package" : m_saved);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kClass);
    if (m_started) CloseHandle(m_started);
    if (m_release) CloseHandle(m_release);
}

bool StuckInstallerVerb::WaitStarted(int timeoutMs) const
{
    return m_started && WaitForSingleObject(m_started, DWORD(timeoutMs)) == WAIT_OBJECT_0;
}
