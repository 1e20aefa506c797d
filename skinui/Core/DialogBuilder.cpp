// CDialogBuilder: loading a skin document, the control pass and Include.
#include "Core/DialogBuilder.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>

#include "Core/ControlRegistry.h"
#include "Core/ControlUI.h"
#include "Core/IContainerUI.h"
#include "Core/PaintManagerUI.h"
#include "Log.h"
#include "Utils/UIValueReader.h"

#define BUILDER_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)

namespace SkinUI {

namespace {

// Why a walk stopped at a limit, for a skin document cut short there.
CUIString CutShortBecause(TSkinWalkResult why)
{
    CUIString text;
    switch (why) {
    case WALK_TOO_MUCH_WORK:
        text.Format(L"it asks for more than %d controls", CDialogBuilder::kMaxWork);
        break;
    case WALK_TOO_MANY_INCLUDES:
        text.Format(L"it includes more than %d documents", CDialogBuilder::kMaxIncludes);
        break;
    case WALK_TOO_MANY_ELEMENTS:
        text.Format(L"its documents hold more than %u elements", static_cast<unsigned>(CDialogBuilder::kMaxElements));
        break;
    case WALK_TOO_MUCH_TEXT:
        text.Format(L"its documents hold more than %u characters", static_cast<unsigned>(CDialogBuilder::kMaxChars));
        break;
    default:
        text.Format(L"its elements nest deeper than %d levels", CDialogBuilder::kMaxDepth);
        break;
    }
    return text;
}

} // namespace

CUIString CDialogBuilder::DroppedBecause(TSkinWalkResult why)
{
    CUIString text;
    switch (why) {
    case WALK_TOO_MUCH_WORK:
        text.Format(L"with it the skin could ask for more than %d controls", kMaxWork);
        break;
    case WALK_TOO_MANY_INCLUDES:
        text.Format(L"with it the skin would include more than %d documents", kMaxIncludes);
        break;
    case WALK_TOO_MANY_ELEMENTS:
        text.Format(L"with it the skin's documents would hold more than %u elements",
                    static_cast<unsigned>(kMaxElements));
        break;
    case WALK_TOO_MUCH_TEXT:
        text.Format(L"with it the skin's documents would hold more than %u characters",
                    static_cast<unsigned>(kMaxChars));
        break;
    case WALK_TOO_DEEP:
        text.Format(L"with it the skin's elements could nest deeper than %d levels", kMaxDepth);
        break;
    default:
        text = L"the documents dropped before it read as much as a skin may already";
        break;
    }
    return text;
}

CDialogBuilder::CDialogBuilder()
    : m_xml(true), m_pCallback(nullptr), m_bFromResource(false), m_pResourceType(nullptr), m_pManager(nullptr),
      m_pResult(nullptr), m_pWalk(nullptr)
{
    CControlRegistry::RegisterBuilderClasses();
}

CDialogBuilder::~CDialogBuilder() { m_xml.Release(); }

CControlUI* CDialogBuilder::Create(const wchar_t* xml, const wchar_t* type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent)
{
    if (!xml) return nullptr;
    if (IS_INTRESOURCE(xml)) {
        m_sDocumentName.Format(L"#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(xml)));
        m_pCallback = callback;
        if (!LoadResource(xml, type, m_xml)) return nullptr;
        // Includes of this document are resources of the same type.
        m_bFromResource = true;
        if (IS_INTRESOURCE(type)) {
            m_pResourceType = type;
        } else {
            m_sResourceType = type;
            m_pResourceType = m_sResourceType.GetData();
        }
    } else if (xml[0] == L'<') {
        m_sDocumentName = L"(skin text)";
        if (!m_xml.Load(xml)) return nullptr;
    } else {
        m_sDocumentName = xml;
        if (!m_xml.LoadFromFile(xml)) return nullptr;
    }
    return BuildRoot(callback, manager, parent);
}

bool CDialogBuilder::LoadResource(const wchar_t* id, const wchar_t* type, CXmlDocument& doc)
{
    if (!type) return false;
    HMODULE module = CPaintManagerUI::GetResourceInstance();
    HRSRC resource = ::FindResourceW(module, id, type);
    if (!resource) return false;
    HGLOBAL loaded = ::LoadResource(module, resource);
    const DWORD size = ::SizeofResource(module, resource);
    const unsigned char* bytes = loaded ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
    return bytes && doc.LoadFromMem(bytes, size);
}

void CDialogBuilder::PrepareWindowLevel(CXmlNode& root, CPaintManagerUI* manager)
{
    if (!manager) return;
    BuildWindowLevel(root, manager);
    if (Is(root.GetName(), L"Window") && manager->GetPaintWindow()) ApplyWindowAttributes(root, manager);
    // With style sheets but none chosen, the first one becomes current;
    // the window tells its controls once it runs.
    if (manager->GetStyleSheetName().IsEmpty()) {
        const wchar_t* first = manager->GetStyleSheetNameAt(0);
        if (first) manager->SelectStyleSheet(first, true);
    }
}

CControlUI* CDialogBuilder::BuildRoot(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                      CControlUI* parent)
{
    m_pCallback = callback;
    CXmlNode root = m_xml.GetRoot();
    if (!root.IsValid()) return nullptr;
    // One walk counts the whole build: this document first, then the style
    // files its window-level pass reads, then its includes.
    CSkinElementWalk walk(*this);
    m_pWalk = &walk;
    walk.CountDocument(m_xml);
    PrepareWindowLevel(root, manager);
    CControlUI* built = Parse(&root, parent, manager);
    m_pWalk = nullptr;
    return built;
}

CUIString CDialogBuilder::DocumentName() const
{
    return m_sDocumentName.IsEmpty() ? CUIString(L"(skin text)") : m_sDocumentName;
}

CControlUI* CDialogBuilder::Parse(CXmlNode* root, CControlUI* parent, CPaintManagerUI* manager)
{
    if (!root) return nullptr;
    m_pManager = manager;
    m_pResult = nullptr;
    // Outside a build (a caller's own node) the walk counts on its own.
    CSkinElementWalk own(*this);
    CSkinElementWalk& walk = m_pWalk ? *m_pWalk : own;
    const TSkinWalkResult result = walk.Walk(*root, parent);
    CControlUI* built = m_pResult;
    m_pResult = nullptr;
    if (result != WALK_DONE && result != WALK_TOP_LEVEL_ENDED) {
        const CUIString included = walk.StoppedIn().empty()
                                       ? CUIString(L"the document itself")
                                       : CUIString(L"included document ") + walk.StoppedIn().c_str();
        BUILDER_LOG(LOG_ERROR, L"Skin %s cut short: %s (stopped in %s)", DocumentName().GetData(),
                    CutShortBecause(result).GetData(), included.GetData());
        // What came before the limit is built and attached: the window
        // comes up with it.
        return built;
    }
    if (result == WALK_TOP_LEVEL_ENDED) return nullptr;
    return built;
}

void CDialogBuilder::IncludeDropped(const wchar_t* source, TSkinWalkResult why)
{
    BUILDER_LOG(LOG_ERROR, L"Skin %s: included document %s dropped: %s", DocumentName().GetData(), source,
                DroppedBecause(why).GetData());
}

bool CDialogBuilder::IsWindowLevel(const wchar_t* name)
{
    return Is(name, L"Image") || Is(name, L"Font") || Is(name, L"Default") || Is(name, L"EffectsStyles") ||
           Is(name, L"Styles") || Is(name, L"ActionScript");
}

ISkinWalkSink::TStep CDialogBuilder::Open(CXmlNode& node, void* parentHandle, void*& built)
{
    CControlUI* parent = static_cast<CControlUI*>(parentHandle);
    const wchar_t* name = node.GetName();
    CControlUI* control = nullptr;
    TStep step = STEP_SKIPPED;
    if (parent && IsTreeNode(name)) {
        step = OpenTreeNode(node, parent, control);
    } else {
        // Any length: a name too long for the factory is simply unknown there.
        CUIString className(L"C");
        className += name;
        className += L"UI";
        control = CControlRegistry::Instance().Create(className);
        if (!control && m_pCallback) control = m_pCallback->CreateControl(name);
        // Unknown: passed over with its children.
        if (control) step = STEP_BUILT;
    }
    built = control;
    return step;
}

ISkinWalkSink::TStep CDialogBuilder::Close(CXmlNode& node, void* parentHandle, void* built, bool top)
{
    CControlUI* parent = static_cast<CControlUI*>(parentHandle);
    CControlUI* control = static_cast<CControlUI*>(built);
    const wchar_t* name = node.GetName();
    if (parent && IsTreeNode(name)) return CloseTreeNode(parent, control);

    if (parent && AddToTreeNode(parent, control)) {
        // A control inside a tree node lies in the node's own row layout.
    } else if (parent) {
        IContainerUI* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        if (!container) {
            // Nothing can hang below this parent: the level ends here, and
            // the control that has nowhere to go is not kept.
            CControlUI::Destroy(control);
            return STEP_END_LEVEL;
        }
        if (!container->Add(control)) {
            CControlUI::Destroy(control);
            return STEP_SKIPPED;
        }
    }

    CPaintManagerUI* manager = m_pManager;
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

    // The window binds the finished tree when it attaches it. Until then
    // the control is in none of the manager's tables (it joins none before
    // it is in the window's tree, CPaintManagerUI::IsInTree).
    if (manager) control->SetManager(nullptr, nullptr, false);
    if (top && !m_pResult) {
        m_pResult = control;
    } else if (!parent) {
        // Without a parent only the document's first control is handed
        // back; a later one, or one of an included document, would be lost.
        // It ends as any control does.
        CControlUI::Destroy(control);
    }
    return STEP_BUILT;
}

void CDialogBuilder::Abandon(CXmlNode& node, void* parentHandle, void* built)
{
    CControlUI* parent = static_cast<CControlUI*>(parentHandle);
    CControlUI* control = static_cast<CControlUI*>(built);
    // A tree node already in its parent node goes with that node.
    if (parent && IsTreeNode(node.GetName()) && IsAttachedTreeNode(parent, control)) return;
    CControlUI::Destroy(control);
}

bool CDialogBuilder::LoadInclude(const wchar_t* source, CXmlDocument& doc)
{
    if (m_bFromResource) {
        const WORD id = static_cast<WORD>(_wtoi(source) & 0xFFFF);
        return LoadResource(MAKEINTRESOURCEW(id), m_pResourceType, doc);
    }
    return source[0] == L'<' ? doc.Load(source) : doc.LoadFromFile(source);
}

void CDialogBuilder::IncludeLoaded(CXmlDocument& doc, bool again)
{
    // Its images, fonts, styles and window settings are in place from the
    // first time: a document included many times is not read again for
    // them.
    if (again) return;
    CXmlNode root = doc.GetRoot();
    PrepareWindowLevel(root, m_pManager);
}

} // namespace SkinUI
