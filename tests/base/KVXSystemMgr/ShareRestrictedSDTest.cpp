/*
 * Checks the security attributes that processes share for their named kernel objects, first by
 * reading the descriptor and then by using it. The reading tests walk from the attributes to the
 * DACL and its entries. The other two start SharedObjectPeer.exe with a mutex name and an event
 * name and judge by its exit code, once with both objects in place and once with neither.
 */
#include "ShareRestrictedSD.h"

#include "ChildProcess.h"
#include "StringConvert.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <set>

namespace {

// std::unique_ptr<void> needs its own deleter, as a void pointer can't be deleted. The deleter
// isn't run for null, so a failed Create call leaves nothing to close.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

const unsigned long kPeerTimeoutMs = 30000;

} // namespace

TEST(ShareRestrictedSD, AttributesAreReadyAtStartAndNotInheritable)
{
    SECURITY_ATTRIBUTES* shared = deskora::GetSharedSA();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, deskora::GetSharedSA());
    // On 64 bits the fields take 4 + 4 padding + 8 + 4 + 4 padding = 24 bytes; on 32 bits 4 + 4 +
    // 4 = 12.
    EXPECT_EQ(sizeof(void*) == 8 ? 24u : 12u, shared->nLength);
    EXPECT_FALSE(shared->bInheritHandle);
    ASSERT_NE(nullptr, shared->lpSecurityDescriptor);
    EXPECT_TRUE(IsValidSecurityDescriptor(shared->lpSecurityDescriptor));
}

TEST(ShareRestrictedSD, GrantsFullAccessToEveryoneAdministratorsAndTheAdministrator)
{
    SECURITY_ATTRIBUTES* shared = deskora::GetSharedSA();
    ASSERT_NE(nullptr, shared);
    // Both flags start with the opposite of the expected value, so a call that fails to write them
    // is noticed.
    BOOL present = FALSE, defaulted = TRUE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(shared->lpSecurityDescriptor, &present, &dacl, &defaulted));
    EXPECT_TRUE(present);
    EXPECT_FALSE(defaulted);
    ASSERT_NE(nullptr, dacl);
    ASSERT_EQ(3u, dacl->AceCount);

    std::set<std::wstring> sids;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, allowed->Header.AceType);
        EXPECT_EQ(0, allowed->Header.AceFlags); // not inherited by anything
        EXPECT_EQ(static_cast<DWORD>(GENERIC_ALL), allowed->Mask);
        wchar_t* text = nullptr;
        // The SID lies inside the entry and begins at SidStart, so that field's address serves as
        // the SID pointer. The text is allocated by the call and must go back through LocalFree.
        ASSERT_TRUE(ConvertSidToStringSidW(const_cast<DWORD*>(&allowed->SidStart), &text));
        sids.insert(text);
        LocalFree(text);
    }
    EXPECT_EQ((std::set<std::wstring>{L"S-1-1-0", L"S-1-5-32-544", L"S-1-5-32-500"}), sids);
}

TEST(ShareRestrictedSD, SecondProcessFindsTheMutexAndSetsTheEvent)
{
    SECURITY_ATTRIBUTES* shared = deskora::GetSharedSA();
    ASSERT_NE(nullptr, shared);
    const std::wstring mutexName = L"Global\\" + Wide(UniqueName("PondraTestMutex"));
    const std::wstring eventName = L"Global\\" + Wide(UniqueName("PondraTestEvent"));
    // The event first, so a second start never finds the mutex without it.
    Handle event(CreateEventW(shared, FALSE, FALSE, eventName.c_str()));
    ASSERT_NE(nullptr, event.get());
    Handle mutex(CreateMutexW(shared, FALSE, mutexName.c_str()));
    ASSERT_NE(nullptr, mutex.get());
    // CreateMutexW also succeeds when the name is taken; only the last error tells a new mutex
    // from an existing one.
    ASSERT_NE(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    // A zero wait just polls. The event must be unset here, or the last check would prove nothing
    // about the peer.
    ASSERT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event.get(), 0));

    // 99 is none of the peer's exit codes, so a value that was never filled in can't pass for an
    // answer.
    unsigned long exitCode = 99;
    ASSERT_TRUE(RunProgram(ProgramFolder() + L"SharedObjectPeer.exe", mutexName + L" " + eventName, kPeerTimeoutMs,
                           exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(event.get(), 0));
}

TEST(ShareRestrictedSD, SecondProcessAloneFindsNoMutex)
{
    const std::wstring mutexName = L"Global\\" + Wide(UniqueName("PondraTestMutex"));
    const std::wstring eventName = L"Global\\" + Wide(UniqueName("PondraTestEvent"));
    unsigned long exitCode = 99;
    ASSERT_TRUE(RunProgram(ProgramFolder() + L"SharedObjectPeer.exe", mutexName + L" " + eventName, kPeerTimeoutMs,
                           exitCode));
    // With fresh names the peer creates the mutex itself and leaves with 4 before it tries the
    // event.
    EXPECT_EQ(4u, exitCode);
}
