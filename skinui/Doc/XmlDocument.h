#pragma once
// The skin parser: a whole XML document becomes a flat table of elements
// whose names, attribute names, values and contents all point into one
// wide copy of the text, which the parser cuts into NUL-terminated pieces
// as it goes. No DOM, namespaces, DTD or CDATA; attribute values are in
// double quotes. The five predefined entities are decoded.
#include <cstddef>
#include <cstdint>

#include "Doc/XmlNode.h"

namespace SkinUI {

class CXmlDocument {
public:
    // The largest skin file (folder or zip entry) that is read.
    static const uint32_t kMaxFileSize = 4194304;

    explicit CXmlDocument(bool preserveWhitespace = true);
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Each load first drops what the document held; on failure the
    // document is empty and the error message and location say why.
    bool Load(const wchar_t* xml);
    // UTF-8, with or without a byte-order mark; `encoding` is not consulted.
    bool LoadFromMem(const unsigned char* data, size_t size, int encoding = 0);
    // The named file of the resource folder, or entry of the resource zip
    // (CResourceSettings); `encoding` is not consulted.
    bool LoadFromFile(const wchar_t* name, int encoding = 0);
    void Release();

    // The node of the first element, or an invalid node.
    CXmlNode GetRoot();
    // What the loaded document holds: characters of text, and elements.
    size_t GetLength() const { return m_length; }
    uint32_t GetElementCount() const { return m_count; }

    const wchar_t* GetLastErrorMessage() const { return m_errorMessage; }
    const wchar_t* GetLastErrorLocation() const { return m_errorLocation; }
    bool IsPreserveWhitespace() const { return m_preserveWhitespace; }
    void SetPreserveWhitespace(bool preserve) { m_preserveWhitespace = preserve; }

private:
    friend class CXmlNode;

    // One element; offsets count characters from the start of the text.
    struct XmlElement {
        uint32_t name;
        uint32_t child;
        uint32_t next;
        uint32_t parent;
        uint32_t data;
    };

    // XmlDocumentParse.cpp
    bool Parse();
    // At the character after an element's name.
    bool ParseAttributes(wchar_t*& p);
    // At the "</" of element `element`: checks its end tag and steps over it.
    bool ParseEndTag(wchar_t*& p, uint32_t element);
    // Reads content or a value in place up to `stop` (or the end of the
    // text), decoding entities and filling what the decoding freed with
    // blanks; p is left on the stop character. Returns the end of what was
    // written.
    wchar_t* ParseData(wchar_t*& p, wchar_t stop);
    bool AddElement(uint32_t parent, uint32_t previous, wchar_t* name, uint32_t* index);
    bool Failed(const wchar_t* message, const wchar_t* location);

    // XmlDocument.cpp
    bool LoadFailed(const wchar_t* message);

    wchar_t* m_text;
    size_t m_length;
    XmlElement* m_elements;
    uint32_t m_count;
    uint32_t m_capacity;
    wchar_t m_errorMessage[100];
    wchar_t m_errorLocation[50];
    bool m_preserveWhitespace;
};

} // namespace SkinUI
