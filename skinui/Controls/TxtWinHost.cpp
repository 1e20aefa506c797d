// CTxtWinHost: creation of the host and its text services, the formats it
// keeps for them, and its IUnknown.
#include "Controls/TxtWinHost.h"

#include <string.h>

#include "Controls/HostedObjectUnits.h"
#include "Controls/RichEditUI.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// The text services take from a CHARFORMAT2 only the fields whose mask bits are set, so a field
// newly filled in needs its bit here.
const DWORD kDefaultCharMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_CHARSET | CFM_BOLD | CFM_ITALIC |
                               CFM_UNDERLINE;
// Holds only until Init takes the owner's own limit.
const LONG kDefaultMaxLength = 32767;
// Half an inch, at 1440 twips to the inch.
const LONG kFirstTabStopTwips = 720;
const LONG kTwipsPerInch = 1440;
// Shown for each character of a password (the standard edit's choice).
const WCHAR kPasswordChar = L'*';

// The text services' own identifier of ITextHost; the library exports it
// (on Windows msftedit's differs from riched20's), this is the fall-back.
const IID kTextHostIid = {0x13e670f4, 0x1a5a, 0x11cf, {0xab, 0xeb, 0x00, 0xaa, 0x00, 0xb6, 0x5e, 0xa1}};
const IID kTextServicesIid = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

HMODULE TextServicesLibrary()
{
    // Loaded once and kept: text services may live until the process ends.
    static HMODULE library = LoadLibraryW(L"msftedit.dll");
    // A failed load is kept as null and not tried again; Init then fails for each host.
    return library;
}

const IID& LibraryIid(const char* name, const IID& fallback)
{
    HMODULE library = TextServicesLibrary();
    FARPROC p = library ? GetProcAddress(library, name) : nullptr;
    // The export is data, not a function: its address points at the IID itself, so it is cast and
    // read instead of called.
    return p ? *reinterpret_cast<const IID*>(p) : fallback;
}


const IID& TextHostIid()
{
    return LibraryIid("IID_ITextHost", kTextHostIid);
}

} // namespace

CTxtWinHost::CTxtWinHost()
    : m_pOwner(nullptr), m_cRefs(0), m_pServices(nullptr), m_dwStyle(ES_MULTILINE), m_dwFlags(0), m_lSelBarWidth(0),
      m_cchTextMost(kDefaultMaxLength), m_rcClient{0, 0, 0, 0}, m_sizelExtent{0, 0}, m_cf(), m_pf(),
      m_laccelpos(-1), m_chPasswordChar(0)
{
}

CTxtWinHost::~CTxtWinHost()
{
    if (m_pServices) {
        // Deactivation comes first, while the services are still held and the host's members still
        // exist for any call back into it.
        m_pServices->OnTxInPlaceDeactivate();
        m_pServices->Release();
    }
}

void CTxtWinHost::ReleaseHost(void* host, void*) { static_cast<CTxtWinHost*>(host)->Release(); }

BOOL CTxtWinHost::CreateHost(CRichEditUI* owner, const CREATESTRUCTW* cs, CTxtWinHost** out)
{
    CTxtWinHost* host = new CTxtWinHost;
    if (host->Init(owner, cs)) {
        *out = host;
    } else {
        // Deleted directly, because the count may still hold the owner's reference, which was
        // never handed out. The destructor releases services that Init had already obtained.
        delete host;
    }
    return TRUE;
}

BOOL CTxtWinHost::Init(CRichEditUI* owner, const CREATESTRUCTW* cs)
{
    m_pOwner = owner;
    // This is the owner's reference. It must exist before the services are created: with a count
    // of 0, one AddRef and Release pair from them would delete the host in the middle of Init.
    m_cRefs = 1;
    if (FAILED(InitDefaultCharFormat(owner, &m_cf))) return FALSE;

    memset(&m_pf, 0, sizeof(m_pf));
    m_pf.cbSize = sizeof(PARAFORMAT2);
    m_pf.dwMask = PFM_ALL;
    m_pf.wAlignment = PFA_LEFT;
    m_pf.cTabCount = 1;
    m_pf.rgxTabs[0] = kFirstTabStopTwips;

    m_dwStyle = ES_MULTILINE;
    SetFlag(kRich, owner->IsRich());
    m_cchTextMost = owner->GetLimitText();
    if (cs) {
        m_dwStyle = cs->style;
        // Text wraps unless the style asks for horizontal scrolling: ES_MULTILINE alone wraps,
        // ES_MULTILINE with ES_AUTOHSCROLL does not. Without a CREATESTRUCT the flag stays off.
        if (!(m_dwStyle & (WS_HSCROLL | ES_AUTOHSCROLL))) SetFlag(kWordWrap, true);
    }
    // Centre wins if both alignment bits are set.
    if (m_dwStyle & ES_CENTER)
        m_pf.wAlignment = PFA_CENTER;
    else if (m_dwStyle & ES_RIGHT)
        m_pf.wAlignment = PFA_RIGHT;
    // A password edit shows a mask character for each character; without
    // one the text services would draw nothing at all.
    if (m_dwStyle & ES_PASSWORD) m_chPasswordChar = kPasswordChar;
    SetFlag(kInPlaceActive, true);
    // Every owner draws its own background under the text. The text
    // services read the back style when they are created (Wine's never
    // again), so it is transparent from the start.
    SetFlag(kTransparent, true);

    HMODULE library = TextServicesLibrary();
    if (!library) return FALSE;
    PCreateTextServices create = reinterpret_cast<PCreateTextServices>(
        reinterpret_cast<void*>(GetProcAddress(library, "CreateTextServices")));
    if (!create) return FALSE;
    IUnknown* unknown = nullptr;
    // The services may question the host during this call, so the formats, style and flags above
    // have to be complete before it.
    if (FAILED(create(nullptr, this, &unknown)) || !unknown) return FALSE;
    HRESULT hr = unknown->QueryInterface(LibraryIid("IID_ITextServices", kTextServicesIid),
                                         reinterpret_cast<void**>(&m_pServices));
    // The queried interface holds its own reference, so this first one goes whether the query
    // succeeded or not.
    unknown->Release();
    if (FAILED(hr) || !m_pServices) {
        // Keeps the destructor from releasing a pointer that a failed query may have left behind.
        m_pServices = nullptr;
        return FALSE;
    }
    if (cs && cs->lpszName && FAILED(m_pServices->TxSetText(cs->lpszName))) return FALSE;
    return TRUE;
}

