/*
 * Provides controls that leave a trace of how a dialog builder and a window treat them, and a text
 * form of the resulting tree. CProbeCallback turns element names into these controls, and the
 * recording containers then append to one static log before passing each call to their base. The
 * log, the serial counter and the key list are shared between instances, so a test that compares
 * entries has to clear them first; ClearLog leaves the key list alone.
 */
#include "SkinProbeControls.h"

#include "Core/IContainerUI.h"
#include "Core/PaintManagerUI.h"

using namespace SkinUI;

std::vector<std::wstring> CRecordUI::log;
int CRecordUI::made = 0;
std::vector<WPARAM> CProbeButtonUI::keys;

void CRecordUI::ClearLog()
{
    // Containers still alive keep their old serial, so a later one can get the same number.
    log.clear();
    made = 0;
}

CRecordUI::CRecordUI() : m_serial(++made) { log.push_back(L"new" + Id()); }

CRecordUI::~CRecordUI() { log.push_back(L"deleted" + Id()); }

void CRecordUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    log.push_back(L"attr" + Id() + L" " + name + L"=" + value);
    CContainerUI::SetAttribute(name, value);
}

bool CRecordUI::Add(CControlUI* control)
{
    const CRecordUI* child = dynamic_cast<CRecordUI*>(control);
    // A child of another kind is logged by its class name; control must not be null.
    log.push_back(L"add" + Id() + L"<-" + (child ? child->Id() : std::wstring(control->GetClass())));
    return CContainerUI::Add(control);
}

void CRecordUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    log.push_back(L"manager" + Id() + (manager ? L" set" : L" null"));
    CContainerUI::SetManager(manager, parent, init);
}

bool CRefuseUI::Add(CControlUI* control)
{
    // The base is not called, so the refused control is neither stored nor deleted here.
    log.push_back(L"refused" + Id());
    return false;
}

void CProbeButtonUI::DoEvent(TControlEvent& event)
{
    switch (event.Type) {
    case UIEVT_BUTTONDOWN:
        m_bPressed = true;
        return;
    case UIEVT_BUTTONUP: {
        const bool click = m_bPressed && PtInRect(&m_rcItem, event.ptMouse);
        // Cleared on every release, so a press that ends outside cannot complete a later click.
        m_bPressed = false;
        // The handler may destroy this control and its window: nothing of
        // either is touched after the notification.
        if (click && m_pManager) m_pManager->SendNotify(this, L"click");
        return;
    }
    case UIEVT_KEYDOWN:
        keys.push_back(event.chKey);
        return;
    default:
        CControlUI::DoEvent(event);
    }
}

CControlUI* CProbeCallback::CreateControl(const wchar_t* className)
{
    asked.push_back(className);
    const std::wstring name = className;
    if (name == L"Rec") return new CRecordUI;
    if (name == L"Refuse") return new CRefuseUI;
    if (name == L"ProbeButton") return new CProbeButtonUI;
    return nullptr;
}

std::wstring DescribeTree(CControlUI* control)
{
    if (!control) return L"null";
    std::wstring cls = control->GetClass();
    // "ContainerUI" becomes "Container"; a name that is only "UI" stays whole.
    if (cls.size() > 2 && cls.compare(cls.size() - 2, 2, L"UI") == 0) cls.resize(cls.size() - 2);
    std::wstring text = cls + L"(" + control->GetName().GetData() + L")";
    IContainerUI* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
    if (!container || container->GetCount() == 0) return text;
    text += L"[";
    for (int i = 0; i < container->GetCount(); ++i) {
        if (i > 0) text += L",";
        text += DescribeTree(container->GetItemAt(i));
    }
    return text + L"]";
}
