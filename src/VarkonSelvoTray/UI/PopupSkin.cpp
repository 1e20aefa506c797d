#include "PopupSkin.h"

#include "Log.h"
#include "SkinControlCheck.h"
#include "UIResource.h"

using namespace SkinUI;

namespace {
// The skin's rounded corners as the window's region. The toolkit's window
// base does this on WM_SIZE with its own paint manager, which a popup does
// not use; and the popup's size is set while its skin is read, before the
// skin names its corners.
void ApplyRoundCorner(CPaintManagerUI& manager)
{
    const HWND hWnd = manager.GetPaintWindow();
    const SIZE corner = manager.GetRoundCorner();
    if (!hWnd || (corner.cx == 0 && corner.cy == 0)) return;
    RECT rc;
    if (!::GetWindowRect(hWnd, &rc)) return;
    HRGN region = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, corner.cx, corner.cy);
    // A region the window took belongs to the system from then on.
    if (region && !::SetWindowRgn(hWnd, region, TRUE)) ::DeleteObject(region);
}
} // namespace

bool BuildPopupSkin(CPaintManagerUI& manager, const PopupSkin& skin, IDialogBuilderCallback* callback,
                    INotifyUI* notifier, const SIZE* initSize, std::vector<CControlUI*>& found)
{
    CControlUI* root = nullptr;
    {
        CDialogBuilder builder;
        root = builder.Create(skin.file, nullptr, callback, &manager);
    }
    if (initSize) manager.SetInitSize(initSize->cx, initSize->cy);
    if (root) manager.AttachDialog(root);
    manager.AddNotifier(notifier);

    std::wstring problem;
    if (root && CheckSkinControls(manager, skin.file, skin.rules, found, problem)) {
        ApplyRoundCorner(manager);
        return true;
    }
    if (!root) problem = L"\"" + std::wstring(skin.file) + L"\" cannot be built";
    LogW(3, g_strModuleName, __FILE__, __LINE__, 0, L"%s %s, %s.", skin.where, problem.c_str(), skin.without);
    return false;
}
