// CDialogBuilder: the window-level pass. It stores what a skin declares
// once for the whole window in the paint manager: images, fonts, default
// attribute lists, the action script, style sheets and effects styles, and
// the "Window" element's own settings. Style files are documents of their
// own: each is parsed once for the builder, however often it is named, and
// counts once in the build's limits.
#include "Core/DialogBuilder.h"

#include "Core/ActionGroup.h"
#include "Core/PaintManagerUI.h"
#include "Log.h"
#include "Utils/UINameCompare.h"
#include "Utils/UIValueReader.h"

// A macro rather than a function, so that the file and line in the log are those of the call. The
// format string is the first of the variable arguments.
#define BUILDER_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)

namespace SkinUI {

namespace {


// The "name" and "value" attributes of a definition, in document order (a
// later duplicate wins); the name is null when missing, the value stays as
// given when missing.
const wchar_t* ReadNameAndValue(CXmlNode& node, const wchar_t*& value)
{
    // Starting from null lets callers tell a missing name from an empty one; they skip the
    // definition only when it is missing.
    const wchar_t* name = nullptr;
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
        const wchar_t* attribute = node.GetAttributeName(i);
        if (Is(attribute, L"name")) name = node.GetAttributeValue(i);
        else if (Is(attribute, L"value")) value = node.GetAttributeValue(i);
    }
    return name;
}

// An "interval" or "timer" of a property: its own positive value (a value
// that is not positive counts as 0), else the group's.
int PropertyTiming(CXmlNode& node, const wchar_t* attribute, int groupDefault)
{
    // Presence is tested apart from the value, because an explicit 0 must not fall back to the
    // group. With a group default of 30, a missing attribute gives 30, "50" gives 50, and both "0"
    // and "-5" give 0.
    if (!node.HasAttribute(attribute)) return groupDefault;
    const int value = ReadInt(node.GetAttributeValue(attribute));
    return value > 0 ? value : 0;
}

// An attribute that is present overrides the group in both directions, so a property can switch
// off a flag its group has on.
bool PropertyFlag(CXmlNode& node, const wchar_t* attribute, bool groupDefault)
{
    return node.HasAttribute(attribute) ? ReadBool(node.GetAttributeValue(attribute)) : groupDefault;
}

// The address of the group is handed to the manager with each property, so the caller must pass
// the manager's own record, as GetActionGroup returns it, and not a local copy.
void AddProperties(CXmlNode& groupNode, const tagTActionGroup& group, CPaintManagerUI* manager)
{
    for (CXmlNode node = groupNode.GetChild(); node.IsValid(); node = node.GetSibling()) {
        if (!Is(node.GetName(), L"Property")) continue;
        // All four attributes must be present, though they may be empty; a property lacking one is
        // passed over and the rest of the group is still added.
        if (!node.HasAttribute(L"name") || !node.HasAttribute(L"type") || !node.HasAttribute(L"startvalue") ||
            !node.HasAttribute(L"endvalue"))
            continue;
        const wchar_t* start = node.GetAttributeValue(L"startvalue");
        const wchar_t* end = node.GetAttributeValue(L"endvalue");
        // Nothing would move.
        if (Is(start, end)) continue;
        // Interval and timer are both int, and the three flags after them are all bool, so the
        // compiler would not notice a swapped pair. The order is interval, timer, reverse, loop,
        // autostart.
        manager->AddProperty(&group, node.GetAttributeValue(L"name"), node.GetAttributeValue(L"type"), start, end,
                             PropertyTiming(node, L"interval", group.nDefaultInterval),
                             PropertyTiming(node, L"timer", group.nDefaultTimer),
                             PropertyFlag(node, L"reverse", group.bDefaultReverse),
                             PropertyFlag(node, L"loop", group.bDefaultLoop),
                             PropertyFlag(node, L"autostart", group.bDefaultAutoStart));
    }
}

} // namespace

