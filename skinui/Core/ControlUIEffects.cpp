// CControlUI: effect descriptions and effect records.
#include "Core/ControlUI.h"

#include <stdlib.h>

#include "Core/EffectParams.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Calls pair(key, value) for each key='value' pair of an effect text. Blanks
// may stand around "="; pairs are separated by one space; a pair with an
// empty value is skipped; anything else ends the scan.
template <typename Pair>
void ScanEffectPairs(const wchar_t* text, Pair pair)
{
    const wchar_t* p = text;
    // Each round reads one pair, and a return leaves the pairs already passed on in force. In
    // zoom='5' alpha=9 the zoom pair is delivered, then the missing quote ends the scan.
    while (*p != L'\0') {
        while (*p != L'\0' && *p <= L' ') ++p;
        const wchar_t* keyStart = p;
        while (*p != L'\0' && *p != L'=' && *p > L' ') ++p;
        const CUIString key(keyStart, static_cast<int>(p - keyStart));
        while (*p == L' ') ++p;
        if (*p != L'=') return;
        ++p;
        while (*p == L' ') ++p;
        if (*p != L'\'') return;
        const wchar_t* valueStart = ++p;
        while (*p != L'\0' && *p != L'\'') ++p;
        if (*p != L'\'') return;
        const CUIString value(valueStart, static_cast<int>(p - valueStart));
        ++p;
        if (!value.IsEmpty()) pair(key, value);
        if (*p != L' ') return;
        ++p;
    }
}