void CTxtWinHost::ApplyFont(HDC dc, const LOGFONTW& lf, CHARFORMAT2W& cf)
{
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // Converts pixels to twips. A height of -16 at 96 dpi gives 16 * 1440 / 96 = 240 twips, which
    // is 12 points. A missing DC or a zero resolution counts as 96 dpi.
    cf.yHeight = -lf.lfHeight * kTwipsPerInch / (dpi ? dpi : 96);
    // Each effect follows the font, so a regular font after a bold one is
    // regular again.
    cf.dwEffects &= ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
    // CHARFORMAT effects know only bold or not bold, so a semibold weight of 600 stays regular and
    // 700 or more is bold.
    if (lf.lfWeight >= FW_BOLD) cf.dwEffects |= CFE_BOLD;
    if (lf.lfItalic) cf.dwEffects |= CFE_ITALIC;
    if (lf.lfUnderline) cf.dwEffects |= CFE_UNDERLINE;
    cf.bCharSet = lf.lfCharSet;
    cf.bPitchAndFamily = lf.lfPitchAndFamily;
    wcsncpy(cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    // wcsncpy writes no terminator when the name fills the space it was given, so the last element
    // is set here.
    cf.szFaceName[LF_FACESIZE - 1] = 0;
}

HRESULT CTxtWinHost::InitDefaultCharFormat(CRichEditUI* owner, CHARFORMAT2W* cf)
{
    memset(cf, 0, sizeof(*cf));
    cf->cbSize = sizeof(CHARFORMAT2W);
    cf->dwMask = kDefaultCharMask;
    CPaintManagerUI* manager = owner->GetManager();
    if (manager) {
        LOGFONTW lf = {};
        TUIFontInfo* font = manager->GetFontInfo(owner->GetFont());
        if (font && font->hFont && GetObjectW(font->hFont, sizeof(lf), &lf)) ApplyFont(manager->GetPaintDC(), lf, *cf);
    }
    cf->yOffset = 0;
    // The colour needs no manager, so it is set even when no font could be read.
    cf->crTextColor = ArgbToColorRef(owner->GetTextColor());
    return S_OK;
}

void CTxtWinHost::SetFont(HFONT font)
{
    // A null or unreadable font leaves the current format as it was, and the services are not
    // notified.
    if (!font) return;
    LOGFONTW lf = {};
    if (!GetObjectW(font, sizeof(lf), &lf)) return;
    ApplyFont(PaintDC(), lf, m_cf);
    // The services do not notice a change in m_cf by themselves; this tells them to fetch the
    // format again. The same bit serves as the mask and as the new value.
    if (m_pServices) m_pServices->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetClientRect(const RECT* rc)
{
    m_rcClient = *rc;
    HDC dc = PaintDC();
    const int dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    const int dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // The extent is kept in HIMETRIC units: 192 pixels at 96 dpi are two inches, so twice
    // kHimetricPerInch. MulDiv multiplies in 64 bits and rounds, so wide rectangles do not
    // overflow.
    m_sizelExtent.cx = MulDiv(m_rcClient.right - m_rcClient.left, kHimetricPerInch, dpiX);
    m_sizelExtent.cy = MulDiv(m_rcClient.bottom - m_rcClient.top, kHimetricPerInch, dpiY);
    if (m_pServices) m_pServices->OnTxPropertyBitsChange(TXTBIT_VIEWINSETCHANGE, TXTBIT_VIEWINSETCHANGE);
}

BOOL CTxtWinHost::DoSetCursor(const POINT* pt)
{
    if (!PtInRect(&m_rcClient, *pt) || !m_pServices) return FALSE;
    // While active in place, the services expect a null rectangle and ask the host for its client
    // area; otherwise the rectangle has to be passed in.
    const RECT* client = HasFlag(kInPlaceActive) ? nullptr : &m_rcClient;
    m_pServices->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, PaintDC(), nullptr, client, pt->x, pt->y);
    return TRUE;
}

HWND CTxtWinHost::Window() const
{
    CPaintManagerUI* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    return manager ? manager->GetPaintWindow() : nullptr;
}

HDC CTxtWinHost::PaintDC() const
{
    // Null after OwnerGone or before the owner has a manager; SetClientRect and ApplyFont then
    // assume 96 dpi.
    CPaintManagerUI* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    return manager ? manager->GetPaintDC() : nullptr;
}

HRESULT STDMETHODCALLTYPE CTxtWinHost::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The comparison uses the identifier the loaded library exports, since services asking with
    // their own IID would otherwise be refused.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, TextHostIid())) {
        AddRef();
        *ppv = static_cast<ITextHost*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CTxtWinHost::AddRef()
{
    // A plain increment, not an interlocked one, so references may be taken and dropped on one
    // thread only.
    return ++m_cRefs;
}

ULONG STDMETHODCALLTYPE CTxtWinHost::Release()
{
    // The count is copied first because m_cRefs no longer exists after the delete.
    const ULONG count = --m_cRefs;
    if (count == 0) delete this;
    return count;
}

} // namespace SkinUI