// Only direct children of the root are looked at, in document order, so definitions reach the
// manager in the order the skin writes them. Elements with other names are passed over here. A new
// kind of element that names style files must also be added to WindowLevelCost, or its files would
// be missing from the cost worked out there.
void CDialogBuilder::BuildWindowLevel(CXmlNode& root, CPaintManagerUI* manager)
{
    for (CXmlNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* name = node.GetName();
        if (Is(name, L"Image")) AddImage(node, manager);
        else if (Is(name, L"Font")) AddFont(node, manager);
        else if (Is(name, L"Default")) AddDefault(node, manager);
        else if (Is(name, L"ActionScript")) AddActionScript(node, manager);
        else if (Is(name, L"Styles")) AddStyles(node, manager);
        else if (Is(name, L"EffectsStyles")) AddEffectsStyles(node, manager);
    }
}

// The attributes are collected first and used after the loop, so their order in the element does
// not matter. Without a restype the type is passed as null, and without a mask the mask is 0.
void CDialogBuilder::AddImage(CXmlNode& node, CPaintManagerUI* manager)
{
    const wchar_t* name = nullptr;
    const wchar_t* type = nullptr;
    DWORD mask = 0;
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
        const wchar_t* attribute = node.GetAttributeName(i);
        const wchar_t* value = node.GetAttributeValue(i);
        if (Is(attribute, L"name")) name = value;
        else if (Is(attribute, L"restype")) type = value;
        else if (Is(attribute, L"mask")) mask = ReadColor(value);
    }
    if (name) manager->AddImage(name, type, mask);
}

// Only the face name is required; a font without a size gets 12. For example, name "Arial", size
// "14" and index "2" lead to AddFontAt(2, "Arial", 14, false, false, false), while the same
// element without an index goes to AddFont.
void CDialogBuilder::AddFont(CXmlNode& node, CPaintManagerUI* manager)
{
    const wchar_t* face = nullptr;
    int size = 12;
    int index = -1;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool isDefault = false;
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
        const wchar_t* attribute = node.GetAttributeName(i);
        const wchar_t* value = node.GetAttributeValue(i);
        if (Is(attribute, L"name")) face = value;
        else if (Is(attribute, L"size")) size = ReadInt(value);
        else if (Is(attribute, L"bold")) bold = ReadBool(value);
        else if (Is(attribute, L"underline")) underline = ReadBool(value);
        else if (Is(attribute, L"italic")) italic = ReadBool(value);
        else if (Is(attribute, L"default")) isDefault = ReadBool(value);
        else if (Is(attribute, L"index")) index = ReadInt(value);
    }
    if (!face) return;
    // -1 marks a missing index, so an element that writes -1 itself is also treated as having
    // none.
    if (index == -1)
        manager->AddFont(face, size, bold, underline, italic);
    else
        manager->AddFontAt(index, face, size, bold, underline, italic);
    // The default font is set from the same values in addition to the entry just added, whether or
    // not that entry has an index.
    if (isDefault) manager->SetDefaultFont(face, size, bold, underline, italic);
}

void CDialogBuilder::AddDefault(CXmlNode& node, CPaintManagerUI* manager)
{
    // Starting from an empty text rather than null means that a definition with a name but no
    // value still hands the manager a valid string.
    const wchar_t* value = L"";
    const wchar_t* name = ReadNameAndValue(node, value);
    if (name) manager->SetDefaultAttributes(name, value);
}

