// BenchSkinWindow.h: the bare skinned window the toolkit benchmarks measure in,
// a paint manager on a plain window of the given class.
#pragma once

#include "Core/PaintManagerUI.h"
#include "Core/WindowWnd.h"

class CBenchSkinWindow : public SkinUI::CWindowWnd {
public:
    explicit CBenchSkinWindow(const wchar_t* className) : m_className(className) {}

    const wchar_t* GetWindowClassName() const override { return m_className; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_CREATE) {
            pm.Init(m_hWnd);
            return 0;
        }
        LRESULT lRes = 0;
        if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return SkinUI::CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

    SkinUI::CPaintManagerUI pm;

private:
    const wchar_t* m_className;
};
