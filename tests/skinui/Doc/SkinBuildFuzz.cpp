// libFuzzer target: the control pass's element walk over skin documents,
// with the includes among them. The input is documents separated by 0
// bytes; the first is the skin, and an Include's source "N" names the N-th
// (counting on from the first); a source starting with "<" is the document
// itself. Controls are stand-ins that own their children, so ASan sees any
// control the walk loses, frees twice or touches after it was handed back:
//   elements named Skip...  are unknown (passed over with their children)
//   elements named Leaf...  take no children (a child ends the level)
//   elements named End...   end their level at once
#include "Doc/SkinElementWalk.h"

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include <memory>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

struct TControl {
    std::wstring name;
    std::vector<std::unique_ptr<TControl>> children;
};

bool Starts(const wchar_t* name, const wchar_t* prefix) { return wcsncmp(name, prefix, wcslen(prefix)) == 0; }

class CFuzzSink : public ISkinWalkSink {
public:
    explicit CFuzzSink(const std::vector<std::string>& documents) : m_documents(documents) {}
    ~CFuzzSink() { delete m_result; }

    bool IsWindowLevel(const wchar_t* name) override { return wcscmp(name, L"Font") == 0; }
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
    bool LoadInclude(const wchar_t* source, CXmlDocument& doc) override
    {
        if (source[0] == L'<') return doc.Load(source);
        if (m_documents.empty()) return false;
        const size_t index = wcstoul(source, nullptr, 10) % m_documents.size();
        const std::string& text = m_documents[index];
        return doc.LoadFromMem(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    // As the builder's window-level pass: every element of the root level,
    // once for each source.
    void IncludeLoaded(CXmlDocument& doc, bool again) override
    {
        if (again) return;
        for (CXmlNode node = doc.GetRoot().GetChild(); node.IsValid(); node = node.GetSibling())
            m_windowLevel += node.GetAttributeCount();
    }

private:
    const std::vector<std::string>& m_documents;
    TControl* m_result = nullptr;
    size_t m_windowLevel = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> documents(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) documents.emplace_back();
        else documents.back() += static_cast<char>(data[i]);
    }
    CXmlDocument skin(true);
    const std::string& first = documents[0];
    if (!skin.LoadFromMem(reinterpret_cast<const unsigned char*>(first.data()), first.size())) return 0;
    CXmlNode root = skin.GetRoot();
    if (!root.IsValid()) return 0;
    CFuzzSink sink(documents);
    CSkinElementWalk walk(sink);
    walk.Walk(root, nullptr, &skin);
    return 0;
}
