// CXmlDocument: the in-place parser. It walks the text once, cutting it
// into NUL-terminated names, values and contents and recording elements in
// the flat table. Nesting is followed through the table's parent links
// rather than by recursion, so deep documents cannot exhaust the stack.
#include "Doc/XmlDocument.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace SkinUI {

namespace {

const uint32_t kFirstCapacity = 500;

bool IsBlank(wchar_t c) { return c != 0 && static_cast<uint32_t>(c) <= 32; }

// Blanks are characters 1 to 32; the terminating NUL is never skipped.
void SkipBlanks(wchar_t*& p)
{
    while (IsBlank(*p)) ++p;
}

bool IsNameChar(wchar_t c)
{
    const uint32_t u = static_cast<uint32_t>(c);
    return c == L'_' || c == L':' || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
           (c >= L'0' && c <= L'9') || u >= 0x80;
}

// The position of `mark` at or after p, or null at the end of the text.
wchar_t* FindMark(wchar_t* p, const wchar_t* mark)
{
    for (; *p; ++p)
        if (p[0] == mark[0] && p[1] == mark[1]) return p;
    return nullptr;
}

struct Entity {
    const wchar_t* name;  // with its ";"
    size_t length;
    wchar_t ch;
};
const Entity kEntities[] = {
    {L"amp;", 4, L'&'}, {L"lt;", 3, L'<'}, {L"gt;", 3, L'>'}, {L"quot;", 5, L'"'}, {L"apos;", 5, L'\''},
};

} // namespace

bool CXmlDocument::Failed(const wchar_t* message, const wchar_t* location)
{
    const size_t kMessage = sizeof(m_errorMessage) / sizeof(m_errorMessage[0]) - 1;
    const size_t kLocation = sizeof(m_errorLocation) / sizeof(m_errorLocation[0]) - 1;
    std::wcsncpy(m_errorMessage, message, kMessage);
    m_errorMessage[kMessage] = L'\0';
    std::wcsncpy(m_errorLocation, location ? location : L"", kLocation);
    m_errorLocation[kLocation] = L'\0';
    return false;
}

bool CXmlDocument::AddElement(uint32_t parent, uint32_t previous, wchar_t* name, uint32_t* index)
{
    if (m_count == m_capacity) {
        const uint64_t grown = m_capacity ? m_capacity + m_capacity / 2 + 500ull : kFirstCapacity;
        if (grown > UINT32_MAX / sizeof(XmlElement)) return Failed(L"Out of memory", name);
        auto* table = static_cast<XmlElement*>(std::realloc(m_elements, grown * sizeof(XmlElement)));
        if (!table) return Failed(L"Out of memory", name);
        m_elements = table;
        m_capacity = static_cast<uint32_t>(grown);
    }
    const uint32_t at = m_count++;
    XmlElement& e = m_elements[at];
    e.name = static_cast<uint32_t>(name - m_text);
    e.child = 0;
    e.next = 0;
    e.parent = parent;
    e.data = 0;
    if (previous)
        m_elements[previous].next = at;
    else if (parent)
        m_elements[parent].child = at;
    *index = at;
    return true;
}

