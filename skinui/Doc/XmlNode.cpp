/*
 * Reads one element out of a document's flat table. A node holds just the document pointer and an
 * element index, and turns stored offsets into pointers on request, so the strings it returns live
 * in the document's text and go when that is released. Attributes are not in the table: the first
 * request for one rescans the start tag, and the node keeps the offsets it found for later calls.
 */
#include "Doc/XmlNode.h"

#include <cwchar>

#include "Doc/XmlDocument.h"

namespace SkinUI {

CXmlNode::CXmlNode() : m_element(0), m_nAttributes(0), m_aAttributes(), m_pOwner(nullptr) {}

CXmlNode::CXmlNode(CXmlDocument* document, uint32_t element)
    : m_element(element), m_nAttributes(0), m_aAttributes(), m_pOwner(document)
{
}

// Does not check the owner; callers must have done so.
const wchar_t* CXmlNode::Text(uint32_t offset) const { return m_pOwner->m_text + offset; }

CXmlNode CXmlNode::GetChild() const
{
    if (!m_pOwner) return CXmlNode();
    const uint32_t child = m_pOwner->m_elements[m_element].child;
    // Link 0 is the document's placeholder element, so it serves as the end mark.
    return child ? CXmlNode(m_pOwner, child) : CXmlNode();
}

CXmlNode CXmlNode::GetSibling() const
{
    if (!m_pOwner) return CXmlNode();
    const uint32_t next = m_pOwner->m_elements[m_element].next;
    return next ? CXmlNode(m_pOwner, next) : CXmlNode();
}

const wchar_t* CXmlNode::GetName() const
{
    return m_pOwner ? Text(m_pOwner->m_elements[m_element].name) : nullptr;
}

const wchar_t* CXmlNode::GetValue() const
{
    // Content stops at the first child, whose "<" was overwritten with NUL: <a>hi<b/></a> gives
    // "hi".
    return m_pOwner ? Text(m_pOwner->m_elements[m_element].data) : nullptr;
}

// For <a x="1" y="2"> at offset 0, data is 15 and the pairs stored are 3,6 and 9,12.
void CXmlNode::MapAttributes()
{
    // Walks the cut-up start tag: name NUL, blanks, "\"", value NUL, ...
    // never past the element's data, which the tag's end precedes.
    const wchar_t* text = m_pOwner->m_text;
    const CXmlDocument::XmlElement& e = m_pOwner->m_elements[m_element];
    const uint32_t end = e.data;
    uint32_t at = e.name;
    while (at < end && text[at]) ++at;
    ++at;
    // Unlike the parser's version this also skips NUL, to cross the cuts and the padding left by
    // decoded entities. Only the bound on end stops it at the end of the text.
    auto skipBlanks = [&] {
        while (at < end && static_cast<uint32_t>(text[at]) <= 32) ++at;
    };
    while (m_nAttributes < kMaxAttributes && at < end) {
        skipBlanks();
        if (at >= end) break;
        const uint32_t name = at;
        while (at < end && text[at]) ++at;
        skipBlanks();
        if (at >= end || text[at] != L'"') break;
        ++at;
        m_aAttributes[m_nAttributes * 2] = name;
        m_aAttributes[m_nAttributes * 2 + 1] = at;
        ++m_nAttributes;
        while (at < end && text[at]) ++at;
    }
}

int CXmlNode::GetAttributeCount()
{
    if (!m_pOwner) return 0;
    // Zero also means "not mapped yet", so an element without attributes is simply scanned again.
    if (m_nAttributes == 0) MapAttributes();
    return m_nAttributes;
}

const wchar_t* CXmlNode::GetAttributeName(int index)
{
    if (index < 0 || index >= GetAttributeCount()) return nullptr;
    return Text(m_aAttributes[index * 2]);
}

const wchar_t* CXmlNode::GetAttributeValue(int index)
{
    if (index < 0 || index >= GetAttributeCount()) return nullptr;
    return Text(m_aAttributes[index * 2 + 1]);
}

const wchar_t* CXmlNode::GetAttributeValue(const wchar_t* name)
{
    if (!m_pOwner) return nullptr;
    if (!name) return L"";
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i)
        if (std::wcscmp(Text(m_aAttributes[i * 2]), name) == 0) return Text(m_aAttributes[i * 2 + 1]);
    // A missing attribute looks the same as an empty value here; HasAttribute tells them apart.
    return L"";
}

bool CXmlNode::GetAttributeValue(const wchar_t* name, wchar_t* buffer, size_t max)
{
    if (!HasAttribute(name)) return false;
    const wchar_t* value = GetAttributeValue(name);
    // Works as a mere presence test, and keeps max - 1 below from wrapping at 0. With max 4,
    // "hello" is cut to "hel".
    if (!buffer || max == 0) return true;
    size_t n = std::wcslen(value);
    if (n > max - 1) n = max - 1;
    std::wmemcpy(buffer, value, n);
    buffer[n] = L'\0';
    return true;
}

bool CXmlNode::HasAttribute(const wchar_t* name)
{
    if (!m_pOwner || !name) return false;
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i)
        if (std::wcscmp(Text(m_aAttributes[i * 2]), name) == 0) return true;
    return false;
}

} // namespace SkinUI
