#pragma once
// A small value object naming one element of a CXmlDocument. Valid only
// while its document stays loaded. Every operation on an invalid node
// answers null, 0, false or another invalid node.
#include <cstddef>
#include <cstdint>

namespace SkinUI {

class CXmlDocument;

class CXmlNode {
public:
    // At most this many attributes of an element are visible.
    static const int kMaxAttributes = 64;

    CXmlNode();
    CXmlNode(CXmlDocument* document, uint32_t element);

    bool IsValid() const { return m_pOwner != nullptr; }
    CXmlNode GetChild() const;
    CXmlNode GetSibling() const;
    const wchar_t* GetName() const;
    // The element's text content; empty for an empty-element tag.
    const wchar_t* GetValue() const;

    int GetAttributeCount();
    // By position, in document order.
    const wchar_t* GetAttributeName(int index);
    const wchar_t* GetAttributeValue(int index);
    // The value of the first attribute of that name (case-sensitive), or an
    // empty text when there is none.
    const wchar_t* GetAttributeValue(const wchar_t* name);
    // Copies the value into `buffer`, which holds `max` characters: at most
    // max - 1 of them and a terminator. False when there is no such
    // attribute.
    bool GetAttributeValue(const wchar_t* name, wchar_t* buffer, size_t max);
    bool HasAttribute(const wchar_t* name);

private:
    void MapAttributes();
    const wchar_t* Text(uint32_t offset) const;

    uint32_t m_element;
    int m_nAttributes;
    uint32_t m_aAttributes[kMaxAttributes * 2];  // name and value offsets
    CXmlDocument* m_pOwner;
};

} // namespace SkinUI
