#pragma once
// The element walk of a skin's control pass, without recursion: an explicit
// stack of levels (the children of one element, or the root level of an
// included document), so the nesting a skin chooses never reaches the
// machine stack. It also bounds the work a skin can ask for: at most
// kMaxWork controls built, at most kMaxIncludes documents included (each
// repetition of an Include's "count" is one), at most kMaxElements elements
// and kMaxChars characters in all the documents read (the walked one, every
// repetition of every included one, and the style files their window-level
// passes read: each is parsed, and its window-level elements visited,
// before a control of it is built), and at most kMaxDepth levels deep, an
// included document counting as a level.
// An included document is parsed once per source for the whole walk, and
// counted each time it is included. An Include is counted before any of
// it is built, by a walk of its own that builds nothing (every element
// counts as a control it could build): when it would pass a limit, the
// Include is dropped as a whole, the sink is told, and the walk goes on
// after it with what is left. Only where the walked document itself passes
// a limit does the walk stop and say why; what was built before stays:
// every element still open is closed, innermost first, except the one
// whose opening passed the limit, which is handed back to the sink. The
// counting of dropped Includes is bounded too: once what they read passes
// kDroppedReads times the limits, later Includes are dropped unread.
// What a control is, and how one is built, attached and configured, is the
// sink's; the walk only orders the calls. Portable (no Win32), so it runs
// natively in its tests and its fuzz target.
#include <stdint.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Doc/XmlDocument.h"

namespace SkinUI {

enum TSkinWalkResult {
    WALK_DONE,
    // The root level of the walked document ended early.
    WALK_TOP_LEVEL_ENDED,
    WALK_TOO_MUCH_WORK,
    WALK_TOO_MANY_INCLUDES,
    WALK_TOO_DEEP,
    WALK_TOO_MANY_ELEMENTS,
    WALK_TOO_MUCH_TEXT,
    // Includes dropped before read as much as a skin may: the next one is
    // dropped unread.
    WALK_TOO_MUCH_DROPPED,
};

class ISkinWalkSink {
public:
    enum TStep {
        // Built: its children follow with it as their parent.
        STEP_BUILT,
        // Passed over with its children; the level goes on.
        STEP_SKIPPED,
        // The level ends here (its remaining elements are passed over).
        STEP_END_LEVEL,
    };

    // Element names of the window-level pass: the control pass passes over
    // them.
    virtual bool IsWindowLevel(const wchar_t* name) = 0;
    // An element of the control pass below `parent` (null at the top level
    // of a walk without one); `built` receives what was built.
    virtual TStep Open(CXmlNode& node, void* parent, void*& built) = 0;
    // After the children of what Open built: attaching and configuring it.
    // `top` when it lies in the root level of the walked document itself.
    // STEP_BUILT and STEP_SKIPPED both let the level go on.
    virtual TStep Close(CXmlNode& node, void* parent, void* built, bool top) = 0;
    // The element whose opening passed a limit, built but not wanted:
    // Close never comes for it.
    virtual void Abandon(CXmlNode& node, void* parent, void* built) = 0;
    // The document an Include names, loaded into `doc`; false when missing
    // or broken (that repetition of the Include builds nothing).
    virtual bool LoadInclude(const wchar_t* source, CXmlDocument& doc) = 0;
    // An included document before its controls: its window-level pass,
    // which is needed once for each source. `again` when the same source
    // was loaded before in this walk (a repetition, or another Include of
    // it).
    virtual void IncludeLoaded(CXmlDocument& doc, bool again) = 0;
    // What the window-level pass of `doc` would read besides it (style
    // files not counted yet): their elements and characters are added.
    virtual void WindowLevelCost(CXmlDocument& doc, uint64_t& elements, uint64_t& chars) = 0;
    // An Include of `source` dropped as a whole, because of `why`.
    virtual void IncludeDropped(const wchar_t* source, TSkinWalkResult why) = 0;

protected:
    ~ISkinWalkSink() = default;
};

class CSkinElementWalk {
public:
    // Controls built, and documents included, over a whole walk.
    static const int kMaxWork = 10000;
    static const int kMaxIncludes = 1000;
    // Elements and characters of all the documents read in one walk.
    static const uint64_t kMaxElements = 100000;
    static const uint64_t kMaxChars = 8 * 1024 * 1024;
    // Levels open at once, an Include's document counting as one.
    static const int kMaxDepth = 256;
    // Includes nest at most this deep; deeper ones are not built, so a skin
    // that includes itself (directly or through others) ends.
    static const int kMaxIncludeDepth = 8;
    // An Include's "source" is read into this many characters at most.
    static const int kSourceBufferSize = 500;
    // How many times the limits the counting of dropped Includes may read.
    static const int kDroppedReads = 4;