// Each group is registered first and its properties are added to the registered record afterwards,
// since AddProperties needs the group's address and its default timings and flags. A group lacking
// its name, message type or message value is passed over together with its properties.
void CDialogBuilder::AddActionScript(CXmlNode& script, CPaintManagerUI* manager)
{
    for (CXmlNode node = script.GetChild(); node.IsValid(); node = node.GetSibling()) {
        if (!Is(node.GetName(), L"AGroup")) continue;
        if (!node.HasAttribute(L"name") || !node.HasAttribute(L"msgtype") || !node.HasAttribute(L"msgvalue"))
            continue;
        const wchar_t* name = node.GetAttributeValue(L"name");
        const wchar_t* type = node.GetAttributeValue(L"msgtype");
        const wchar_t* value = node.GetAttributeValue(L"msgvalue");
        // The defaults are optional and are read without a presence test, unlike the three
        // attributes above. They serve as the fallback for each property that does not set its own
        // value.
        const int interval = ReadInt(node.GetAttributeValue(L"defaultinterval"));
        const int timer = ReadInt(node.GetAttributeValue(L"defaulttimer"));
        const bool autoStart = ReadBool(node.GetAttributeValue(L"defaultautostart"));
        const bool loop = ReadBool(node.GetAttributeValue(L"defaultloop"));
        const bool reverse = ReadBool(node.GetAttributeValue(L"defaultreverse"));
        bool added = false;
        // A notify group keeps its message value as text, while an event group needs it as a
        // number. Any other type leaves added false, so neither the group nor its properties are
        // stored.
        if (Is(type, L"notify"))
            added = manager->AddActionNotify(name, value, interval, timer, reverse, loop, autoStart);
        else if (Is(type, L"event"))
            added = manager->AddActionEvent(name, ReadInt(value), interval, timer, reverse, loop, autoStart);
        // The lookup is made only after a successful add; otherwise the properties of a refused
        // group could end up in an earlier group of the same name.
        const tagTActionGroup* group = added ? manager->GetActionGroup(name) : nullptr;
        if (group) AddProperties(node, *group, manager);
    }
}

// Attributes take effect as they are met, not after the loop, so their order matters: inherit and
// stylefile use the sheet name read so far. With name "dark" before inherit "base" the call is
// InheritStyleSheet("base", "dark"); with the two swapped, the sheet name is still empty at that
// point.
void CDialogBuilder::AddStyles(CXmlNode& node, CPaintManagerUI* manager)
{
    CUIString sheet;
    bool makeCurrent = false;
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
        const wchar_t* attribute = node.GetAttributeName(i);
        const wchar_t* value = node.GetAttributeValue(i);
        if (Is(attribute, L"name")) {
            sheet = value;
        } else if (Is(attribute, L"default")) {
            makeCurrent = ReadBool(value);
        } else if (Is(attribute, L"inherit")) {
            manager->InheritStyleSheet(value, sheet);
        } else if (Is(attribute, L"stylefile")) {
            CXmlDocument* doc = StyleFile(value);
            // A style file that did not load or was dropped is left out; the remaining attributes
            // and the element's own styles still apply.
            if (!doc) continue;
            // The root is kept in a named variable because AddStyleEntries takes a non-const
            // reference, which cannot bind to a temporary.
            CXmlNode fileRoot = doc->GetRoot();
            AddStyleEntries(fileRoot, sheet, manager);
        }
    }
    // The element's own styles are added after those of its style files, so for the same style and
    // attribute the inline entry is the later call.
    AddStyleEntries(node, sheet, manager);
    // The sheet is selected last, once its entries are stored, and only if it has a name.
    if (makeCurrent && !sheet.IsEmpty()) manager->SelectStyleSheet(sheet, false);
}

// Each attribute except stylename becomes one entry of the style. A Style with stylename "btn",
// width "80" and height "20" makes two AddStyle calls, one for width and one for height, both for
// "btn" in the given sheet.
void CDialogBuilder::AddStyleEntries(CXmlNode& parent, const wchar_t* sheet, CPaintManagerUI* manager)
{
    for (CXmlNode node = parent.GetChild(); node.IsValid(); node = node.GetSibling()) {
        if (!Is(node.GetName(), L"Style")) continue;
        const wchar_t* style = node.GetAttributeValue(L"stylename");
        // This covers a missing stylename as well as an empty one, and relies on GetAttributeValue
        // giving a readable string, not null, for an attribute that is not there.
        if (style[0] == L'\0') continue;
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            const wchar_t* attribute = node.GetAttributeName(i);
            if (!Is(attribute, L"stylename")) manager->AddStyle(style, attribute, node.GetAttributeValue(i), sheet);
        }
    }
}

