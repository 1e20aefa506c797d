#include "Controls/OptionUI.h"

#include <vector>

#include "Controls/ControlAttributeReaders.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

COptionUI::COptionUI() : m_bSelected(false), m_dwSelectedBkColor(0), m_dwSelectedTextColor(0) {}

COptionUI::~COptionUI() { TeardownBeforeDelete(); }

void COptionUI::LeaveManager(CPaintManagerUI* manager)
{
    // That manager must not keep a pointer to it in the group it had there.
    if (!m_sGroupName.IsEmpty()) manager->RemoveOptionGroup(m_sGroupName, this);
    CButtonUI::LeaveManager(manager);
}

CControlUI* COptionUI::CreateControl() { return new COptionUI; }

void* COptionUI::GetInterface(const wchar_t* name)
{
    if (name && (wcscmp(name, L"Option") == 0 || wcscmp(name, L"Button") == 0)) return this;
    return CLabelUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    // An option that moves to another window leaves the group it had there
    // (LeaveManager) and joins the one of its new window.
    CButtonUI::SetManager(manager, parent, init);
    if (init && !m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(const wchar_t* groupName)
{
    if (groupName ? m_sGroupName == groupName : m_sGroupName.IsEmpty()) return;
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    if (groupName) m_sGroupName = groupName;
    else m_sGroupName.Empty();
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::Selected(bool selected)
{
    if (m_bSelected == selected) return;
    m_bSelected = selected;
    if (selected) m_uButtonState |= UISTATE_SELECTED;
    else m_uButtonState &= ~UISTATE_SELECTED;
    if (!m_pManager) {
        Invalidate();
        return;
    }
    if (!m_sGroupName.IsEmpty()) {
        if (!selected) {
            // Deselected by a member of the group (or by the program): the
            // newly selected member reports.
            Invalidate();
            return;
        }
        if (CUIPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName)) {
            // A copy: the members are deselected one by one.
            std::vector<COptionUI*> members;
            for (int i = 0; i < group->GetSize(); ++i) members.push_back(static_cast<COptionUI*>(group->GetAt(i)));
            for (COptionUI* member : members)
                if (member != this) member->Selected(false);
        }
    }
    CDispatchGuard guard(m_pManager, this);
    m_pManager->SendNotify(this, L"selectchanged");
    if (guard.AnyGone()) return;
    Invalidate();
}

bool COptionUI::Activate()
{
    // The "click" handler may destroy this option.
    CDispatchGuard guard(m_pManager, this);
    if (!CButtonUI::Activate()) return false;
    if (guard.AnyGone()) return true;
    if (m_sGroupName.IsEmpty()) Selected(!m_bSelected);
    else Selected(true);
    return true;
}

void COptionUI::SetEnabled(bool enabled)
{
    CControlUI::SetEnabled(enabled);
    // A disabled option keeps its selected look.
    if (!IsEnabled()) m_uButtonState = m_bSelected ? UISTATE_SELECTED : 0;
}

void COptionUI::SetSelectedImage(const wchar_t* image)
{
    if (image) m_sSelectedImage = image;
    else m_sSelectedImage.Empty();
    Invalidate();
}

void COptionUI::SetSelectedHotImage(const wchar_t* image)
{
    if (image) m_sSelectedHotImage = image;
    else m_sSelectedHotImage.Empty();
    Invalidate();
}

void COptionUI::SetOptionForeImage(const wchar_t* image)
{
    if (image) m_sOptionForeImage = image;
    else m_sOptionForeImage.Empty();
    Invalidate();
}

void COptionUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    if (!value) value = L"";
    using namespace Attr;
    if (Is(name, L"group")) SetGroup(value);
    else if (Is(name, L"selected")) Selected(Bool(value));
    else if (Is(name, L"selectedimage")) SetSelectedImage(value);
    else if (Is(name, L"selectedhotimage")) SetSelectedHotImage(value);
    else if (Is(name, L"foreimage")) SetOptionForeImage(value);
    else if (Is(name, L"selectedbkcolor")) SetSelectedBkColor(Color(value));
    else if (Is(name, L"selectedtextcolor")) SetSelectedTextColor(Color(value));
    else CButtonUI::SetAttribute(name, value);
}

} // namespace SkinUI
