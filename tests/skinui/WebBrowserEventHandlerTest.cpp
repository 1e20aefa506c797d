/*
 * Checks what a browser event handler answers when it overrides nothing. Events must leave their
 * arguments alone, while the document-host calls return fixed results and clear their output
 * arguments. Those outputs hold junk beforehand, so a default that forgets to write one is
 * noticed. The methods are called directly, without a browser object.
 */
#include "Core/WebBrowserEventHandler.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace {

// A handler that keeps every default.
class CPlainHandler : public CWebBrowserEventHandler {};

// Something no default would write.
template <typename T>
T* Garbage()
{
    // Only compared, not followed; it merely has to differ from null.
    return reinterpret_cast<T*>(static_cast<UINT_PTR>(0x5A5A5A5A));
}

} // namespace

TEST(WebBrowserEventHandler, DefaultsAnswerAsAHostThatChangesNothing)
{
    CPlainHandler plain;
    CWebBrowserEventHandler& h = plain;

    // Events are ignored: the by-reference arguments keep what they held.
    VARIANT url;
    VariantInit(&url);
    // The handler takes these pointers by reference and could redirect them, so they need named
    // variables, and the checks below compare the pointers themselves.
    VARIANT* pUrl = &url;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT_BOOL* pCancel = &cancel;
    h.BeforeNavigate2(nullptr, pUrl, pUrl, pUrl, pUrl, pUrl, pCancel);
    h.NavigateError(nullptr, pUrl, pUrl, pUrl, pCancel);
    h.NavigateComplete2(nullptr, pUrl);
    h.DocumentComplete(nullptr, pUrl);
    h.SpareEvent(1, 2);
    IDispatch* newBrowser = nullptr;
    h.NewWindow3(&newBrowser, pCancel, 0, nullptr, nullptr);
    h.CommandStateChange(1, VARIANT_TRUE);
    EXPECT_EQ(pUrl, &url);
    EXPECT_EQ(pCancel, &cancel);
    EXPECT_EQ(cancel, VARIANT_FALSE);
    EXPECT_EQ(newBrowser, nullptr);

    POINT pt = {1, 2};
    // For a document host, S_OK means the menu has been dealt with, so the browser shows none.
    // S_FALSE from ShowUI leaves the browser to its own interface.
    EXPECT_EQ(h.ShowContextMenu(0, &pt, nullptr, nullptr), S_OK);
    EXPECT_EQ(h.ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(h.HideUI(), S_OK);
    EXPECT_EQ(h.UpdateUI(), S_OK);
    EXPECT_EQ(h.EnableModeless(TRUE), S_OK);
    EXPECT_EQ(h.OnDocWindowActivate(TRUE), S_OK);
    EXPECT_EQ(h.OnFrameWindowActivate(FALSE), S_OK);
    RECT border = {0, 0, 1, 1};
    EXPECT_EQ(h.ResizeBorder(&border, nullptr, TRUE), S_OK);
    MSG msg = {};
    EXPECT_EQ(h.TranslateAccelerator(&msg, nullptr, 0), S_OK);
    EXPECT_EQ(h.Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0), S_OK);
}

TEST(WebBrowserEventHandler, DefaultsFillTheirOutputArguments)
{
    CPlainHandler h;

    DOCHOSTUIINFO info;
    memset(&info, 0x5A, sizeof(info));
    // Set after the fill, which would otherwise overwrite the size.
    info.cbSize = sizeof(info);
    EXPECT_EQ(h.GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.cbSize, sizeof(info));
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(info.dwDoubleClick, static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT));
    EXPECT_EQ(info.pchHostCss, nullptr);
    EXPECT_EQ(info.pchHostNS, nullptr);

    LPOLESTR key = Garbage<OLECHAR>();
    EXPECT_EQ(h.GetOptionKeyPath(&key, 0), S_OK);
    EXPECT_EQ(key, nullptr);
    IDropTarget* target = Garbage<IDropTarget>();
    EXPECT_EQ(h.GetDropTarget(nullptr, &target), S_OK);
    EXPECT_EQ(target, nullptr);
    IDispatch* external = Garbage<IDispatch>();
    EXPECT_EQ(h.GetExternal(&external), S_OK);
    EXPECT_EQ(external, nullptr);
    LPWSTR urlOut = Garbage<WCHAR>();
    // A writable array, because TranslateUrl takes a pointer to non-const text and a literal would
    // not convert.
    wchar_t urlIn[] = L"http://127.0.0.1/";
    EXPECT_EQ(h.TranslateUrl(0, urlIn, &urlOut), S_OK);
    EXPECT_EQ(urlOut, nullptr);
    IDataObject* data = Garbage<IDataObject>();
    EXPECT_EQ(h.FilterDataObject(nullptr, &data), S_OK);
    EXPECT_EQ(data, nullptr);

    // Null output pointers are tolerated.
    EXPECT_EQ(h.GetHostInfo(nullptr), S_OK);
    EXPECT_EQ(h.GetOptionKeyPath(nullptr, 0), S_OK);
    EXPECT_EQ(h.GetDropTarget(nullptr, nullptr), S_OK);
    EXPECT_EQ(h.GetExternal(nullptr), S_OK);
    EXPECT_EQ(h.TranslateUrl(0, urlIn, nullptr), S_OK);
    EXPECT_EQ(h.FilterDataObject(nullptr, nullptr), S_OK);
}
