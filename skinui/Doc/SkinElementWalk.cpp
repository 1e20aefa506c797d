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
    // The level holds `next` only (a counting walk's first level: the
    // Include being counted).
    bool only = false;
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
    // Includes this level lies inside, and whether the outermost of them
    // was counted already (its nested Includes need no counting then).
    int includeDepth = 0;
    bool counted = false;
    // An included document's root level: the document, its source and the
    // repetitions still to come.
    std::shared_ptr<CXmlDocument> document;
    std::wstring source;
    int repeatsLeft = 0;
};

// The sink of a walk that counts an Include: every element is a control
// that builds nothing, documents load as for the walk that counts, and a
// window-level pass adds what it would read.
class CSkinElementWalk::CCountingSink : public ISkinWalkSink {
public:
    explicit CCountingSink(ISkinWalkSink& real) : m_real(real), m_walk(nullptr) {}
    void Attach(CSkinElementWalk& walk) { m_walk = &walk; }

    bool IsWindowLevel(const wchar_t* name) override { return m_real.IsWindowLevel(name); }
    TStep Open(CXmlNode&, void*, void*& built) override
    {
        built = nullptr;
        return STEP_BUILT;
    }
    TStep Close(CXmlNode&, void*, void*, bool) override { return STEP_BUILT; }
    void Abandon(CXmlNode&, void*, void*) override {}
    bool LoadInclude(const wchar_t* source, CXmlDocument& doc) override { return m_real.LoadInclude(source, doc); }
    void IncludeLoaded(CXmlDocument& doc, bool again) override
    {
        if (again) return;
        uint64_t elements = 0, chars = 0;
        m_real.WindowLevelCost(doc, elements, chars);
        m_walk->AddCost(elements, chars);
    }
    void WindowLevelCost(CXmlDocument&, uint64_t&, uint64_t&) override {}
    void IncludeDropped(const wchar_t*, TSkinWalkResult) override {}

private:
    ISkinWalkSink& m_real;
    CSkinElementWalk* m_walk;
};

CSkinElementWalk::CSkinElementWalk(ISkinWalkSink& sink) : CSkinElementWalk(sink, TLimits()) {}

CSkinElementWalk::CSkinElementWalk(ISkinWalkSink& sink, const TLimits& limits)
    : m_sink(sink), m_limits(limits), m_counting(false), m_startDepth(0), m_startIncludeDepth(0), m_work(0),
      m_includes(0), m_elements(0), m_chars(0), m_droppedIncludes(0), m_droppedElements(0), m_droppedChars(0),
      m_documents(std::make_shared<TDocuments>())
{
}

CSkinElementWalk::~CSkinElementWalk() = default;

