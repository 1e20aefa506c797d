#pragma once
// Controls the test skins use that the control factory does not know; a
// dialog builder gets them from the test's callback by their element names:
//   "Rec"          a container that logs what the builder does to it
//   "Refuse"       a container that takes no children
//   "ProbeButton"  a button-like control: a tab stop that sends "click"
//                  when the left button goes down and up on it, and logs
//                  the keys it receives
#include "Core/ContainerUI.h"
#include "Core/DialogBuilder.h"

#include <string>
#include <vector>

// Entries: "new#<n>", "attr#<n> <name>=<value>", "add#<n><-#<m>",
// "manager#<n> set" or "manager#<n> null", "deleted#<n>"; n counts the
// recording controls made since the log was cleared.
class CRecordUI : public SkinUI::CContainerUI {
public:
    static std::vector<std::wstring> log;
    static int made;
    static void ClearLog();

    CRecordUI();
    ~CRecordUI() override;
    const wchar_t* GetClass() const override { return L"RecordUI"; }
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool Add(SkinUI::CControlUI* control) override;
    void SetManager(SkinUI::CPaintManagerUI* manager, SkinUI::CControlUI* parent, bool init = true) override;
    std::wstring Id() const { return L"#" + std::to_wstring(m_serial); }

private:
    int m_serial;
};

class CRefuseUI : public CRecordUI {
public:
    bool Add(SkinUI::CControlUI* control) override;
};

class CProbeButtonUI : public SkinUI::CControlUI {
public:
    // Keys received, as virtual-key codes, by every probe button.
    static std::vector<WPARAM> keys;

    const wchar_t* GetClass() const override { return L"ButtonUI"; }
    UINT GetControlFlags() const override { return SkinUI::UIFLAG_TABSTOP; }
    void DoEvent(SkinUI::TControlEvent& event) override;

private:
    bool m_bPressed = false;
};

class CProbeCallback : public SkinUI::IDialogBuilderCallback {
public:
    SkinUI::CControlUI* CreateControl(const wchar_t* className) override;
    // Every bare element name the builder asked for.
    std::vector<std::wstring> asked;
};

// The tree below a control, as "Class(name)[children,...]", classes without
// their "UI" ending.
std::wstring DescribeTree(SkinUI::CControlUI* control);
