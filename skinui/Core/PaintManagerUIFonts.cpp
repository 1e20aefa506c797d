// CPaintManagerUI: the default font and the font table. Text metrics are
// measured on first use, with the window's paint DC. Records of the same
// font share one handle.
#include "Core/PaintManagerUI.h"

#include <new>
#include <set>
#include <wchar.h>

namespace SkinUI {

namespace {

// LOGFONT's face field holds 31 characters and the terminator.
const int kFaceChars = LF_FACESIZE - 1;

HFONT CreateSkinFont(const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // A face name from a skin may be longer than the field: cut it there.
    wmemset(lf.lfFaceName, 0, LF_FACESIZE);
    if (face) wcsncpy(lf.lfFaceName, face, kFaceChars);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = -size;
    if (bold) lf.lfWeight += FW_BOLD;
    if (underline) lf.lfUnderline = TRUE;
    if (italic) lf.lfItalic = TRUE;
    return CreateFontIndirectW(&lf);
}

// The face as a font record keeps it: at most 31 characters.
CUIString CutFace(const wchar_t* face)
{
    wchar_t cut[LF_FACESIZE] = {};
    if (face) wcsncpy(cut, face, kFaceChars);
    return CUIString(cut);
}

bool SameFont(const TUIFontInfo* f, const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    return f && f->sFontName == CutFace(face) && f->iSize == size && f->bBold == bold && f->bUnderline == underline &&
           f->bItalic == italic;
}

} // namespace

TUIFontInfo* CPaintManagerUI::MeasuredFont(TUIFontInfo* font)
{
    if (font && font->tm.tmHeight == 0 && m_hDcPaint && font->hFont) {
        HGDIOBJ old = SelectObject(m_hDcPaint, font->hFont);
        GetTextMetricsW(m_hDcPaint, &font->tm);
        SelectObject(m_hDcPaint, old);
    }
    return font;
}

TUIFontInfo* CPaintManagerUI::NewFont(const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    // A font the table holds already is shared, not made again: a skin may
    // name the same font any number of times, and each handle is a GDI
    // object of a limited supply.
    HFONT font = nullptr;
    for (int i = 0; i < m_aCustomFonts.GetSize() && !font; ++i) {
        const TUIFontInfo* f = static_cast<const TUIFontInfo*>(m_aCustomFonts.GetAt(i));
        if (SameFont(f, face, size, bold, underline, italic)) font = f->hFont;
    }
    const bool shared = font != nullptr;
    if (!font) font = CreateSkinFont(face, size, bold, underline, italic);
    if (!font) return nullptr;
    TUIFontInfo* info = new (std::nothrow) TUIFontInfo();
    if (!info) {
        if (!shared) DeleteObject(font);
        return nullptr;
    }
    info->hFont = font;
    // The record keeps the face as the font got it.
    info->sFontName = CutFace(face);
    info->iSize = size;
    info->bBold = bold;
    info->bUnderline = underline;
    info->bItalic = italic;
    return MeasuredFont(info);
}

void CPaintManagerUI::SetDefaultFont(const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    HFONT font = CreateSkinFont(face, size, bold, underline, italic);
    if (!font) return;
    if (m_DefaultFontInfo.hFont) DeleteObject(m_DefaultFontInfo.hFont);
    m_DefaultFontInfo.hFont = font;
    m_DefaultFontInfo.sFontName = CutFace(face);
    m_DefaultFontInfo.iSize = size;
    m_DefaultFontInfo.bBold = bold;
    m_DefaultFontInfo.bUnderline = underline;
    m_DefaultFontInfo.bItalic = italic;
    m_DefaultFontInfo.tm = TEXTMETRICW();
    MeasuredFont(&m_DefaultFontInfo);
}

TUIFontInfo* CPaintManagerUI::GetDefaultFontInfo()
{
    CPaintManagerUI* top = this;
    while (top->m_pParentResourcePM) top = top->m_pParentResourcePM;
    return top->MeasuredFont(&top->m_DefaultFontInfo);
}

HFONT CPaintManagerUI::AddFont(const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    TUIFontInfo* info = NewFont(face, size, bold, underline, italic);
    if (!info) return nullptr;
    if (!m_aCustomFonts.Add(info)) {
        FreeFont(info);
        return nullptr;
    }
    return info->hFont;
}

HFONT CPaintManagerUI::AddFontAt(int index, const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    if (index < 0 || index > CUIPtrArray::kMaxGrowIndex) return nullptr;
    TUIFontInfo* info = NewFont(face, size, bold, underline, italic);
    if (!info) return nullptr;
    // A font already at that index goes away with its slot.
    TUIFontInfo* previous = static_cast<TUIFontInfo*>(m_aCustomFonts.GetAt(index));
    if (!m_aCustomFonts.SetAtGrow(index, info)) {
        FreeFont(info);
        return nullptr;
    }
    if (previous) FreeFont(previous);
    return info->hFont;
}

HFONT CPaintManagerUI::FindFont(const wchar_t* face, int size, bool bold, bool underline, bool italic) const
{
    for (const CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        for (int i = 0; i < pm->m_aCustomFonts.GetSize(); ++i) {
            const TUIFontInfo* f = static_cast<const TUIFontInfo*>(pm->m_aCustomFonts.GetAt(i));
            if (SameFont(f, face, size, bold, underline, italic)) return f->hFont;
        }
    }
    return nullptr;
}

TUIFontInfo* CPaintManagerUI::GetFontInfo(int index)
{
    TUIFontInfo* f = static_cast<TUIFontInfo*>(m_aCustomFonts.GetAt(index));
    return f ? MeasuredFont(f) : GetDefaultFontInfo();
}

TUIFontInfo* CPaintManagerUI::GetFontInfo(HFONT font)
{
    if (font) {
        for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
            for (int i = 0; i < pm->m_aCustomFonts.GetSize(); ++i) {
                TUIFontInfo* f = static_cast<TUIFontInfo*>(pm->m_aCustomFonts.GetAt(i));
                if (f && f->hFont == font) return pm->MeasuredFont(f);
            }
        }
    }
    return GetDefaultFontInfo();
}

void CPaintManagerUI::FreeFont(TUIFontInfo* font)
{
    // The handle goes with the last record of the table that holds it.
    bool shared = false;
    for (int i = 0; i < m_aCustomFonts.GetSize() && !shared; ++i) {
        const TUIFontInfo* f = static_cast<const TUIFontInfo*>(m_aCustomFonts.GetAt(i));
        shared = f && f != font && f->hFont == font->hFont;
    }
    if (!shared) DeleteObject(font->hFont);
    delete font;
}

void CPaintManagerUI::RemoveAllFonts()
{
    std::set<HFONT> handles;
    for (int i = 0; i < m_aCustomFonts.GetSize(); ++i) {
        TUIFontInfo* f = static_cast<TUIFontInfo*>(m_aCustomFonts.GetAt(i));
        if (!f) continue;
        handles.insert(f->hFont);
        delete f;
    }
    m_aCustomFonts.Empty();
    for (HFONT handle : handles) DeleteObject(handle);
}

} // namespace SkinUI
