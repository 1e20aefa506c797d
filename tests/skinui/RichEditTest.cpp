// The rich edit control with the system's windowless text services, built
// from skin XML in a real window and typed into with real keyboard input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ChildProcess.h"
#include "Controls/RichEditUI.h"
#include "Controls/TxtWinHost.h"
#include "Core/DialogBuilder.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"
#include "TestSupport.h"
#include "WindowScreenshot.h"

using namespace SkinUI;

namespace {

// Fonts are numbered by their order here: 0 is the bold Arial, 1 the regular one, and the font
// test relies on that. The background colours are repeated as RGB values in the pixel checks, so
// both have to change together.
const wchar_t kSkin[] =
    L"<Window>"
    L"<Font name=\"Arial\" size=\"16\" bold=\"true\"/>"
    L"<Font name=\"Arial\" size=\"16\"/>"
    L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\" childpadding=\"10\">"
    L"<RichEdit name=\"single\" height=\"40\" bkcolor=\"#FFEFEFEF\" wantreturn=\"false\" multiline=\"false\""
    L" textcolor=\"#FF0000C0\" font=\"0\" text=\"hello\"/>"
    L"<RichEdit name=\"multi\" height=\"70\" bkcolor=\"#FFE0F0FF\" textcolor=\"#FF000000\" font=\"1\""
    L" vscrollbar=\"true\" autovscroll=\"true\" text=\"first line\"/>"
    L"<RichEdit name=\"secret\" height=\"40\" bkcolor=\"#FFFFF0E0\" password=\"true\" textcolor=\"#FF800000\""
    L" font=\"1\"/>"
    L"<RichEdit name=\"locked\" height=\"40\" readonly=\"true\" disabledbkcolor=\"#FFC0C0C0\" text=\"read only\"/>"
    L"</VerticalLayout></Window>";

// Sends one half of a key stroke, so that a test can hold Ctrl down while it presses another key.
// SendInput feeds the system's input queue, not a given window, so the test window must have the
// keyboard focus.
void Key(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(in));
}

void PressKey(WORD vk)
{
    Key(vk, false);
    Key(vk, true);
    // The key arrives as messages, so they have to be pumped before the control can react and the
    // test can check it.
    PumpFor(30);
}

void TypeText(const wchar_t* text)
{
    // KEYEVENTF_UNICODE carries the character itself in wScan with no virtual key, so the text
    // does not depend on the keyboard layout. Enter and Tab go through PressKey instead, as real
    // keys.
    for (const wchar_t* p = text; *p; ++p) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wScan = in[1].ki.wScan = *p;
        in[0].ki.dwFlags = KEYEVENTF_UNICODE;
        in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, in, sizeof(INPUT));
    }
    PumpFor(50);
}

// Pixels inside a control's text rectangle that differ from `background`,
// read from one snapshot of the window.
int InkPixels(CTestWindow& window, const RECT& rc, COLORREF background)
{
    HDC dc = GetDC(window.GetHWND());
    HDC memory = CreateCompatibleDC(dc);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, dc, rc.left, rc.top, SRCCOPY);
    // Batched GDI work has to be finished before the bitmap's memory is read directly.
    GdiFlush();
    // A COLORREF keeps red in its low byte, while a 32-bit DIB pixel keeps blue there. RGB(0xFF,
    // 0xF0, 0xE0) is 0xE0F0FF as a COLORREF and becomes 0xFFF0E0 here; the loop masks off the top
    // byte to match.
    const DWORD expected = (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    int count = 0;
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (int i = 0; i < width * height; ++i)
        if ((p[i] & 0xFFFFFF) != expected) ++count;
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(window.GetHWND(), dc);
    return count;
}

// Builds a fresh window from kSkin for each test and looks up its four edits by name. The window
// is brought to the foreground in SetUp because the tests type through SendInput.
class RichEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text services are COM objects, so OLE is started before the skin creates them and
        // shut down only after the window is closed and its last messages are pumped.
        OleInitialize(nullptr);
        CDialogBuilder builder;
        root = builder.Create(kSkin, nullptr, nullptr, &window.pm);
        // A failed assertion leaves SetUp at once, so Find is not reached without a control tree.
        // The test body is then skipped, but TearDown still runs.
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(window.Open(root));
        single = Find(L"single");
        multi = Find(L"multi");
        secret = Find(L"secret");
        locked = Find(L"locked");
        SetForegroundWindow(window.GetHWND());
        ::SetFocus(window.GetHWND());
        PumpFor(50);
    }
    void TearDown() override
    {
        window.Close();
        PumpFor(20);
        OleUninitialize();
    }
    CRichEditUI* Find(const wchar_t* name)
    {
        // The name must be one from kSkin, since the control found is used at once.
        return static_cast<CRichEditUI*>(window.pm.FindControl(name)->GetInterface(L"RichEdit"));
    }
    // Clicks into the control's text and waits until it has the focus.
    void ClickInto(CRichEditUI* edit)
    {
        const RECT& rc = edit->GetPos();
        // Ten pixels in from the right edge at mid height is inside the edit but past its short
        // text.
        MouseClick(window.GetHWND(), rc.right - 10, (rc.top + rc.bottom) / 2);
        // The outcome of the wait is not passed on, so callers assert IsFocused themselves before
        // they type.
        PumpUntil([&] { return edit->IsFocused(); }, 2000);
    }

    CTestWindow window;
    CControlUI* root = nullptr;
    CRichEditUI* single = nullptr;
    CRichEditUI* multi = nullptr;
    CRichEditUI* secret = nullptr;
    CRichEditUI* locked = nullptr;
};

