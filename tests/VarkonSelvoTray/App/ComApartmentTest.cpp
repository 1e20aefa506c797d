// COM on the UI thread: entered as a single-threaded apartment for the
// object's life, left when it goes.
#include "App/ComApartment.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// What this thread is in, as a further CoInitializeEx finds it.
HRESULT TryMultithreaded()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr;
}

TEST(ComApartment, SingleThreadedApartmentForTheObjectsLife)
{
    std::thread([] {
        {
            CComApartment apartment;
            EXPECT_TRUE(apartment.IsEntered());
            EXPECT_EQ(RPC_E_CHANGED_MODE, TryMultithreaded()) << "the thread is in a single-threaded apartment";
            // A COM object can be made on it.
            IUnknown* unknown = nullptr;
            EXPECT_EQ(S_OK, CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_IUnknown, reinterpret_cast<void**>(&unknown)));
            if (unknown) unknown->Release();
        }
        EXPECT_EQ(S_OK, TryMultithreaded()) << "left again";
    }).join();
}

TEST(ComApartment, ThreadInAnotherApartmentIsReported)
{
    std::thread([] {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        {
            CComApartment apartment;
            EXPECT_FALSE(apartment.IsEntered());
        }
        // The failed entry did not leave the thread's own apartment.
        EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        CoUninitialize();
        CoUninitialize();
    }).join();
}

} // namespace
