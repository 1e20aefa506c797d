// CDialogBuilder: loading a skin document, the control pass and Include.
#include "Core/DialogBuilder.h"

#include <stdlib.h>

#include "Core/ControlRegistry.h"
#include "Core/ControlUI.h"
#include "Core/IContainerUI.h"
#include "Core/PaintManagerUI.h"
#include "Utils/UIValueReader.h"

namespace SkinUI {

namespace {

bool Is(const wchar_t* name, const wchar_t* candidate) { return wcscmp(name, candidate) == 0; }

// Elements of the window-level pass; the control pass passes over them.
bool IsWindowLevel(const wchar_t* name)
{
    return Is(name, L"Image") || Is(name, L"Font") || Is(name, L"Default") || Is(name, L"EffectsStyles") ||
           Is(name, L"Styles") || Is(name, L"ActionScript");
}

} // namespace

CDialogBuilder::CDialogBuilder()
    : m_xml(true), m_pCallback(nullptr), m_bFromResource(false), m_pResourceType(nullptr), m_nIncludeDepth(0)
{
    CControlRegistry::RegisterBuilderClasses();
}

CDialogBuilder::~CDialogBuilder() { m_xml.Release(); }

CControlUI* CDialogBuilder::Create(const wchar_t* xml, const wchar_t* type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent)
{
    if (!xml) return nullptr;
    if (IS_INTRESOURCE(xml)) {
        m_pCallback = callback;
        if (!LoadResource(xml, type, manager)) return nullptr;
    } else if (xml[0] == L'<') {
        if (!m_xml.Load(xml)) return nullptr;
    } else if (!m_xml.LoadFromFile(xml)) {
        return nullptr;
    }
    return BuildRoot(callback, manager, parent);
}

bool CDialogBuilder::LoadResource(const wchar_t* id, const wchar_t* type, CPaintManagerUI* manager)
{
    if (!type) return false;
    HMODULE module = CPaintManagerUI::GetResourceInstance();
    HRSRC resource = ::FindResourceW(module, id, type);
    if (!resource) return false;
    HGLOBAL loaded = ::LoadResource(module, resource);
    const DWORD size = ::SizeofResource(module, resource);
    const unsigned char* bytes = loaded ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
    if (!bytes || !m_xml.LoadFromMem(bytes, size)) return false;
    // Includes of this document are resources of the same type.
    m_bFromResource = true;
    if (IS_INTRESOURCE(type)) {
        m_pResourceType = type;
    } else {
        m_sResourceType = type;
        m_pResourceType = m_sResourceType.GetData();
    }
    return true;
}

CControlUI* CDialogBuilder::BuildRoot(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                      CControlUI* parent)
{
    m_pCallback = callback;
    CXmlNode root = m_xml.GetRoot();
    if (!root.IsValid()) return nullptr;
    if (manager) {
        BuildWindowLevel(root, manager);
        if (Is(root.GetName(), L"Window") && manager->GetPaintWindow()) ApplyWindowAttributes(root, manager);
        // With style sheets but none chosen, the first one becomes current;
        // the window tells its controls once it runs.
        if (manager->GetStyleSheetName().IsEmpty()) {
            const wchar_t* first = manager->GetStyleSheetNameAt(0);
            if (first) manager->SelectStyleSheet(first, true);
        }
    }
    return Parse(&root, parent, manager);
}

CControlUI* CDialogBuilder::Parse(CXmlNode* root, CControlUI* parent, CPaintManagerUI* manager)
{
    if (!root) return nullptr;
    CControlUI* result = nullptr;
    for (CXmlNode node = root->GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* name = node.GetName();
        if (IsWindowLevel(name)) continue;
        if (Is(name, L"Include")) {
            BuildInclude(node, parent, manager);
            continue;
        }
        if (parent && Is(name, L"TreeNode")) {
            if (!BuildTreeNode(node, parent, manager)) return nullptr;
            continue;
        }
        if (!BuildControl(node, parent, manager, result)) return nullptr;
    }
    return result;
}

bool CDialogBuilder::BuildControl(CXmlNode& node, CControlUI* parent, CPaintManagerUI* manager, CControlUI*& result)
{
    const wchar_t* name = node.GetName();
    // Any length: a name too long for the factory is simply unknown there.
    CUIString className(L"C");
    className += name;
    className += L"UI";
    CControlUI* control = CControlRegistry::Instance().Create(className);
    if (!control && m_pCallback) control = m_pCallback->CreateControl(name);
    if (!control) return true;

    // Children are built, attached and configured before their parent.
    if (node.GetChild().IsValid()) Parse(&node, control, manager);

    if (parent && AddToTreeNode(parent, control)) {
        // A control inside a tree node lies in the node's own row layout.
    } else if (parent) {
        IContainerUI* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        if (!container) {
            // Nothing can hang below this parent: the level ends here, and
            // the control that has nowhere to go is not kept.
            delete control;
            return false;
        }
        if (!container->Add(control)) {
            delete control;
            return true;
        }
    }

    if (manager) {
        control->SetManager(manager, nullptr, false);
        const wchar_t* defaults = manager->GetDefaultAttributes(name);
        if (defaults) control->ApplyAttributeList(defaults);
    }

    const int count = node.GetAttributeCount();
    if (count > 0) {
        control->ApplyStyle(name, nullptr);
        const wchar_t* ownName = node.GetAttributeValue(L"name");
        if (ownName[0] != L'\0') control->ApplyStyle(ownName, nullptr);
        if (node.HasAttribute(L"style")) control->ApplyStyle(node.GetAttributeValue(L"style"), manager);
    }
    for (int i = 0; i < count; ++i) {
        const wchar_t* attribute = node.GetAttributeName(i);
        if (!Is(attribute, L"style")) control->SetAttribute(attribute, node.GetAttributeValue(i));
    }

    // The window binds the finished tree when it attaches it.
    if (manager) control->SetManager(nullptr, nullptr, false);
    if (!result) {
        result = control;
    } else if (!parent) {
        // Without a parent only the first control is handed back; a later
        // one would be lost.
        delete control;
    }
    return true;
}

void CDialogBuilder::BuildInclude(CXmlNode& node, CControlUI* parent, CPaintManagerUI* manager)
{
    if (node.GetAttributeCount() == 0) return;
    const int count = node.HasAttribute(L"count") ? ReadInt(node.GetAttributeValue(L"count")) : 1;
    wchar_t source[kSourceBufferSize] = {0};
    if (!node.GetAttributeValue(L"source", source, kSourceBufferSize) || count <= 0) return;
    // A skin that includes itself, directly or through others, stops here.
    if (m_nIncludeDepth >= kMaxIncludeDepth) return;

    for (int i = 0; i < count; ++i) {
        CDialogBuilder inner;
        inner.m_nIncludeDepth = m_nIncludeDepth + 1;
        CControlUI* built = nullptr;
        if (m_bFromResource) {
            const WORD id = static_cast<WORD>(_wtoi(source) & 0xFFFF);
            built = inner.Create(MAKEINTRESOURCEW(id), m_pResourceType, m_pCallback, manager, parent);
        } else {
            built = inner.Create(source, nullptr, m_pCallback, manager, parent);
        }
        // An included document's controls hang below the parent; without
        // one they have nowhere to go.
        if (!parent) delete built;
    }
}

} // namespace SkinUI