TEST_F(RichEdit, SkinTextReachesTheTextServicesAndIsDrawn)
{
    // The host is dereferenced below, so the test has to stop here when there is none.
    ASSERT_NE(single->GetHost(), nullptr) << "no text services (msftedit.dll)";
    EXPECT_EQ(std::wstring(single->GetText().GetData()), L"hello");
    EXPECT_EQ(std::wstring(multi->GetText().GetData()), L"first line");
    // Blue text over the light grey background.
    EXPECT_GT(InkPixels(window, single->GetHost()->GetClientRect(), RGB(0xEF, 0xEF, 0xEF)), 20);
    // Only a lower limit is checked, because the number of glyph pixels varies with font
    // rendering.
    EXPECT_GT(InkPixels(window, multi->GetHost()->GetClientRect(), RGB(0xE0, 0xF0, 0xFF)), 20);
    // A read-only edit fills itself with its disabled background colour.
    const RECT& lockedRc = locked->GetPos();
    EXPECT_EQ(window.PixelAt(lockedRc.right - 3, lockedRc.bottom - 3), RGB(0xC0, 0xC0, 0xC0));
    // A transparent text host: the edit's own background shows round the text.
    const RECT& singleRc = single->GetPos();
    EXPECT_EQ(window.PixelAt(singleRc.right - 3, singleRc.bottom - 3), RGB(0xEF, 0xEF, 0xEF));
}

TEST_F(RichEdit, TypedTextAndTheEnterKey)
{
    // Removes the skin's "hello", so that the text read back is exactly what was typed.
    single->SetText(L"");
    ClickInto(single);
    ASSERT_TRUE(single->IsFocused());
    TypeText(L"abc");
    EXPECT_EQ(std::wstring(single->GetText().GetData()), L"abc");

    // This edit does not want Enter: it is reported, and no line is added.
    PressKey(VK_RETURN);
    EXPECT_EQ(window.CountNotify(L"return", L"single"), 1);
    EXPECT_EQ(std::wstring(single->GetText().GetData()), L"abc");

    // The multi-line edit takes Enter as a new line and reports nothing.
    multi->SetText(L"");
    ClickInto(multi);
    ASSERT_TRUE(multi->IsFocused());
    TypeText(L"one");
    PressKey(VK_RETURN);
    TypeText(L"two");
    // Rich edit text marks the end of a paragraph with a single \r, not \r\n.
    EXPECT_EQ(std::wstring(multi->GetText().GetData()), L"one\rtwo");
    // Still 0 here and 1 after Ctrl+Enter below, which ties that one report to Ctrl+Enter.
    EXPECT_EQ(window.CountNotify(L"return", L"multi"), 0);

    // Ctrl+Enter is reported when the edit does not want it.
    multi->SetAttribute(L"wantctrlreturn", L"false");
    Key(VK_CONTROL, false);
    PressKey(VK_RETURN);
    // Ctrl must be released again, or the system would treat it as held during the typing that
    // follows.
    Key(VK_CONTROL, true);
    PumpFor(30);
    EXPECT_EQ(window.CountNotify(L"return", L"multi"), 1);
    EXPECT_EQ(std::wstring(multi->GetText().GetData()), L"one\rtwo");
}

TEST_F(RichEdit, TabStaysInAnEditThatWantsIt)
{
    multi->SetText(L"");
    ClickInto(multi);
    ASSERT_TRUE(multi->IsFocused());
    TypeText(L"a");
    // The skin does not set "wanttab" for this edit, so this checks the default, which is to keep
    // Tab as a character.
    PressKey(VK_TAB);
    TypeText(L"b");
    EXPECT_TRUE(multi->IsFocused());
    EXPECT_EQ(std::wstring(multi->GetText().GetData()), L"a\tb");

    // Without "wanttab" Tab moves the focus on.
    multi->SetAttribute(L"wanttab", L"false");
    PressKey(VK_TAB);
    EXPECT_FALSE(multi->IsFocused());
}