    typedef TSkinWalkResult TResult;

    explicit CSkinElementWalk(ISkinWalkSink& sink);
    ~CSkinElementWalk();
    CSkinElementWalk(const CSkinElementWalk&) = delete;
    CSkinElementWalk& operator=(const CSkinElementWalk&) = delete;

    // Walks the children of `root` (of a document that outlives the walk)
    // below `parent`. The document's own elements and text count when it
    // is given; a walk is made once.
    TResult Walk(CXmlNode& root, void* parent, const CXmlDocument* document = nullptr);

    // A document read besides the walk (the walked one, before it starts,
    // or a style file): CountDocument counts it, false when that passes a
    // limit; ChargeDocument counts it only when it fits in what is left
    // (WALK_DONE), else counts nothing and answers the limit it would pass.
    bool CountDocument(const CXmlDocument& document);
    TResult ChargeDocument(const CXmlDocument& document);

    // After a stop at a limit: the source of the innermost included
    // document the walk was in ("" when in the walked document itself).
    const std::wstring& StoppedIn() const { return m_stoppedIn; }
    // Controls built so far.
    int Work() const { return m_work; }

private:
    struct TLevel;
    struct TLimits {
        int work = kMaxWork;
        int includes = kMaxIncludes;
        uint64_t elements = kMaxElements;
        uint64_t chars = kMaxChars;
        int depth = kMaxDepth;
    };
    class CCountingSink;
    // The included documents by source (null for one that did not load),
    // shared with the walks that count Includes.
    typedef std::map<std::wstring, std::shared_ptr<CXmlDocument>> TDocuments;

    // A walk that builds nothing, to count an Include within `limits`.
    CSkinElementWalk(ISkinWalkSink& sink, const TLimits& limits);

    // One Include element met in a level: repeats its document, unless it
    // is dropped.
    void StartInclude(CXmlNode& include, TLevel& level);
    // Counts the Include at `include` in a walk of its own: WALK_DONE when
    // it fits in what is left, else the limit it would pass.
    TResult CountInclude(CXmlNode& include, const TLevel& level);
    bool PushIncludeRepeat();
    // Adds what a document, or what a window-level pass reads, holds.
    void AddCost(uint64_t elements, uint64_t chars);
    // The limit passed so far, or WALK_DONE.
    TResult PassedLimit() const;
    // Ends the walk at a limit; `dropInnermost` when the innermost open
    // element is the one that passed it.
    void Unwind(bool dropInnermost);

    ISkinWalkSink& m_sink;
    TLimits m_limits;
    // A walk that only counts an Include: it counts nested ones itself.
    bool m_counting;
    int m_startDepth;
    int m_startIncludeDepth;
    std::vector<std::unique_ptr<TLevel>> m_levels;
    int m_work;
    int m_includes;
    uint64_t m_elements;
    uint64_t m_chars;
    // What the Includes dropped so far read while they were counted.
    int m_droppedIncludes;
    uint64_t m_droppedElements;
    uint64_t m_droppedChars;
    std::set<std::wstring> m_loadedSources;
    std::shared_ptr<TDocuments> m_documents;
    std::wstring m_stoppedIn;
};

} // namespace SkinUI
