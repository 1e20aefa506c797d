// CXmlDocument: lifecycle and the three ways of loading a document.
#include "Doc/XmlDocument.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Doc/ResourceSettings.h"
#include "Doc/SkinFile.h"
#include "Doc/UnZip.h"

namespace SkinUI {

CXmlDocument::CXmlDocument(bool preserveWhitespace)
    : m_text(nullptr), m_length(0), m_elements(nullptr), m_count(0), m_capacity(0), m_errorMessage(), m_errorLocation(),
      m_preserveWhitespace(preserveWhitespace)
{
}

CXmlDocument::~CXmlDocument() { Release(); }

// Leaves the error message and location alone, so a failed load can empty the document and still
// report why. The text came from new[] and the table grows through realloc in AddElement, hence
// the two ways of freeing. Nulling both makes a repeated call harmless.
void CXmlDocument::Release()
{
    delete[] m_text;
    m_text = nullptr;
    m_length = 0;
    std::free(m_elements);
    m_elements = nullptr;
    m_count = 0;
    m_capacity = 0;
}

bool CXmlDocument::LoadFailed(const wchar_t* message)
{
    Release();
    return Failed(message, L"");
}

// The text is copied because Parse cuts it up in place. xml must not point into this document's
// own text, which Release frees before the copy is made.
bool CXmlDocument::Load(const wchar_t* xml)
{
    Release();
    const size_t length = xml ? std::wcslen(xml) : 0;
    // Elements store 32-bit offsets into the text, so a longer text could not be addressed.
    if (length >= UINT32_MAX) return LoadFailed(L"File too large");
    m_text = new wchar_t[length + 1];
    if (length) std::wmemcpy(m_text, xml, length);
    m_text[length] = L'\0';
    m_length = length;
    if (Parse()) return true;
    Release();
    return false;
}

bool CXmlDocument::LoadFromMem(const unsigned char* data, size_t size, int)
{
    Release();
    if (!data) size = 0;
    // The mark is dropped before conversion, otherwise it would stand ahead of the first "<" and
    // Parse would reject it. Input of just these three bytes becomes an empty text, which Parse
    // accepts: the load succeeds and GetRoot gives an invalid node.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        data += 3;
        size -= 3;
    }
    // The converter takes its lengths as int, so the casts below must not overflow.
    if (size >= INT_MAX) return LoadFailed(L"File too large");
    // UTF-8 never takes fewer bytes than the characters it encodes.
    m_text = new wchar_t[size + 1];
    int n = 0;
    if (size) {
        n = CodePageToWide(CodePage::Utf8, false, reinterpret_cast<const char*>(data), static_cast<int>(size), m_text,
                           static_cast<int>(size));
    }
    m_text[n > 0 ? n : 0] = L'\0';
    m_length = n > 0 ? static_cast<size_t>(n) : 0;
    if (Parse()) return true;
    Release();
    return false;
}

bool CXmlDocument::LoadFromFile(const wchar_t* name, int encoding)
{
    Release();
    const std::wstring entry = name ? name : L"";
    std::vector<unsigned char> bytes;

    if (!CResourceSettings::UsesZip()) {
        const std::wstring path = CResourceSettings::GetPath() + entry;
        SkinFileHandle file = nullptr;
        if (!SkinFileOpenRead(path.c_str(), &file)) return LoadFailed(L"Error opening file");
        uint64_t size = 0;
        const bool sized = SkinFileSize(file, &size);
        const wchar_t* message = nullptr;
        // Failures are collected in message rather than returned at once, so that the file is
        // closed on every path.
        if (!sized) {
            message = L"Could not read file";
        } else if (size == 0) {
            message = L"File is empty";
        } else if (size > kMaxFileSize) {
            // This limit also keeps the casts of size to 32 bits below lossless.
            message = L"File too large";
        } else {
            bytes.resize(static_cast<size_t>(size));
            uint32_t done = 0;
            if (!SkinFileRead(file, bytes.data(), static_cast<uint32_t>(size), &done) || done != size) message = L"Could not read file";
        }
        SkinFileClose(file);
        if (message) return LoadFailed(message);
    } else {
        ZipHandle* zip = CResourceSettings::GetZipHandle();
        // A handle supplied by CResourceSettings is borrowed and stays open for later loads; one
        // opened here is closed below, whether or not the read worked.
        const bool cached = zip != nullptr;
        if (!cached) {
            const std::wstring path = CResourceSettings::GetPath() + CResourceSettings::GetZipName();
            zip = ZipOpen(const_cast<wchar_t*>(path.c_str()), 0, ZIP_FILENAME);
            if (!zip) return LoadFailed(L"Error opening zip file");
        }
        const wchar_t* message = nullptr;
        int index = -1;
        ZipEntry info;
        const ZRESULT found = ZipFindItem(zip, entry.c_str(), true, &index, &info);
        if (found == ZR_NOTFOUND) {
            message = L"Could not find ziped file";
        } else if (found != ZR_OK) {
            message = L"Could not unzip file";
        } else if (info.unc_size == 0) {
            message = L"File is empty";
        } else if (info.unc_size > kMaxFileSize) {
            message = L"File too large";
        } else {
            bytes.resize(info.unc_size);
            ZRESULT r = ZipUnzipItem(zip, index, bytes.data(), info.unc_size);
            // A full buffer is not the end: read on so the entry's CRC is checked.
            unsigned char probe = 0;
            if (r == ZR_MORE) r = ZipUnzipItem(zip, index, &probe, 1);
            // If the probe received a byte, r is still ZR_MORE: the entry did not end where its
            // declared size said, and the load fails.
            if (r != ZR_OK) message = L"Could not unzip file";
        }
        if (!cached) ZipClose(zip);
        if (message) return LoadFailed(message);
    }
    return LoadFromMem(bytes.data(), bytes.size(), encoding);
}

CXmlNode CXmlDocument::GetRoot()
{
    // Parse first adds a placeholder as element 0, so that index 0 can mean "none" in child and
    // next links. The first real element is therefore 1, and a count of 1 means an empty document.
    if (m_count > 1) return CXmlNode(this, 1);
    return CXmlNode();
}

} // namespace SkinUI