// Effects styles belong to no sheet, so stylefile is the only attribute read here and attribute
// order matters only between several files. As in AddStyles, the files' entries go in before the
// element's own.
void CDialogBuilder::AddEffectsStyles(CXmlNode& node, CPaintManagerUI* manager)
{
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
        if (!Is(node.GetAttributeName(i), L"stylefile")) continue;
        CXmlDocument* doc = StyleFile(node.GetAttributeValue(i));
        if (!doc) continue;
        CXmlNode fileRoot = doc->GetRoot();
        AddEffectsStyleEntries(fileRoot, manager);
    }
    AddEffectsStyleEntries(node, manager);
}

void CDialogBuilder::AddEffectsStyleEntries(CXmlNode& parent, CPaintManagerUI* manager)
{
    for (CXmlNode node = parent.GetChild(); node.IsValid(); node = node.GetSibling()) {
        if (!Is(node.GetName(), L"EffectsStyle")) continue;
        const wchar_t* value = L"";
        const wchar_t* name = ReadNameAndValue(node, value);
        if (name) manager->AddEffectsStyle(name, value);
    }
}

// The key is the name exactly as the skin writes it, so two spellings of one file are parsed and
// kept separately. The map owns the document; the pointer returned stays valid when other files
// are added, since the map holds it through a unique_ptr.
CXmlDocument* CDialogBuilder::ParsedStyleFile(const wchar_t* name)
{
    auto found = m_styleFiles.find(name);
    // A stored null is a hit too, so a file that failed once is not tried again.
    if (found != m_styleFiles.end()) return found->second.get();
    // XML text when it starts with "<", else a file of the resource folder
    // or zip. One that does not load is remembered so, too.
    std::unique_ptr<CXmlDocument> doc(new CXmlDocument(true));
    if (!(name[0] == L'<' ? doc->Load(name) : doc->LoadFromFile(name))) doc.reset();
    // The pointer is taken before the move, which leaves doc empty.
    CXmlDocument* parsed = doc.get();
    m_styleFiles[name] = std::move(doc);
    return parsed;
}

// Parsing and counting are kept apart: ParsedStyleFile may already have read the file for
// WindowLevelCost without charging it, so the charge is made here, on the first real use.
CXmlDocument* CDialogBuilder::StyleFile(const wchar_t* name)
{
    // Once dropped, a name stays dropped: later uses neither charge it again nor repeat the log
    // line.
    if (m_droppedStyleFiles.count(name)) return nullptr;
    CXmlDocument* doc = ParsedStyleFile(name);
    // Three cases need no charge: the file did not load (doc is null), no build is in progress, or
    // the file was counted before.
    if (!doc || !m_pWalk || m_countedStyleFiles.count(name)) return doc;
    const TSkinWalkResult charged = m_pWalk->ChargeDocument(*doc);
    if (charged != WALK_DONE) {
        // Only the name is marked; the parsed document stays in the map, and the check at the top
        // keeps it from being used.
        m_droppedStyleFiles.insert(name);
        BUILDER_LOG(LOG_ERROR, L"Skin %s: style file %s dropped: %s", DocumentName().GetData(), name,
                    DroppedBecause(charged).GetData());
        return nullptr;
    }
    // Marked only after the charge succeeded, so that a file is never taken as counted when it was
    // not.
    m_countedStyleFiles.insert(name);
    return doc;
}