// Reads hexadecimal digits after an optional #, so #FF102030 gives 0xFF102030. Text without a hex
// digit gives 0, which is a colour and not the none value.
DWORD ParseEffectColor(const wchar_t* value)
{
    if (*value == L'#') ++value;
    return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

// Effect records keep ARGB colours as the skin writes them; the player fills
// and keys with GDI colours (red in the low byte). 0xFFFFFFFF means none in
// both.
COLORREF PlayerColor(DWORD argb)
{
    // None is tested first, since the conversion below drops the alpha byte and would turn it into
    // white. For 0xFF102030 the result has red 0x10, green 0x20 and blue 0x30, stored as
    // 0x00302010.
    if (argb == 0xFFFFFFFF) return kEffectNoColor;
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Forces a sign and never returns zero, so a zoom direction survives a record without a zoom: 30
// gives -30, -30 stays and 0 gives -1. Positive mirrors it.
int Negative(int n) { return n > 0 ? -n : (n == 0 ? -1 : n); }
int Positive(int n) { return n < 0 ? -n : (n == 0 ? 1 : n); }

} // namespace

// Writes just the fields whose keys occur; the others keep what the record held, and of a repeated
// key the last value stands. Numbers that cannot be read become 0. The record is enabled even when
// no pair was understood.
void CControlUI::ParseFullEffects(const wchar_t* text, TEffectRecord* record)
{
    if (!text || !record) return;
    ScanEffectPairs(text, [record](const CUIString& key, const CUIString& value) {
        if (key == L"zoom") record->iZoom = _wtoi(value);
        else if (key == L"offsetx") record->iOffsetX = _wtoi(value);
        else if (key == L"offsety") record->iOffsetY = _wtoi(value);
        else if (key == L"alpha") record->iAlpha = _wtoi(value);
        else if (key == L"needtimer") record->iNeedTimer = _wtoi(value);
        else if (key == L"fillingbk") record->dwFillingBkColor = ParseEffectColor(value);
        else if (key == L"rotation") record->fRotation = static_cast<float>(wcstod(value, nullptr));
    });
    record->bEnabled = true;
}

// Turns a named direction into signed record values. It works on what the record already holds, so
// a size read by ParseFullEffects is kept and takes its sign here. The order of the keys matters:
// offset is read by the anim before it, and without one it changes nothing.
void CControlUI::ParseSimpleEffects(const wchar_t* text, TEffectRecord* record)
{
    if (!text || !record) return;
    CUIString anim;
    ScanEffectPairs(text, [record, &anim](const CUIString& key, const CUIString& value) {
        if (key == L"anim") {
            anim = value;
            if (value == L"zoom+" || value == L"zoom-") {
                const bool in = value == L"zoom+";
                // With zoom='30' anim='zoom+' the full pass has stored 30 and this makes it -30;
                // zoom- would leave 30.
                record->iZoom = in ? Negative(record->iZoom) : Positive(record->iZoom);
                record->iAlpha = in ? -255 : 255;
                record->fRotation = 0.0f;
                return;
            }
            if (value == L"left2right") {
                record->iOffsetX = record->iOffsetX > 0 ? -record->iOffsetX : record->iOffsetX;
                record->iOffsetY = 0;
            } else if (value == L"right2left") {
                record->iOffsetX = record->iOffsetX < 0 ? -record->iOffsetX : record->iOffsetX;
                record->iOffsetY = 0;
            } else if (value == L"top2bottom") {
                record->iOffsetY = record->iOffsetY > 0 ? -record->iOffsetY : record->iOffsetY;
                record->iOffsetX = 0;
            } else if (value == L"bottom2top") {
                record->iOffsetY = record->iOffsetY < 0 ? -record->iOffsetY : record->iOffsetY;
                record->iOffsetX = 0;
            } else {
                return;
            }
            record->iZoom = 0;
            record->iAlpha = 255;
            record->fRotation = 0.0f;
        } else if (key == L"offset") {
            // The direction comes from anim, so the sign in the text is dropped: left2right with
            // offset 40 or -40 gives -40.
            const int n = abs(_wtoi(value));
            if (anim == L"zoom+" || anim == L"zoom-") {
                record->iOffsetX = 0;
                record->iOffsetY = 0;
            } else if (anim == L"left2right") {
                record->iOffsetX = -n;
                record->iOffsetY = 0;
            } else if (anim == L"right2left") {
                record->iOffsetX = n;
                record->iOffsetY = 0;
            } else if (anim == L"top2bottom") {
                record->iOffsetX = 0;
                record->iOffsetY = -n;
            } else if (anim == L"bottom2top") {
                record->iOffsetX = 0;
                record->iOffsetY = n;
            }
        } else if (key == L"needtimer") {
            record->iNeedTimer = _wtoi(value);
        } else if (key == L"fillingbk") {
            record->dwFillingBkColor = ParseEffectColor(value);
        }
    });
    record->bEnabled = true;
}

void CControlUI::SetEffectsStyle(const wchar_t* text, TEffectRecord* record)
{
    if (!record) return;
    // The text names an effects style of the skin, or is the description
    // itself.
    m_sEffectsStyle = m_pManager && text ? m_pManager->GetEffectsStyle(text) : CUIString();
    const wchar_t* description = m_sEffectsStyle.IsEmpty() ? text : m_sEffectsStyle.GetData();
    if (!description) return;
    // The full pass must run first: the simple pass gives signs to its values and, for a known
    // anim, overwrites alpha and rotation. The other way round, plain zoom or offsetx values would
    // undo the direction.
    ParseFullEffects(description, record);
    ParseSimpleEffects(description, record);
}

// Hands the record to the manager as one animation job; null means the control's own current
// effects. Nothing is queued without a manager, with effects switched off, or for a record that is
// not enabled.
void CControlUI::TriggerEffects(TEffectRecord* record)
{
    if (!record) record = &m_tCurEffects;
    if (!m_pManager || !m_bAnimEffects || !record->bEnabled) return;
    TEffectParams job = {};
    job.type = 0;
    job.startTick = 0;
    // A negative run time would be read as almost 50 days of effect.
    job.duration = record->iNeedTimer > 0 ? static_cast<DWORD>(record->iNeedTimer) : 0;
    job.backColor = PlayerColor(record->dwFillingBkColor);
    job.keyColor = job.backColor;
    job.area = GetPos();
    job.offsetX = record->iOffsetX;
    job.offsetY = record->iOffsetY;
    job.zoom = record->iZoom;
    job.alpha = record->iAlpha;
    job.rotation = record->fRotation;
    job.easing = 1;
    m_pManager->AddAnimationJob(job);
}

} // namespace SkinUI