CSkinElementWalk::TResult CSkinElementWalk::Walk(CXmlNode& root, void* parent, const CXmlDocument* document)
{
    m_levels.clear();
    m_stoppedIn.clear();
    if (document) CountDocument(*document);
    if (PassedLimit() != WALK_DONE) return PassedLimit();
    std::unique_ptr<TLevel> first(new TLevel);
    first->parent = parent;
    if (m_counting) {
        // The Include being counted, alone, at the depth it lies at.
        first->next = root;
        first->only = true;
        first->includeDepth = m_startIncludeDepth;
        first->counted = true;
    } else {
        first->next = root.GetChild();
        first->top = true;
    }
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
        level.next = level.only ? CXmlNode() : node.GetSibling();
        const wchar_t* name = node.GetName();
        if (m_sink.IsWindowLevel(name)) continue;
        if (wcscmp(name, L"Include") == 0) {
            StartInclude(node, level);
            const TResult limit = PassedLimit();
            if (limit != WALK_DONE) {
                Unwind(false);
                return limit;
            }
            if (m_startDepth + static_cast<int>(m_levels.size()) - 1 > m_limits.depth) {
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
        children->counted = level.counted;
        m_levels.push_back(std::move(children));
        if (m_work > m_limits.work) {
            Unwind(true);
            return WALK_TOO_MUCH_WORK;
        }
        if (m_startDepth + static_cast<int>(m_levels.size()) - 1 > m_limits.depth) {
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
    if (!level.counted) {
        // The whole Include is counted before any of it is built.
        const bool droppedEnough = m_droppedIncludes > kDroppedReads * m_limits.includes ||
                                   m_droppedElements > kDroppedReads * m_limits.elements ||
                                   m_droppedChars > kDroppedReads * m_limits.chars;
        const TResult why = droppedEnough ? WALK_TOO_MUCH_DROPPED : CountInclude(include, level);
        if (why != WALK_DONE) {
            m_sink.IncludeDropped(source, why);
            return;
        }
    }
    std::unique_ptr<TLevel> included(new TLevel);
    included->parent = level.parent;
    included->includeDepth = level.includeDepth + 1;
    included->counted = true;
    included->source = source;
    included->repeatsLeft = count;
    m_levels.push_back(std::move(included));
    if (!PushIncludeRepeat()) m_levels.pop_back();
}

CSkinElementWalk::TResult CSkinElementWalk::CountInclude(CXmlNode& include, const TLevel& level)
{
    TLimits left;
    left.work = m_limits.work - m_work;
    left.includes = m_limits.includes - m_includes;
    left.elements = m_limits.elements - m_elements;
    left.chars = m_limits.chars - m_chars;
    left.depth = m_limits.depth;
    CCountingSink sink(m_sink);
    CSkinElementWalk counting(sink, left);
    sink.Attach(counting);
    counting.m_counting = true;
    counting.m_startDepth = m_startDepth + static_cast<int>(m_levels.size()) - 1;
    counting.m_startIncludeDepth = level.includeDepth;
    counting.m_loadedSources = m_loadedSources;
    counting.m_documents = m_documents;
    const TResult result = counting.Walk(include, nullptr);
    if (result != WALK_DONE) {
        m_droppedIncludes += counting.m_includes;
        m_droppedElements += counting.m_elements;
        m_droppedChars += counting.m_chars;
    }
    return result;
}

// Loads the next repetition of the included document on top of the stack;
// false when none is left (or none loads).
bool CSkinElementWalk::PushIncludeRepeat()
{
    TLevel& level = *m_levels.back();
    while (level.repeatsLeft > 0) {
        --level.repeatsLeft;
        // Each document counts, loaded or not: a skin can ask for many.
        if (++m_includes > m_limits.includes) {
            m_stoppedIn = level.source;
            return false;
        }
        // Parsed the first time its source is included.
        auto cached = m_documents->find(level.source);
        if (cached == m_documents->end()) {
            std::shared_ptr<CXmlDocument> loaded = std::make_shared<CXmlDocument>(true);
            if (!m_sink.LoadInclude(level.source.c_str(), *loaded)) loaded.reset();
            cached = m_documents->emplace(level.source, std::move(loaded)).first;
        }
        std::shared_ptr<CXmlDocument> document = cached->second;
        if (!document) continue;
        if (!CountDocument(*document)) {
            m_stoppedIn = level.source;
            return false;
        }
        CXmlNode root = document->GetRoot();
        if (!root.IsValid()) continue;
        level.next = CXmlNode();
        level.document = std::move(document);
        const bool again = !m_loadedSources.insert(level.source).second;
        m_sink.IncludeLoaded(*level.document, again);
        if (PassedLimit() != WALK_DONE) {
            m_stoppedIn = level.source;
            return false;
        }
        level.next = level.document->GetRoot().GetChild();
        return true;
    }
    return false;
}

void CSkinElementWalk::AddCost(uint64_t elements, uint64_t chars)
{
    m_elements += elements;
    m_chars += chars;
}

bool CSkinElementWalk::CountDocument(const CXmlDocument& document)
{
    AddCost(document.GetElementCount(), document.GetLength());
    return PassedLimit() == WALK_DONE;
}

CSkinElementWalk::TResult CSkinElementWalk::ChargeDocument(const CXmlDocument& document)
{
    if (PassedLimit() != WALK_DONE) return PassedLimit();
    if (document.GetElementCount() > m_limits.elements - m_elements) return WALK_TOO_MANY_ELEMENTS;
    if (document.GetLength() > m_limits.chars - m_chars) return WALK_TOO_MUCH_TEXT;
    AddCost(document.GetElementCount(), document.GetLength());
    return WALK_DONE;
}

CSkinElementWalk::TResult CSkinElementWalk::PassedLimit() const
{
    if (m_includes > m_limits.includes) return WALK_TOO_MANY_INCLUDES;
    if (m_elements > m_limits.elements) return WALK_TOO_MANY_ELEMENTS;
    if (m_chars > m_limits.chars) return WALK_TOO_MUCH_TEXT;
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
