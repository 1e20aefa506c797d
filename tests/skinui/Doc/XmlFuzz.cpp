// libFuzzer target: the skin parser over arbitrary bytes, as UTF-8 and as
// wide text, with every node and attribute of what it accepts read back.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "Doc/XmlDocument.h"

using SkinUI::CXmlDocument;
using SkinUI::CXmlNode;

namespace {

void Walk(CXmlDocument& doc)
{
    // Depth first with a stack of our own: deep documents are valid input.
    std::vector<CXmlNode> pending;
    if (doc.GetRoot().IsValid()) pending.push_back(doc.GetRoot());
    size_t total = 0;
    wchar_t buffer[8];
    while (!pending.empty()) {
        CXmlNode node = pending.back();
        pending.pop_back();
        total += std::wcslen(node.GetName()) + std::wcslen(node.GetValue());
        const int n = node.GetAttributeCount();
        for (int i = 0; i < n; ++i) {
            total += std::wcslen(node.GetAttributeName(i)) + std::wcslen(node.GetAttributeValue(i));
            node.GetAttributeValue(node.GetAttributeName(i), buffer, sizeof buffer / sizeof buffer[0]);
        }
        total += std::wcslen(node.GetAttributeValue(L"name"));
        if (node.GetSibling().IsValid()) pending.push_back(node.GetSibling());
        if (node.GetChild().IsValid()) pending.push_back(node.GetChild());
    }
    (void)total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CXmlDocument doc(size > 0 && (data[0] & 1));
    if (doc.LoadFromMem(data, size)) Walk(doc);
    // The same bytes as wide characters, two at a time.
    std::wstring wide;
    for (size_t i = 0; i + 1 < size; i += 2) wide.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    if (doc.Load(wide.c_str())) Walk(doc);
    return 0;
}
