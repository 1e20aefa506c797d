// libFuzzer target: a skin build as the dialog builder makes it, natively:
// the window-level pass of each document (style files parsed once per name
// and counted in the build's limits, images decoded by the real decoder
// within their budget and cached by name as the paint manager caches them,
// fonts shared by identity as its font table shares them) and the control
// pass's element walk, with the includes among them and those it drops.
// The input is documents separated by 0 bytes; the first is the skin, and
// a "source" or "stylefile" "N" names the N-th (counting on from the
// first), an image "name" "N" every byte from the N-th on, zeros and all;
// a source or style file starting with "<" is the document itself. Controls are
// stand-ins that own their children, so ASan sees any control the walk
// loses, frees twice or touches after it was handed back:
//   elements named Skip...  are unknown (passed over with their children)
//   elements named Leaf...  take no children (a child ends the level)
//   elements named End...   end their level at once
#include "Doc/SkinElementWalk.h"
#include "Image/StbImageDecode.h"

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace SkinUI;

namespace {

struct TControl {
    std::wstring name;
    std::vector<std::unique_ptr<TControl>> children;
};

bool Starts(const wchar_t* name, const wchar_t* prefix) { return wcsncmp(name, prefix, wcslen(prefix)) == 0; }
bool Is(const wchar_t* name, const wchar_t* other) { return wcscmp(name, other) == 0; }

struct TInput {
    std::vector<std::string> documents;
    // Where each document starts in the input, and the input.
    std::vector<size_t> starts;
    const uint8_t* data;
    size_t size;
};

class CFuzzSink : public ISkinWalkSink {
public:
    explicit CFuzzSink(const TInput& input) : m_input(input), m_documents(input.documents) {}
    ~CFuzzSink() { delete m_result; }
    void Attach(CSkinElementWalk& walk) { m_walk = &walk; }

    // The builder's window-level pass of one document.
    void WindowLevel(CXmlDocument& doc)
    {
        for (CXmlNode node = doc.GetRoot().GetChild(); node.IsValid(); node = node.GetSibling()) {
            const wchar_t* name = node.GetName();
            if (Is(name, L"Image")) AddImage(node.GetAttributeValue(L"name"));
            else if (Is(name, L"Font")) AddFont(node);
            else if (Is(name, L"Styles") || Is(name, L"EffectsStyles")) AddStyles(node);
        }
    }

    bool IsWindowLevel(const wchar_t* name) override
    {
        return Is(name, L"Image") || Is(name, L"Font") || Is(name, L"Default") || Is(name, L"Styles") ||
               Is(name, L"EffectsStyles") || Is(name, L"ActionScript");
    }
    TStep Open(CXmlNode& node, void*, void*& built) override
    {
        const wchar_t* name = node.GetName();
        if (Starts(name, L"Skip")) return STEP_SKIPPED;
        if (Starts(name, L"End")) return STEP_END_LEVEL;
        TControl* control = new TControl;
        control->name = name;
        built = control;
        return STEP_BUILT;
    }
    TStep Close(CXmlNode&, void* parent, void* built, bool top) override
    {
        TControl* control = static_cast<TControl*>(built);
        TControl* owner = static_cast<TControl*>(parent);
        if (!owner) {
            if (top && !m_result) m_result = control;
            else delete control;
            return STEP_BUILT;
        }
        if (Starts(owner->name.c_str(), L"Leaf")) {
            delete control;
            return STEP_END_LEVEL;
        }
        owner->children.emplace_back(control);
        return STEP_BUILT;
    }
    void Abandon(CXmlNode&, void*, void* built) override { delete static_cast<TControl*>(built); }
    bool LoadInclude(const wchar_t* source, CXmlDocument& doc) override { return Load(source, doc); }
    void IncludeLoaded(CXmlDocument& doc, bool again) override
    {
        if (!again) WindowLevel(doc);
    }
    void WindowLevelCost(CXmlDocument& doc, uint64_t& elements, uint64_t& chars) override
    {
        std::set<std::wstring> named;
        for (CXmlNode node = doc.GetRoot().GetChild(); node.IsValid(); node = node.GetSibling()) {
            if (!Is(node.GetName(), L"Styles") && !Is(node.GetName(), L"EffectsStyles")) continue;
            const std::wstring file = node.GetAttributeValue(L"stylefile");
            if (file.empty() || m_countedStyles.count(file) || m_droppedStyles.count(file) || !named.insert(file).second)
                continue;
            if (const CXmlDocument* parsed = ParsedStyleFile(file)) {
                elements += parsed->GetElementCount();
                chars += parsed->GetLength();
            }
        }
    }
    void IncludeDropped(const wchar_t*, TSkinWalkResult) override { ++m_dropped; }

private:
    bool Load(const wchar_t* source, CXmlDocument& doc)
    {
        if (source[0] == L'<') return doc.Load(source);
        const std::string* text = Document(source);
        return text && doc.LoadFromMem(reinterpret_cast<const unsigned char*>(text->data()), text->size());
    }
    size_t Index(const wchar_t* number) const { return wcstoul(number, nullptr, 10) % m_documents.size(); }
    const std::string* Document(const wchar_t* number) const { return &m_documents[Index(number)]; }

