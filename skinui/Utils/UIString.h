#pragma once
// The toolkit's UTF-16 string. Texts of up to 62 characters live in an inline
// buffer so that control names, attribute values and notification types never
// touch the heap; longer texts get a heap block of their own. The length is
// not stored: it is counted up to the terminating zero. A null text given to
// any operation counts as the empty text. Nothing here throws.
#include <stdarg.h>
#include <wchar.h>

namespace SkinUI {

class CUIString {
public:
    // A text of this many characters or more lives on the heap.
    static const int kHeapLength = 63;
    static const int kInlineSize = 64;

    CUIString();
    CUIString(const wchar_t* text, int length = -1);
    explicit CUIString(wchar_t ch);
    CUIString(const CUIString& other);
    ~CUIString();

    // Copies `length` characters of `text` (fewer when the text ends sooner);
    // a negative length means the whole text. `text` may point into this
    // string's own buffer.
    void Assign(const wchar_t* text, int length = -1);
    void Empty();
    void Append(const wchar_t* text);

    CUIString& operator=(const CUIString& other);
    CUIString& operator=(const wchar_t* text);
    CUIString& operator=(wchar_t ch);
    CUIString& operator+=(const CUIString& other);
    CUIString& operator+=(const wchar_t* text);
    CUIString& operator+=(wchar_t ch);
    CUIString operator+(const CUIString& other) const;
    CUIString operator+(const wchar_t* text) const;

    bool operator==(const CUIString& other) const { return Compare(other.m_pstr) == 0; }
    bool operator==(const wchar_t* text) const { return Compare(text) == 0; }
    bool operator!=(const CUIString& other) const { return Compare(other.m_pstr) != 0; }
    bool operator!=(const wchar_t* text) const { return Compare(text) != 0; }

    // Ordinal comparison of code units: -1, 0 or 1.
    int Compare(const wchar_t* text) const;
    int CompareNoCase(const wchar_t* text) const;

    int GetLength() const;
    bool IsEmpty() const { return m_pstr[0] == L'\0'; }
    const wchar_t* GetData() const { return m_pstr; }
    operator const wchar_t*() const { return m_pstr; }
    // Character access; an index outside the text reads as 0 and writes nothing.
    wchar_t GetAt(int index) const;
    wchar_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, wchar_t ch);
    // True when the text lives in a heap block rather than the inline buffer.
    bool IsOnHeap() const { return m_pstr != m_szBuffer; }

    CUIString Left(int length) const;
    // A position outside 0..length is clamped into it; a negative length means
    // up to the end.
    CUIString Mid(int position, int length = -1) const;
    CUIString Right(int length) const;

    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    // Replaces every occurrence of `from` by `to` (null removes them); the
    // inserted text is not searched again. Returns the number of replacements.
    int Replace(const wchar_t* from, const wchar_t* to);

    void MakeUpper();
    void MakeLower();

    // Formats with the system's wsprintf rules into at most 1024 characters;
    // returns the number of characters of the result.
    int Format(const wchar_t* format, ...);
    // The same for short results (numbers, small keys): at most 63 characters,
    // a longer result is cut there.
    int FormatShort(const wchar_t* format, ...);

private:
    bool Aliases(const wchar_t* text) const;
    int FormatInto(int bufferSize, const wchar_t* format, va_list args);

    wchar_t* m_pstr;
    wchar_t m_szBuffer[kInlineSize];
};

inline CUIString operator+(const wchar_t* text, const CUIString& s) { return CUIString(text) + s; }

} // namespace SkinUI
