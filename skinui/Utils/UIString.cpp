/*
 * Keeps a zero-terminated text either in the object's own buffer or in a block from UIMemory, with
 * m_pstr pointing at whichever is in use. Assign and Append choose the storage from the resulting
 * length, and the assignment, joining, cutting, replacing and formatting methods go through them.
 * Both first copy a source that lies inside this string, since the storage may change beneath it.
 * Lengths are counted on each call, so GetLength costs a walk over the text.
 */
#include "Utils/UIString.h"

#include <windows.h>
#include <shlwapi.h>

#include <stdlib.h>
#include <string.h>

#include "Utils/UIMemory.h"

namespace SkinUI {

namespace {
const wchar_t* NonNull(const wchar_t* text) { return text ? text : L""; }
}

CUIString::CUIString() : m_pstr(m_szBuffer) { m_szBuffer[0] = L'\0'; }

CUIString::CUIString(const wchar_t* text, int length) : m_pstr(m_szBuffer)
{
    // Assign measures the current text when it checks for aliasing, so the buffer has to be
    // terminated first.
    m_szBuffer[0] = L'\0';
    Assign(text, length);
}

CUIString::CUIString(wchar_t ch) : m_pstr(m_szBuffer)
{
    m_szBuffer[0] = ch;
    m_szBuffer[1] = L'\0';
}

// m_pstr can point into the object itself, so copying the members as they are would leave the new
// string aimed at the other one's buffer.
CUIString::CUIString(const CUIString& other) : m_pstr(m_szBuffer)
{
    m_szBuffer[0] = L'\0';
    Assign(other.m_pstr);
}

CUIString::~CUIString()
{
    if (IsOnHeap()) UIFree(m_pstr);
}

bool CUIString::Aliases(const wchar_t* text) const
{
    // Pointer order is only meaningful inside one block, so compare as integers.
    const UINT_PTR begin = reinterpret_cast<UINT_PTR>(m_pstr);
    // The terminator is included, so a pointer to the empty tail of this text also counts as
    // inside.
    const UINT_PTR end = begin + (wcslen(m_pstr) + 1) * sizeof(wchar_t);
    const UINT_PTR p = reinterpret_cast<UINT_PTR>(text);
    return p >= begin && p < end;
}

void CUIString::Assign(const wchar_t* text, int length)
{
    text = NonNull(text);
    if (Aliases(text)) {
        // The source would move or be freed while we copy: take it aside first.
        CUIString copy(text, length);
        Assign(copy.m_pstr);
        return;
    }
    const size_t available = length < 0 ? wcslen(text) : wcsnlen(text, static_cast<size_t>(length));
    const int newLength = static_cast<int>(available);

    // 62 characters and their terminator stay inline; 63 go to the heap.
    if (newLength >= kHeapLength) {
        // A heap text that gets no longer reuses its block, which has room for at least the
        // current length.
        if (!IsOnHeap() || newLength > GetLength()) {
            wchar_t* block = static_cast<wchar_t*>(
                IsOnHeap() ? UIResize(m_pstr, (newLength + 1) * sizeof(wchar_t)) : UIAlloc((newLength + 1) * sizeof(wchar_t)));
            if (!block) {
                // A failed UIResize leaves the old block allocated; Empty frees it, and the string
                // ends up empty rather than holding the old text.
                Empty();
                return;
            }
            m_pstr = block;
        }
    } else if (IsOnHeap()) {
        UIFree(m_pstr);
        m_pstr = m_szBuffer;
    }
    memcpy(m_pstr, text, newLength * sizeof(wchar_t));
    m_pstr[newLength] = L'\0';
}

void CUIString::Empty()
{
    if (IsOnHeap()) UIFree(m_pstr);
    m_pstr = m_szBuffer;
    m_szBuffer[0] = L'\0';
}

void CUIString::Append(const wchar_t* text)
{
    text = NonNull(text);
    if (Aliases(text)) {
        CUIString copy(text);
        Append(copy.m_pstr);
        return;
    }
    const int current = GetLength();
    const int added = static_cast<int>(wcslen(text));
    const int combined = current + added;
    if (combined < kHeapLength) {
        if (IsOnHeap()) {
            // Keep the current text while giving up its block.
            wchar_t* block = m_pstr;
            memcpy(m_szBuffer, block, (current + 1) * sizeof(wchar_t));
            UIFree(block);
            m_pstr = m_szBuffer;
        }
    } else if (IsOnHeap()) {
        wchar_t* block = static_cast<wchar_t*>(UIResize(m_pstr, (combined + 1) * sizeof(wchar_t)));
        // On failure the old text stays as it was, unlike in Assign, which empties the string.
        if (!block) return;
        m_pstr = block;
    } else {
        wchar_t* block = static_cast<wchar_t*>(UIAlloc((combined + 1) * sizeof(wchar_t)));
        if (!block) return;
        memcpy(block, m_szBuffer, (current + 1) * sizeof(wchar_t));
        m_pstr = block;
    }
    memcpy(m_pstr + current, text, (added + 1) * sizeof(wchar_t));
}

CUIString& CUIString::operator=(const CUIString& other)
{
    if (this != &other) Assign(other.m_pstr);
    return *this;
}

CUIString& CUIString::operator=(const wchar_t* text)
{
    Assign(text);
    return *this;
}

CUIString& CUIString::operator=(wchar_t ch)
{
    const wchar_t text[2] = {ch, L'\0'};
    Assign(text);
    return *this;
}

CUIString& CUIString::operator+=(const CUIString& other)
{
    Append(other.m_pstr);
    return *this;
}

CUIString& CUIString::operator+=(const wchar_t* text)
{
    Append(text);
    return *this;
}

CUIString& CUIString::operator+=(wchar_t ch)
{
    const wchar_t text[2] = {ch, L'\0'};
    Append(text);
    return *this;
}

CUIString CUIString::operator+(const CUIString& other) const
{
    CUIString result(*this);
    result.Append(other.m_pstr);
    return result;
}

CUIString CUIString::operator+(const wchar_t* text) const
{
    CUIString result(*this);
    result.Append(text);
    return result;
}

int CUIString::Compare(const wchar_t* text) const
{
    const int r = wcscmp(m_pstr, NonNull(text));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CUIString::CompareNoCase(const wchar_t* text) const
{
    const int r = _wcsicmp(m_pstr, NonNull(text));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CUIString::GetLength() const { return static_cast<int>(wcslen(m_pstr)); }

wchar_t CUIString::GetAt(int index) const
{
    return index >= 0 && index < GetLength() ? m_pstr[index] : L'\0';
}

void CUIString::SetAt(int index, wchar_t ch)
{
    // A zero is refused because it would end the text early and change the counted length.
    if (index >= 0 && index < GetLength() && ch != L'\0') m_pstr[index] = ch;
}

CUIString CUIString::Left(int length) const
{
    const int total = GetLength();
    if (length < 0) length = 0;
    if (length > total) length = total;
    return CUIString(m_pstr, length);
}

CUIString CUIString::Mid(int position, int length) const
{
    const int total = GetLength();
    if (position < 0) position = 0;
    if (position > total) position = total;
    // Mid(3, 10) on a 5-character text is cut to the 2 characters that remain.
    if (length < 0 || position + length > total) length = total - position;
    if (length <= 0) return CUIString();
    return CUIString(m_pstr + position, length);
}

CUIString CUIString::Right(int length) const
{
    const int total = GetLength();
    if (length < 0) length = 0;
    if (length > total) length = total;
    return CUIString(m_pstr + total - length, length);
}

int CUIString::Find(wchar_t ch, int start) const
{
    if (start < 0 || start > GetLength()) return -1;
    const wchar_t* p = wcschr(m_pstr + start, ch);
    // wcschr also finds the terminator, so a search for zero is turned into not found.
    return p && ch != L'\0' ? static_cast<int>(p - m_pstr) : -1;
}

// An empty or null text is found at start itself, even when start equals the length.
int CUIString::Find(const wchar_t* text, int start) const
{
    if (start < 0 || start > GetLength()) return -1;
    const wchar_t* p = wcsstr(m_pstr + start, NonNull(text));
    return p ? static_cast<int>(p - m_pstr) : -1;
}

int CUIString::ReverseFind(wchar_t ch) const
{
    const wchar_t* p = wcsrchr(m_pstr, ch);
    return p && ch != L'\0' ? static_cast<int>(p - m_pstr) : -1;
}

int CUIString::Replace(const wchar_t* from, const wchar_t* to)
{
    // An empty pattern would match everywhere without ever advancing.
    if (!from || !*from) return 0;
    // Either text may point into this string, which changes below.
    const CUIString pattern(from);
    const CUIString replacement(to);
    const int patternLength = pattern.GetLength();
    const int replacementLength = replacement.GetLength();

    int count = 0;
    int position = Find(pattern.m_pstr);
    while (position >= 0) {
        // The tail is copied out before Assign overwrites the storage it sits in.
        CUIString rest(m_pstr + position + patternLength);
        CUIString result = Left(position);
        result.Append(replacement.m_pstr);
        result.Append(rest.m_pstr);
        Assign(result.m_pstr);
        ++count;
        // Continuing after the inserted text keeps replacing X by XX finite: aXbX becomes aXXbX,
        // the search resumes at 3, and the result is aXXbXX with a count of 2.
        const int next = position + replacementLength;
        // Assign empties the text when its block cannot be allocated; next may then lie past the
        // end, and the loop stops.
        if (next > GetLength()) break;
        position = Find(pattern.m_pstr, next);
    }
    return count;
}

void CUIString::MakeUpper() { CharUpperBuffW(m_pstr, static_cast<DWORD>(GetLength())); }

void CUIString::MakeLower() { CharLowerBuffW(m_pstr, static_cast<DWORD>(GetLength())); }

// bufferSize counts the terminator and must lie between 1 and 1025, the size of the local buffer.
// Arguments may point into this string, since it is overwritten only after formatting.
int CUIString::FormatInto(int bufferSize, const wchar_t* format, va_list args)
{
    // The format may be this very string, which is about to be overwritten.
    const CUIString formatCopy(format);
    wchar_t buffer[1025];
    memset(buffer, 0, sizeof(buffer));
    // wvnsprintfW knows the buffer size; the last slot stays zero whatever it
    // does when the result is cut.
    wvnsprintfW(buffer, bufferSize, formatCopy.m_pstr, args);
    buffer[bufferSize - 1] = L'\0';
    Assign(buffer);
    return GetLength();
}

int CUIString::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = FormatInto(1025, format, args);
    va_end(args);
    return n;
}

int CUIString::FormatShort(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // A result of the full 63 characters reaches kHeapLength and so is stored in a heap block.
    const int n = FormatInto(kInlineSize, format, args);
    va_end(args);
    return n;
}

} // namespace SkinUI