    // A name registered already keeps its image and is not decoded again;
    // one that does not decode is not cached, so it is tried again.
    void AddImage(const wchar_t* name)
    {
        if (!name[0] || m_images.count(name)) return;
        const size_t start = m_input.starts[Index(name)];
        CDecodedImage image;
        if (image.Decode(m_input.data + start, m_input.size - start) != DECODE_OK) return;
        // What the bitmap is made of: every pixel read.
        const size_t size = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()) * 4;
        unsigned sum = 0;
        for (size_t i = 0; i < size; i += 4096) sum += image.Pixels()[i];
        m_images[name] = sum + image.Pixels()[size - 1];
    }

    // Records of the same font share one handle; the handle goes with the
    // last record that holds it.
    void AddFont(CXmlNode& node)
    {
        const std::wstring face = node.GetAttributeValue(L"name");
        if (face.empty()) return;
        const auto key = std::make_tuple(face.substr(0, 31), wcstol(node.GetAttributeValue(L"size"), nullptr, 10),
                                         Is(node.GetAttributeValue(L"bold"), L"true"),
                                         Is(node.GetAttributeValue(L"italic"), L"true"));
        auto found = m_fonts.find(key);
        std::shared_ptr<int> handle = found != m_fonts.end() ? found->second.lock() : nullptr;
        if (!handle) {
            handle = std::make_shared<int>(static_cast<int>(m_records.size()));
            m_fonts[key] = handle;
        }
        const long index = node.HasAttribute(L"index") ? wcstol(node.GetAttributeValue(L"index"), nullptr, 10) : -1;
        if (index >= 0 && index <= 511) {
            if (m_records.size() <= static_cast<size_t>(index)) m_records.resize(index + 1);
            m_records[index] = handle;
        } else if (index == -1) {
            m_records.push_back(handle);
        }
    }

    CXmlDocument* ParsedStyleFile(const std::wstring& name)
    {
        auto found = m_styles.find(name);
        if (found != m_styles.end()) return found->second.get();
        std::unique_ptr<CXmlDocument> doc(new CXmlDocument(true));
        if (!Load(name.c_str(), *doc)) doc.reset();
        CXmlDocument* parsed = doc.get();
        m_styles[name] = std::move(doc);
        return parsed;
    }

    // A style file is parsed once and counted once; one that would pass a
    // limit is dropped.
    void AddStyles(CXmlNode& node)
    {
        const std::wstring file = node.GetAttributeValue(L"stylefile");
        if (file.empty() || m_droppedStyles.count(file)) return;
        CXmlDocument* parsed = ParsedStyleFile(file);
        if (!parsed) return;
        if (!m_countedStyles.count(file)) {
            if (m_walk->ChargeDocument(*parsed) != WALK_DONE) {
                m_droppedStyles.insert(file);
                return;
            }
            m_countedStyles.insert(file);
        }
        for (CXmlNode style = parsed->GetRoot().GetChild(); style.IsValid(); style = style.GetSibling())
            m_styleAttributes += style.GetAttributeCount();
    }

    const TInput& m_input;
    const std::vector<std::string>& m_documents;
    CSkinElementWalk* m_walk = nullptr;
    TControl* m_result = nullptr;
    std::map<std::wstring, unsigned> m_images;
    std::map<std::tuple<std::wstring, long, bool, bool>, std::weak_ptr<int>> m_fonts;
    std::vector<std::shared_ptr<int>> m_records;
    std::map<std::wstring, std::unique_ptr<CXmlDocument>> m_styles;
    std::set<std::wstring> m_countedStyles;
    std::set<std::wstring> m_droppedStyles;
    size_t m_styleAttributes = 0;
    int m_dropped = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TInput input;
    input.data = data;
    input.size = size;
    input.documents.emplace_back();
    input.starts.push_back(0);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            input.documents.emplace_back();
            input.starts.push_back(i + 1);
        } else {
            input.documents.back() += static_cast<char>(data[i]);
        }
    }
    CXmlDocument skin(true);
    const std::string& first = input.documents[0];
    if (!skin.LoadFromMem(reinterpret_cast<const unsigned char*>(first.data()), first.size())) return 0;
    CXmlNode root = skin.GetRoot();
    if (!root.IsValid()) return 0;
    CFuzzSink sink(input);
    CSkinElementWalk walk(sink);
    sink.Attach(walk);
    // As the builder: the skin counts first, then its window-level pass.
    walk.CountDocument(skin);
    sink.WindowLevel(skin);
    walk.Walk(root, nullptr);
    return 0;
}
