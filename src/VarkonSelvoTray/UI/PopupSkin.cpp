#include "PopupSkin.h"

#include "Log.h"
#include "SkinControlCheck.h"
#include "UIResource.h"

using namespace SkinUI;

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
        // The popup's size was set while its skin was read, before the skin
        // named its corners; and the window base rounds only its own
        // manager's window on WM_SIZE, which a popup does not use.
        manager.ApplyRoundCorner();
        return true;
    }
    if (!root) problem = L"\"" + std::wstring(skin.file) + L"\" cannot be built";
    LogW(3, g_strModuleName, __FILE__, __LINE__, 0, L"%s %s, %s.", skin.where, problem.c_str(), skin.without);
    return false;
}