TEST_F(RichEdit, PasswordTextIsShownMasked)
{
    ASSERT_NE(secret->GetHost(), nullptr);
    // The mask character the text services are given (0 would show nothing
    // on Windows; Wine draws its own mask either way).
    TCHAR mask = 0;
    secret->GetHost()->TxGetPasswordChar(&mask);
    EXPECT_EQ(mask, L'*');
    // Starts at 1 so that the 0 expected next can only come from the call; the mask above starts
    // at 0 for the same reason.
    TCHAR none = 1;
    single->GetHost()->TxGetPasswordChar(&none);
    EXPECT_EQ(none, 0);
    const RECT& text = secret->GetHost()->GetClientRect();
    // The skin gives this edit no text, so its text rectangle is bare background. That makes the
    // ink counted after typing meaningful.
    EXPECT_EQ(InkPixels(window, text, RGB(0xFF, 0xF0, 0xE0)), 0);
    ClickInto(secret);
    ASSERT_TRUE(secret->IsFocused());
    TypeText(L"xyz");
    EXPECT_EQ(std::wstring(secret->GetText().GetData()), L"xyz");
    // Three mask characters appear where the text is.
    window.pm.SetFocus(nullptr);
    // The focus was taken away so that a caret does not add to the ink counted next.
    PumpFor(50);
    EXPECT_GT(InkPixels(window, text, RGB(0xFF, 0xF0, 0xE0)), 10);
    EXPECT_TRUE(WriteWindowPng(window.GetHWND(), Narrow(ProgramFolder()) + "SkinUIRichEdit.png"));
}

TEST_F(RichEdit, ARegularFontAfterABoldOneIsRegular)
{
    // The character format the host gives the text services when they ask.
    auto effects = [](CRichEditUI* edit) {
        const CHARFORMATW* cf = nullptr;
        edit->GetHost()->TxGetCharFormat(&cf);
        // A missing format reads as 0, just like "not bold". The bold checks before and after the
        // regular one show that a format does come back.
        return cf ? cf->dwEffects : 0;
    };
    ASSERT_NE(single->GetHost(), nullptr);
    EXPECT_TRUE(effects(single) & CFE_BOLD);
    // Going from font 0 to font 1 has to clear the bold bit, not merely leave it unset.
    single->SetFont(1);
    EXPECT_FALSE(effects(single) & CFE_BOLD);
    single->SetFont(0);
    EXPECT_TRUE(effects(single) & CFE_BOLD);
    // The text services took the bold font of the skin at creation.
    CHARFORMAT2W cf = {};
    // The rich edit tells the versions of this structure apart by its size, so the field must be
    // set before the message is sent.
    cf.cbSize = sizeof(cf);
    LRESULT ignored = 0;
    // This asks the text services what they hold, while the lambda above asks the host what it
    // offers them. SCF_DEFAULT selects the default format rather than that of the selection.
    multi->TxSendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf), &ignored);
    EXPECT_FALSE(cf.dwEffects & CFE_BOLD);
    single->TxSendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf), &ignored);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
}

// Needs neither window nor manager: SetAttribute alone changes the style. The table shows that
// ES_MULTILINE is on from the start, that "right" wins over "center" in either order, and that
// "yes" does not count as true.
TEST(RichEditAttributes, StyleBitsFromTheSkin)
{
    const struct {
        const wchar_t* name;
        const wchar_t* value;
        DWORD style;
    } cases[] = {
        {L"multiline", L"true", ES_MULTILINE},
        {L"multiline", L"false", 0},
        {L"align", L"center right", ES_MULTILINE | ES_RIGHT},
        {L"align", L"right center", ES_MULTILINE | ES_RIGHT},
        {L"align", L"center", ES_MULTILINE | ES_CENTER},
        {L"password", L"true", ES_MULTILINE | ES_PASSWORD},
        {L"password", L"yes", ES_MULTILINE},
        {L"readonly", L"true", ES_MULTILINE | ES_READONLY},
        {L"autohscroll", L"true", ES_MULTILINE | ES_AUTOHSCROLL},
        {L"autovscroll", L"true", ES_MULTILINE | ES_AUTOVSCROLL},
        {L"vscrollbar", L"true", ES_MULTILINE | WS_VSCROLL | ES_DISABLENOSCROLL},
    };
    for (const auto& c : cases) {
        // A new edit for each case keeps style bits from carrying over, so the whole style can be
        // compared exactly.
        CRichEditUI edit;
        edit.SetAttribute(c.name, c.value);
        EXPECT_EQ(edit.GetStyle(), c.style) << c.name << "=" << c.value;
    }
    CRichEditUI colour;
    // The leading blank is skipped and the alpha byte 0x80 is kept.
    colour.SetAttribute(L"textcolor", L" #80FF0000");
    EXPECT_EQ(colour.GetTextColor(), 0x80FF0000u);
    CRichEditUI flags;
    // The flag is on before any attribute is set, the default that the Tab test relies on.
    EXPECT_EQ(flags.GetAttribute(L"wanttab").n[0], 1);
    flags.SetAttribute(L"wanttab", L"false");
    EXPECT_EQ(flags.GetAttribute(L"wanttab").n[0], 0);
}

} // namespace
