#pragma once
// Turns one skin document into a tree of controls for one paint manager, in
// two passes over the children of the document's root element: the
// window-level pass stores images, fonts, default attribute lists, the
// action script, style sheets and effects styles in the paint manager and
// applies the "Window" element's attributes; the control pass creates one
// control per remaining element through the control factory (or the
// caller's callback), builds its children first, attaches it to its parent
// and applies its default attribute list, styles and own attributes.
// The class's behaviour is spread over two source files:
//   DialogBuilder.cpp         loading, the control pass, Include
//   DialogBuilderWindow.cpp   the window-level pass
#include <windows.h>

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

class CDialogBuilder {
public:
    // Includes nest at most this deep; deeper ones are not built, so a skin
    // that includes itself (directly or through others) ends.
    static const int kMaxIncludeDepth = 8;
    // An Include's "source" is read into a buffer of this many characters.
    static const int kSourceBufferSize = 500;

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
    bool LoadResource(const wchar_t* id, const wchar_t* type, CPaintManagerUI* manager);
    void BuildInclude(CXmlNode& node, CControlUI* parent, CPaintManagerUI* manager);
    // Creates, builds, attaches and configures one control element. False
    // when the level must end (the parent takes no children).
    bool BuildControl(CXmlNode& node, CControlUI* parent, CPaintManagerUI* manager, CControlUI*& result);

    // DialogBuilderTree.cpp
    // A tree node below a node or a tree view. False when the level must
    // end (the parent is neither).
    bool BuildTreeNode(CXmlNode& node, CControlUI* parent, CPaintManagerUI* manager);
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

    CXmlDocument m_xml;
    IDialogBuilderCallback* m_pCallback;
    // Set when the document came from a program resource: the type it was
    // found under (a name, or a number kept as MAKEINTRESOURCE).
    bool m_bFromResource;
    CUIString m_sResourceType;
    LPCWSTR m_pResourceType;
    // How deep in Includes this builder's document lies.
    int m_nIncludeDepth;
};

} // namespace SkinUI
