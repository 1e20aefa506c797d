#include "PresentationFixture.h"

void PresentationTest::SetUp()
{
    m_com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    log = std::make_unique<LogWatch>();
    EndAllStandins();
    folder = std::make_unique<ScratchFolder>("ppt");
    powerPoint = std::make_unique<CPresentationStandin>(false, folder->At(L"powerpoint.calls"));
    wps = std::make_unique<CPresentationStandin>(true, folder->At(L"wps.calls"));
}

void PresentationTest::TearDown()
{
    EndAllStandins();
    if (SUCCEEDED(m_com)) CoUninitialize();
}

void PresentationTest::Install(bool withPowerPoint, bool withWps)
{
    ASSERT_TRUE(withPowerPoint ? powerPoint->Register() : powerPoint->Unregister());
    ASSERT_TRUE(withWps ? wps->Register() : wps->Unregister());
}

std::unique_ptr<CPowerPointMgr> PresentationTest::StartAutomation(const std::vector<CPresentationStandin*>& running)
{
    // Counts are taken before the automation exists, so an older subscription in the record cannot
    // satisfy the wait and a quick new one is not missed.
    std::vector<size_t> marks;
    for (CPresentationStandin* program : running) marks.push_back(program->CallCount());
    auto mgr = std::make_unique<CPowerPointMgr>();
    for (size_t i = 0; i < running.size(); ++i)
        EXPECT_TRUE(running[i]->WaitForCall("ConnectionPoint.Advise", 30000, marks[i]));
    return mgr;
}

bool IsAbove(HWND above, HWND below)
{
    // Walks upwards from `below`; equal or null windows give false.
    for (HWND window = GetWindow(below, GW_HWNDPREV); window; window = GetWindow(window, GW_HWNDPREV))
        if (window == above) return true;
    return false;
}

std::vector<std::string> Methods(const std::vector<std::string>& calls)
{
    static const char* const kMethods[] = {"SlideShowSettings.Run", "View.Next", "View.Previous", "View.First",
                                           "View.Last", "View.Exit"};
    std::vector<std::string> methods;
    // Only exact matches stay: "View.Next" is kept, "SlideShowSettings.Run !refused" is dropped.
    for (const std::string& call : calls)
        for (const char* method : kMethods)
            if (call == method) methods.push_back(call);
    return methods;
}
