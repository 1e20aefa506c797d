#pragma once
// The host through which the system's windowless rich-text services draw and
// edit text inside a rich edit control that has no window of its own. It
// answers every question of the text services from its one owner: the
// window, DC, caret, timers and capture come from the owner's paint manager,
// the scroll bars are the owner's container scroll bars, and the formats and
// property bits come from fields the owner sets. Only the owner creates,
// uses and releases a host; an owner that ends tells the host, which then
// answers without it until its release.
//   TxtWinHost.cpp          creation, formats, IUnknown
//   TxtWinHostServices.cpp  the ITextHost answers
#include <windows.h>
#include <richedit.h>
#include <textserv.h>

namespace SkinUI {

class CRichEditUI;

class CTxtWinHost : public ITextHost {
public:
    // Flag bits of m_dwFlags.
    enum : DWORD {
        kAutoWordSel = 0x1,
        kWordWrap = 0x2,
        kAllowBeep = 0x4,
        kRich = 0x8,
        kSaveSelection = 0x10,
        kInPlaceActive = 0x20,
        kTransparent = 0x40,
        kTimer = 0x80,
        kCaptured = 0x100,
    };

    // Makes a host for `owner` and stores it into *out; on failure the host
    // is destroyed and *out is left as it was. The answer is TRUE either way:
    // the owner judges success by *out.
    static BOOL CreateHost(CRichEditUI* owner, const CREATESTRUCTW* cs, CTxtWinHost** out);
    // The character format taken from the owner's font and text colour.
    static HRESULT InitDefaultCharFormat(CRichEditUI* owner, CHARFORMAT2W* cf);

    // A CDispatchScope::TRelease: the owner's reference goes.
    static void ReleaseHost(void* host, void*);
    // The owner has ended: the host's answers no longer reach it.
    void OwnerGone() { m_pOwner = nullptr; }

    ITextServices* GetTextServices() const { return m_pServices; }
    void SetFont(HFONT font);
    void SetClientRect(const RECT* rc);
    const RECT& GetClientRect() const { return m_rcClient; }
    BOOL DoSetCursor(const POINT* pt);

    bool HasFlag(DWORD flag) const { return (m_dwFlags & flag) != 0; }
    void SetFlag(DWORD flag, bool on) { m_dwFlags = on ? (m_dwFlags | flag) : (m_dwFlags & ~flag); }
    CHARFORMAT2W& CharFormat() { return m_cf; }
    DWORD GetStyle() const { return m_dwStyle; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ITextHost, in the interface's order.
    HDC TxGetDC() override;
    INT TxReleaseDC(HDC hdc) override;
    WINBOOL TxShowScrollBar(INT fnBar, WINBOOL fShow) override;
    WINBOOL TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags) override;
    WINBOOL TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, WINBOOL fRedraw) override;
    WINBOOL TxSetScrollPos(INT fnBar, INT nPos, WINBOOL fRedraw) override;
    void TxInvalidateRect(LPCRECT prc, WINBOOL fMode) override;
    void TxViewChange(WINBOOL fUpdate) override;
    WINBOOL TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) override;
    WINBOOL TxShowCaret(WINBOOL fShow) override;
    WINBOOL TxSetCaretPos(INT x, INT y) override;
    WINBOOL TxSetTimer(UINT idTimer, UINT uTimeout) override;
    void TxKillTimer(UINT idTimer) override;
    void TxScrollWindowEx(INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate,
                          LPRECT lprcUpdate, UINT fuScroll) override;
    void TxSetCapture(WINBOOL fCapture) override;
    void TxSetFocus() override;
    void TxSetCursor(HCURSOR hcur, WINBOOL fText) override;
    WINBOOL TxScreenToClient(LPPOINT lppt) override;
    WINBOOL TxClientToScreen(LPPOINT lppt) override;
    HRESULT TxActivate(LONG* plOldState) override;
    HRESULT TxDeactivate(LONG lNewState) override;
    HRESULT TxGetClientRect(LPRECT prc) override;
    HRESULT TxGetViewInset(LPRECT prc) override;
    HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) override;
    HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) override;
    COLORREF TxGetSysColor(int nIndex) override;
    HRESULT TxGetBackStyle(TXTBACKSTYLE* pstyle) override;
    HRESULT TxGetMaxLength(DWORD* plength) override;
    HRESULT TxGetScrollBars(DWORD* pdwScrollBar) override;
    HRESULT TxGetPasswordChar(TCHAR* pch) override;
    HRESULT TxGetAcceleratorPos(LONG* pcp) override;
    HRESULT TxGetExtent(LPSIZEL lpExtent) override;
    HRESULT OnTxCharFormatChange(const CHARFORMATW* pcf) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT* ppf) override;
    HRESULT TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) override;
    HRESULT TxNotify(DWORD iNotify, void* pv) override;
    HIMC TxImmGetContext() override;
    void TxImmReleaseContext(HIMC himc) override;
    HRESULT TxGetSelectionBarWidth(LONG* lSelBarWidth) override;

    virtual ~CTxtWinHost();

    CTxtWinHost(const CTxtWinHost&) = delete;
    CTxtWinHost& operator=(const CTxtWinHost&) = delete;

private:
    CTxtWinHost();
    BOOL Init(CRichEditUI* owner, const CREATESTRUCTW* cs);
    // The paint window and DC of the owner's manager (null without one).
    HWND Window() const;
    HDC PaintDC() const;
    // Copies size, effects, charset, pitch and face of a font into `cf`.
    static void ApplyFont(HDC dc, const LOGFONTW& lf, CHARFORMAT2W& cf);

    CRichEditUI* m_pOwner;
    ULONG m_cRefs;
    ITextServices* m_pServices;
    DWORD m_dwStyle;
    DWORD m_dwFlags;
    LONG m_lSelBarWidth;
    LONG m_cchTextMost;
    RECT m_rcClient;
    SIZEL m_sizelExtent;
    CHARFORMAT2W m_cf;
    PARAFORMAT2 m_pf;
    LONG m_laccelpos;
    WCHAR m_chPasswordChar;
};

} // namespace SkinUI
