// WindowImplBase: building the window's skin on WM_CREATE.
#include "Core/WindowImplBase.h"

#include <stdlib.h>

#include "Core/ControlUI.h"
#include "Core/DialogBuilder.h"

namespace SkinUI {

namespace {

// Shown when the skin cannot be built: "Failed to load the resource file".
const wchar_t kLoadFailedText[] = L"\u52a0\u8f7d\u8d44\u6e90\u6587\u4ef6\u5931\u8d25";
const wchar_t kLoadFailedCaption[] = L"SkinUI";

// Copies the zip resource into the process-wide zip buffer and reads skin
// files from it. False when the resource is missing or empty.
bool UseZipResource(const wchar_t* id)
{
    HMODULE module = CPaintManagerUI::GetResourceInstance();
    HRSRC resource = ::FindResourceW(module, id, L"ZIPRES");
    if (!resource) return false;
    HGLOBAL loaded = ::LoadResource(module, resource);
    const DWORD size = ::SizeofResource(module, resource);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return false;
    CPaintManagerUI::SetResourceZipBuffer(bytes, size);
    CPaintManagerUI::SetResourceZipMemory(size);
    return true;
}

} // namespace

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool&)
{
    LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_CAPTION);
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::SetWindowPos(m_hWnd, nullptr, client.left, client.top, client.right - client.left, client.bottom - client.top,
                   SWP_FRAMECHANGED);

    m_pm.Init(m_hWnd);
    m_pm.AddPreMessageFilter(this);

    CUIString resourcePath = CPaintManagerUI::GetInstancePath();
    resourcePath += GetSkinFolder();
    CPaintManagerUI::SetResourcePath(resourcePath);

    const UILIB_RESOURCETYPE type = GetResourceType();
    if (type == UILIB_ZIP) {
        CPaintManagerUI::SetResourceZip(GetZipFileName());
    } else if (type == UILIB_ZIPRESOURCE) {
        // Without its zip the window stays empty, and says nothing.
        if (!UseZipResource(GetResourceId())) return 0;
    }

    CControlUI* root = nullptr;
    {
        CDialogBuilder builder;
        if (type == UILIB_RESOURCE) {
            const int id = _wtoi(GetSkinFile());
            root = builder.Create(MAKEINTRESOURCEW(id), L"xml", this, &m_pm);
        } else {
            root = builder.Create(GetSkinFile(), nullptr, this, &m_pm);
        }
    }
    if (!root) {
        ::MessageBoxW(nullptr, kLoadFailedText, kLoadFailedCaption, MB_OK | MB_ICONERROR);
        ::ExitProcess(1);
    }

    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    m_pm.SetBackgroundCopy(true);
    InitWindow();
    return 0;
}

} // namespace SkinUI