// An estimate made in advance: it adds to the totals passed in, without resetting them, and
// charges nothing to the walk. It does parse the files, which StyleFile then finds ready. If a
// document names one file twice, with 40 elements and 900 characters, and another that is already
// counted, the totals grow by 40 and 900.
void CDialogBuilder::WindowLevelCost(CXmlDocument& doc, uint64_t& elements, uint64_t& chars)
{
    // The style files its window-level pass would read and count.
    std::set<std::wstring> named;
    for (CXmlNode node = doc.GetRoot().GetChild(); node.IsValid(); node = node.GetSibling()) {
        if (!Is(node.GetName(), L"Styles") && !Is(node.GetName(), L"EffectsStyles")) continue;
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            if (!Is(node.GetAttributeName(i), L"stylefile")) continue;
            const wchar_t* name = node.GetAttributeValue(i);
            // These are the names StyleFile would not charge again: counted earlier, dropped
            // earlier, or already seen in this document. The insert comes last and does two jobs,
            // recording a new name and reporting a repeated one.
            if (m_countedStyleFiles.count(name) || m_droppedStyleFiles.count(name) || !named.insert(name).second)
                continue;
            const CXmlDocument* file = ParsedStyleFile(name);
            // A file that does not load costs nothing, just as StyleFile returns before charging
            // it.
            if (!file) continue;
            elements += file->GetElementCount();
            chars += file->GetLength();
        }
    }
}

// Each attribute is passed to the manager by itself, in document order, and unknown names are
// ignored. A setting the root does not mention is not touched, so the manager keeps the value it
// has.
void CDialogBuilder::ApplyWindowAttributes(CXmlNode& root, CPaintManagerUI* manager)
{
    for (int i = 0; i < root.GetAttributeCount(); ++i) {
        const wchar_t* name = root.GetAttributeName(i);
        const wchar_t* value = root.GetAttributeValue(i);
        // Shared by the branches below and filled anew in each; those that read two numbers must
        // use only the first two places.
        long n[4];
        if (Is(name, L"size")) {
            ReadNumbers(value, n, 2);
            manager->SetInitSize(n[0], n[1]);
        } else if (Is(name, L"sizebox")) {
            ReadNumbers(value, n, 4);
            // The numbers are taken in RECT order: 4, 5, 6, 7 become left 4, top 5, right 6 and
            // bottom 7. The caption below is read the same way.
            manager->SetSizeBox(RECT{n[0], n[1], n[2], n[3]});
        } else if (Is(name, L"caption")) {
            ReadNumbers(value, n, 4);
            manager->SetCaptionRect(RECT{n[0], n[1], n[2], n[3]});
        } else if (Is(name, L"roundcorner")) {
            ReadNumbers(value, n, 2);
            manager->SetRoundCorner(n[0], n[1]);
        } else if (Is(name, L"mininfo")) {
            ReadNumbers(value, n, 2);
            manager->SetMinInfo(n[0], n[1]);
        } else if (Is(name, L"maxinfo")) {
            ReadNumbers(value, n, 2);
            manager->SetMaxInfo(n[0], n[1]);
        } else if (Is(name, L"showdirty")) {
            manager->SetShowUpdateRect(ReadBool(value));
        } else if (Is(name, L"alpha")) {
            // The number is handed on as read; no range is applied here.
            manager->SetTransparent(ReadInt(value));
        } else if (Is(name, L"bktrans")) {
            manager->SetBackgroundTransparent(ReadBool(value));
        } else if (Is(name, L"disabledfontcolor")) {
            manager->SetDefaultDisabledColor(ReadColor(value));
        } else if (Is(name, L"defaultfontcolor")) {
            manager->SetDefaultFontColor(ReadColor(value));
        } else if (Is(name, L"linkfontcolor")) {
            manager->SetDefaultLinkFontColor(ReadColor(value));
        } else if (Is(name, L"linkhoverfontcolor")) {
            manager->SetDefaultLinkHoverFontColor(ReadColor(value));
        } else if (Is(name, L"selectedcolor")) {
            manager->SetDefaultSelectedBkColor(ReadColor(value));
        }
    }
}

} // namespace SkinUI
