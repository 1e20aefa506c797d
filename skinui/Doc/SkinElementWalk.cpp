// CSkinElementWalk: the control pass's elements in document order, with
// an explicit stack.
#include "Doc/SkinElementWalk.h"

#include <stdlib.h>
#include <wchar.h>

namespace SkinUI {

// The children of one element, or the root level of one included document
// (repeated for the Include's "count").
struct CSkinElementWalk::TLevel {
    // The next element of this level to visit.
    CXmlNode next;
    // The parent of this level's elements.
    void* parent = nullptr;
    // The element whose children these are, while it is open (not for an
    // included document's root level); `owner` is what Open built for it
    // and `ownerParent` its own parent.
    CXmlNode element;
    bool hasElement = false;
    void* ownerParent = nullptr;
    bool ownerTop = false;
    // In the walked document's root level.
    bool top = false;
    // Includes this level lies inside.
    int includeDepth = 0;
    // An included document's root level: the document, its source and the
    // repetitions still to come.
    std::unique_ptr<CXmlDocument> document;
    std::wstring source;
    int repeatsLeft = 0;
};

CSkinElementWalk::CSkinElementWalk(ISkinWalkSink& sink)
    : m_sink(sink), m_work(0), m_includes(0), m_elements(0), m_chars(0)
{
}

CSkinElementWalk::~CSkinElementWalk() = default;

CSkinElementWalk::TResult CSkinElementWalk::Walk(CXmlNode& root, void* parent, const CXmlDocument* document)
{
    m_levels.clear();
    m_work = 0;
    m_includes = 0;
    m_elements = 0;
    m_chars = 0;
    m_loadedSources.clear();
    m_stoppedIn.clear();
    if (document && !CountDocument(*document)) return PassedLimit();
    std::unique_ptr<TLevel> first(new TLevel);
    first->next = root.GetChild();
    first->parent = parent;
    first->top = true;
    m_levels.push_back(std::move(first));
    bool topEnded = false;

    while (!m_levels.empty()) {
        TLevel& level = *m_levels.back();
        if (!level.next.IsValid()) {
            // The level is done: an included document may come again, an
            // element's children are finished and it closes.
            if (level.document) {
                if (PushIncludeRepeat()) continue;
                const TResult limit = PassedLimit();
                if (limit != WALK_DONE) {
                    Unwind(false);
                    return limit;
                }
                m_levels.pop_back();
                continue;
            }
            std::unique_ptr<TLevel> done = std::move(m_levels.back());
            m_levels.pop_back();
            if (!done->hasElement) continue;
            if (m_sink.Close(done->element, done->ownerParent, done->parent, done->ownerTop) ==
                ISkinWalkSink::STEP_END_LEVEL) {
                TLevel& outer = *m_levels.back();
                outer.next = CXmlNode();
                if (outer.top) topEnded = true;
            }
            continue;
        }

        CXmlNode node = level.next;
        level.next = node.GetSibling();
        const wchar_t* name = node.GetName();
        if (m_sink.IsWindowLevel(name)) continue;
        if (wcscmp(name, L"Include") == 0) {
            StartInclude(node, level);
            const TResult limit = PassedLimit();
            if (limit != WALK_DONE) {
                Unwind(false);
                return limit;
            }
            if (static_cast<int>(m_levels.size()) - 1 > kMaxDepth) {
                Unwind(false);
                return WALK_TOO_DEEP;
            }
            continue;
        }

        void* built = nullptr;
        const ISkinWalkSink::TStep step = m_sink.Open(node, level.parent, built);
        if (step == ISkinWalkSink::STEP_END_LEVEL) {
            level.next = CXmlNode();
            if (level.top) topEnded = true;
            continue;
        }
        if (step == ISkinWalkSink::STEP_SKIPPED) continue;
        ++m_work;
        std::unique_ptr<TLevel> children(new TLevel);
        children->next = node.GetChild();
        children->parent = built;
        children->element = node;
        children->hasElement = true;
        children->ownerParent = level.parent;
        children->ownerTop = level.top;
        children->includeDepth = level.includeDepth;
        m_levels.push_back(std::move(children));
        if (m_work > kMaxWork) {
            Unwind(true);
            return WALK_TOO_MUCH_WORK;
        }
        if (static_cast<int>(m_levels.size()) - 1 > kMaxDepth) {
            Unwind(true);
            return WALK_TOO_DEEP;
        }
    }
    return topEnded ? WALK_TOP_LEVEL_ENDED : WALK_DONE;
}

void CSkinElementWalk::StartInclude(CXmlNode& include, TLevel& level)
{
    if (include.GetAttributeCount() == 0) return;
    const int count = include.HasAttribute(L"count")
                          ? static_cast<int>(wcstol(include.GetAttributeValue(L"count"), nullptr, 10))
                          : 1;
    wchar_t source[kSourceBufferSize] = {0};
    if (!include.GetAttributeValue(L"source", source, kSourceBufferSize) || count <= 0) return;
    if (level.includeDepth >= kMaxIncludeDepth) return;
    std::unique_ptr<TLevel> included(new TLevel);
    included->parent = level.parent;
    included->includeDepth = level.includeDepth + 1;
    included->source = source;
    included->repeatsLeft = count;
    m_levels.push_back(std::move(included));
    if (!PushIncludeRepeat()) m_levels.pop_back();
}

// Loads the next repetition of the included document on top of the stack;
// false when none is left (or none loads).
bool CSkinElementWalk::PushIncludeRepeat()
{
    TLevel& level = *m_levels.back();
    while (level.repeatsLeft > 0) {
        --level.repeatsLeft;
        // Each document counts, loaded or not: a skin can ask for many.
        if (++m_includes > kMaxIncludes) {
            m_stoppedIn = level.source;
            return false;
        }
        std::unique_ptr<CXmlDocument> document(new CXmlDocument(true));
        if (!m_sink.LoadInclude(level.source.c_str(), *document)) continue;
        if (!CountDocument(*document)) {
            m_stoppedIn = level.source;
            return false;
        }
        CXmlNode root = document->GetRoot();
        if (!root.IsValid()) continue;
        level.next = CXmlNode();
        // The old document's nodes are gone with it: nothing refers to them
        // once its level has been walked.
        level.document = std::move(document);
        const bool again = !m_loadedSources.insert(level.source).second;
        m_sink.IncludeLoaded(*level.document, again);
        level.next = level.document->GetRoot().GetChild();
        return true;
    }
    return false;
}

bool CSkinElementWalk::CountDocument(const CXmlDocument& document)
{
    m_elements += document.GetElementCount();
    m_chars += document.GetLength();
    return PassedLimit() == WALK_DONE;
}

CSkinElementWalk::TResult CSkinElementWalk::PassedLimit() const
{
    if (m_includes > kMaxIncludes) return WALK_TOO_MANY_INCLUDES;
    if (m_elements > kMaxElements) return WALK_TOO_MANY_ELEMENTS;
    if (m_chars > kMaxChars) return WALK_TOO_MUCH_TEXT;
    return WALK_DONE;
}

void CSkinElementWalk::Unwind(bool dropInnermost)
{
    // Where the walk stopped, for the log: the innermost included document.
    if (m_stoppedIn.empty()) {
        for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
            if ((*it)->document || !(*it)->source.empty()) {
                m_stoppedIn = (*it)->source;
                break;
            }
    }
    // What was built before the limit stays: every open element closes as
    // if its children ended here, innermost first, so each is attached and
    // configured as usual. The element whose opening passed the limit is
    // not part of that.
    bool drop = dropInnermost;
    while (!m_levels.empty()) {
        std::unique_ptr<TLevel> level = std::move(m_levels.back());
        m_levels.pop_back();
        if (!level->hasElement) continue;
        if (drop) {
            m_sink.Abandon(level->element, level->ownerParent, level->parent);
            drop = false;
            continue;
        }
        // A parent that takes nothing more only ends its own level, which
        // ends here anyway.
        m_sink.Close(level->element, level->ownerParent, level->parent, level->ownerTop);
    }
}

} // namespace SkinUI
