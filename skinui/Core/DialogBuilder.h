#pragma once
// Turns one skin document into a tree of controls for one paint manager, in
// two passes over the children of the document's root element: the
// window-level pass stores images, fonts, default attribute lists, the
// action script, style sheets and effects styles in the paint manager and
// applies the "Window" element's attributes; the control pass creates one
// control per remaining element through the control factory (or the
// caller's callback), builds its children first, attaches it to its parent
// and applies its default attribute list, styles and own attributes.
// The control pass walks the elements with an explicit stack
// (CSkinElementWalk), which also bounds a skin's work and nesting, Includes
// counted, and the elements and text of all the documents it reads, style
// files included (each parsed once per name for the builder). An included
// document or style file that would pass a limit is dropped as a whole,
// with a log line naming it and why, and the build goes on after it; a
// skin document that itself passes a limit is cut short there, with a log
// line, and keeps what came before.
// The class's behaviour is spread over three source files:
//   DialogBuilder.cpp         loading, the control pass, Include
//   DialogBuilderTree.cpp     tree nodes
//   DialogBuilderWindow.cpp   the window-level pass
#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "Doc/SkinElementWalk.h"
#include "Doc/XmlDocument.h"
#include "Utils/UIString.h"

namespace SkinUI {

class CControlUI;
class CPaintManagerUI;

class IDialogBuilderCallback {
public:
    // A new control for an element the factory does not know (the bare
    // element name, such as "Button"), or null.
    virtual CControlUI* CreateControl(const wchar_t* className) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

class CDialogBuilder : private ISkinWalkSink {
public:
    // Includes nest at most this deep; deeper ones are not built, so a skin
    // that includes itself (directly or through others) ends.
    static const int kMaxIncludeDepth = CSkinElementWalk::kMaxIncludeDepth;
    // A skin builds at most this many controls, includes at most
    // kMaxIncludes documents, and nests at most kMaxDepth levels (an
    // included document is a level). An Include that would pass a limit
    // builds nothing; a skin document that passes one itself is cut short
    // there, with a log line: what came before it is built.
    static const int kMaxWork = CSkinElementWalk::kMaxWork;
    static const int kMaxIncludes = CSkinElementWalk::kMaxIncludes;
    static const int kMaxDepth = CSkinElementWalk::kMaxDepth;
    // The documents read for one skin (itself and every included one, each
    // time it is included, and each style file once) hold at most this
    // many elements and characters.
    static const uint64_t kMaxElements = CSkinElementWalk::kMaxElements;
    static const uint64_t kMaxChars = CSkinElementWalk::kMaxChars;

    CDialogBuilder();
    ~CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    // `xml` is a resource id (MAKEINTRESOURCEW, of resource type `type`),
    // XML text (it starts with "<") or a file name of the resource folder or
    // zip. Returns the first control built directly under the root, or null
    // when nothing could be loaded or built; the document's error message
    // then says why loading failed.
    CControlUI* Create(const wchar_t* xml, const wchar_t* type = nullptr, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Both passes over the document already loaded.
    CControlUI* BuildRoot(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent = nullptr);
    // The control pass over the children of `node`; the first control it
    // created, or null.
    CControlUI* Parse(CXmlNode* node, CControlUI* parent = nullptr, CPaintManagerUI* manager = nullptr);

    CXmlDocument* GetDocument() { return &m_xml; }

private:
    // DialogBuilder.cpp
    bool LoadResource(const wchar_t* id, const wchar_t* type, CXmlDocument& doc);
    // The window-level pass and the window's attributes of one document.
    void PrepareWindowLevel(CXmlNode& root, CPaintManagerUI* manager);
    // ISkinWalkSink: a control element is created on the way down, and
    // attached and configured once its children are.
    bool IsWindowLevel(const wchar_t* name) override;
    TStep Open(CXmlNode& node, void* parent, void*& built) override;
    TStep Close(CXmlNode& node, void* parent, void* built, bool top) override;
    void Abandon(CXmlNode& node, void* parent, void* built) override;
    bool LoadInclude(const wchar_t* source, CXmlDocument& doc) override;
    void IncludeLoaded(CXmlDocument& doc, bool again) override;
    void WindowLevelCost(CXmlDocument& doc, uint64_t& elements, uint64_t& chars) override;
    void IncludeDropped(const wchar_t* source, TSkinWalkResult why) override;
    // The document's name for the log, and why a document it reads was
    // dropped (the limit the skin would pass with it).
    CUIString DocumentName() const;
    static CUIString DroppedBecause(TSkinWalkResult why);

    // DialogBuilderTree.cpp
    // A tree node below a node or a tree view: created, attached to a
    // parent node and configured before its children; attached to a tree
    // view after them (the level ends when the parent is neither).
    TStep OpenTreeNode(CXmlNode& node, CControlUI* parent, CControlUI*& built);
    TStep CloseTreeNode(CControlUI* parent, CControlUI* treeNode);
    static bool IsTreeNode(const wchar_t* name);
    static bool IsAttachedTreeNode(CControlUI* parent, CControlUI* control);
    // A control written inside a tree node goes into the node's row layout;
    // false when the parent is no tree node.
    static bool AddToTreeNode(CControlUI* parent, CControlUI* control);

    // DialogBuilderWindow.cpp
    void BuildWindowLevel(CXmlNode& root, CPaintManagerUI* manager);
    void ApplyWindowAttributes(CXmlNode& root, CPaintManagerUI* manager);
    static void AddImage(CXmlNode& node, CPaintManagerUI* manager);
    static void AddFont(CXmlNode& node, CPaintManagerUI* manager);
    static void AddDefault(CXmlNode& node, CPaintManagerUI* manager);
    static void AddActionScript(CXmlNode& node, CPaintManagerUI* manager);
    void AddStyles(CXmlNode& node, CPaintManagerUI* manager);
    void AddEffectsStyles(CXmlNode& node, CPaintManagerUI* manager);
    static void AddStyleEntries(CXmlNode& parent, const wchar_t* sheet, CPaintManagerUI* manager);
    static void AddEffectsStyleEntries(CXmlNode& parent, CPaintManagerUI* manager);
    // A style file by its "stylefile" value, parsed the first time it is
    // named (null when it does not load).
    CXmlDocument* ParsedStyleFile(const wchar_t* name);
    // The same, counted in the build's limits the first time it is used;
    // null when it does not load or would pass a limit (then dropped, with
    // a log line).
    CXmlDocument* StyleFile(const wchar_t* name);

    CXmlDocument m_xml;
    IDialogBuilderCallback* m_pCallback;
    // Set when the document came from a program resource: the type it was
    // found under (a name, or a number kept as MAKEINTRESOURCE).
    bool m_bFromResource;
    CUIString m_sResourceType;
    LPCWSTR m_pResourceType;
    // The document's name for the log: its file, "#id" of a resource, or
    // "(skin text)".
    CUIString m_sDocumentName;
    // During the control pass: the paint manager, and the first control of
    // the document's root level.
    CPaintManagerUI* m_pManager;
    CControlUI* m_pResult;
    // The walk of the build in progress (null outside BuildRoot): the
    // document, its style files and its includes count in its limits.
    CSkinElementWalk* m_pWalk;
    // Style files by name: parsed once for the builder, counted once.
    std::map<std::wstring, std::unique_ptr<CXmlDocument>> m_styleFiles;
    std::set<std::wstring> m_countedStyleFiles;
    std::set<std::wstring> m_droppedStyleFiles;
};

} // namespace SkinUI