bool CXmlDocument::Parse()
{
    m_count = 0;
    m_errorMessage[0] = L'\0';
    m_errorLocation[0] = L'\0';
    uint32_t dummy = 0;
    if (!AddElement(0, 0, m_text, &dummy)) return false;

    wchar_t* p = m_text;
    uint32_t parent = 0;    // the element whose children are being read
    uint32_t previous = 0;  // the last element read at this level
    SkipBlanks(p);
    for (;;) {
        // The top level, or the root's children, may end with the text.
        if (*p == 0 && parent <= 1) return true;
        SkipBlanks(p);
        if (*p != L'<') return Failed(L"Expected start tag", p);
        if (p[1] == L'/') {
            // An end tag at the top level ends the document.
            if (parent == 0) return true;
            if (!ParseEndTag(p, parent)) return false;
            previous = parent;
            parent = m_elements[parent].parent;
            SkipBlanks(p);
            continue;
        }
        *p++ = L'\0';
        SkipBlanks(p);
        if (*p == L'!' || *p == L'?') {
            // Comments and declarations are skipped unread.
            wchar_t* end = FindMark(p, *p == L'!' ? L"->" : L"?>");
            if (!end) return Failed(L"Expected start-tag closing", p);
            p = end + 2;
            SkipBlanks(p);
            continue;
        }

        uint32_t element = 0;
        if (!AddElement(parent, previous, p, &element)) return false;
        previous = element;
        while (IsNameChar(*p)) ++p;
        if (*p == 0) return Failed(L"Error parsing element name", p);
        if (!ParseAttributes(p)) return false;
        SkipBlanks(p);
        if (p[0] == L'/' && p[1] == L'>') {
            m_elements[element].data = static_cast<uint32_t>(p - m_text);
            *p = L'\0';
            p += 2;
            SkipBlanks(p);
            continue;
        }
        if (*p != L'>') return Failed(L"Expected start-tag closing", p);
        // The ">" ends the name when no attribute did; cut it now so the name
        // is whole even when the document ends inside this element.
        *p++ = L'\0';
        m_elements[element].data = static_cast<uint32_t>(p - m_text);
        ParseData(p, L'<');
        if (*p == 0 && parent <= 1) return true;
        if (*p != L'<') return Failed(L"Expected end-tag start", p);
        if (p[1] != L'/') {
            // Children follow: read the next level.
            parent = element;
            previous = 0;
            continue;
        }
        if (!ParseEndTag(p, element)) return false;
        SkipBlanks(p);
    }
}

bool CXmlDocument::ParseEndTag(wchar_t*& p, uint32_t element)
{
    // The "<" ends the element's content.
    *p = L'\0';
    p += 2;
    SkipBlanks(p);
    const wchar_t* name = m_text + m_elements[element].name;
    const size_t length = std::wcslen(name);
    if (std::wcsncmp(p, name, length) != 0) return Failed(L"Unmatched closing tag", p);
    p += length;
    SkipBlanks(p);
    if (*p != L'>') return Failed(L"Unmatched closing tag", p);
    ++p;
    return true;
}

bool CXmlDocument::ParseAttributes(wchar_t*& p)
{
    // "/" is left for the empty-element check; it becomes the name's end there.
    if (*p == L'>' || *p == L'/') return true;
    *p++ = L'\0';
    SkipBlanks(p);
    while (*p && *p != L'>' && *p != L'/') {
        while (IsNameChar(*p)) ++p;
        wchar_t* nameEnd = p;
        SkipBlanks(p);
        if (*p != L'=') return Failed(L"Error while parsing attributes", p);
        *p = L' ';
        *nameEnd = L'\0';
        ++p;
        SkipBlanks(p);
        if (*p != L'"') return Failed(L"Expected attribute value", p);
        ++p;
        wchar_t* end = ParseData(p, L'"');
        if (*p == 0) return Failed(L"Error while parsing attribute string", p);
        // The closing quote ends the value, unless decoding ended it sooner.
        *p = end == p ? L'\0' : L' ';
        ++p;
        SkipBlanks(p);
    }
    return true;
}

wchar_t* CXmlDocument::ParseData(wchar_t*& p, wchar_t stop)
{
    wchar_t* w = p;
    while (*p && *p != stop) {
        if (*p == L'&') {
            const Entity* hit = nullptr;
            for (const Entity& e : kEntities)
                if (std::wcsncmp(p + 1, e.name, e.length) == 0) hit = &e;
            if (hit) {
                *w++ = hit->ch;
                p += 1 + hit->length;
                continue;
            }
            *w++ = *p++;
            continue;
        }
        if (*p == L' ') {
            *w++ = *p++;
            if (!m_preserveWhitespace)
                while (IsBlank(*p) && *p != stop) ++p;
            continue;
        }
        *w++ = *p++;
    }
    wchar_t* end = w;
    for (wchar_t* q = w; q < p; ++q) *q = L' ';
    if (end < p) *end = L'\0';
    return end;
}

} // namespace SkinUI
