// The choice of a tray-menu row on its way to the main window.
#include "TrayMenuChoice.h"

#include <new>

using namespace SkinUI;

CTrayMenuChoice::CTrayMenuChoice(CPaintManagerUI& manager, const wchar_t* rowName) : m_manager(manager)
{
    m_sender.SetName(rowName);
}

void CTrayMenuChoice::Queue(CPaintManagerUI& manager, const TNotifyMsg& msg, const wchar_t* rowName)
{
    CTrayMenuChoice* choice = new (std::nothrow) CTrayMenuChoice(manager, rowName);
    if (!choice) return;
    // Added after the main window's own notifier: this object hears the
    // notification last, once the window has read the sender's name.
    if (!manager.AddNotifier(choice)) {
        delete choice;
        return;
    }
    TNotifyMsg queued = msg;
    queued.pSender = &choice->m_sender;
    manager.SendNotify(queued, true);
    // The toolkit wakes a window only for notifications queued by another
    // thread; the menu runs on the window's own thread.
    const HWND hWnd = manager.GetPaintWindow();
    if (hWnd && ::IsWindow(hWnd)) ::PostMessageW(hWnd, WM_NULL, 0, 0);
}

void CTrayMenuChoice::Notify(TNotifyMsg& msg)
{
    if (msg.pSender != &m_sender) return;
    m_manager.RemoveNotifier(this);
    delete this;
}
