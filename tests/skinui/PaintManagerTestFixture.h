#pragma once
// A test window with the standard tree, the mouse pointer parked over D
// (which never moves, so the system adds no mouse input of its own), the
// hover state reset to the root and no focus before each test.
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

class PaintManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetCursorPos(CTestWindow::kLeft + 350, CTestWindow::kTop + 250);
        tree = BuildStandardTree(&log);
        ASSERT_TRUE(wnd.Open(tree.root));
        Send(WM_MOUSEMOVE, 0, ClientPoint(200, 150));
        // The first paint gave the first tab stop the focus; start without.
        wnd.pm.SetFocus(nullptr);
        PumpFor(20);
        log.clear();
        wnd.notes.clear();
    }
    void TearDown() override
    {
        wnd.Close();
        PumpFor(10);
    }
    LRESULT Send(UINT uMsg, WPARAM wParam, LPARAM lParam) { return SendMessageW(wnd.GetHWND(), uMsg, wParam, lParam); }
    void Post(UINT uMsg, WPARAM wParam, LPARAM lParam) { PostMessageW(wnd.GetHWND(), uMsg, wParam, lParam); }
    std::vector<std::wstring> TakeLog()
    {
        std::vector<std::wstring> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::wstring> log;
    CTestWindow wnd;
    TStandardTree tree = {};
};

typedef std::vector<std::wstring> Log;
