/*
 * Paints a value as the filled part of a label. The setters store the numbers unchecked and ask
 * for a repaint, so minimum, maximum and value can be set in any order. The next paint repairs the
 * range, clamps the value, turns it into a rectangle and passes that to the image drawing as text.
 * Until then the getters return the numbers as set.
 */
#include "Controls/ProgressUI.h"

#include <limits.h>

#include "Controls/ControlAttributeReaders.h"

namespace SkinUI {

CProgressUI::CProgressUI() : m_bHorizontal(true), m_bStretchForeImage(true), m_nMax(100), m_nMin(0), m_nValue(0)
{
    m_uTextStyle = DT_SINGLELINE | DT_CENTER;
    SetFixedHeight(12);
}

CProgressUI::~CProgressUI() {}

CControlUI* CProgressUI::CreateControl() { return new CProgressUI; }

void* CProgressUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"Progress") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal) { SetAndInvalidate(m_bHorizontal, horizontal); }

void CProgressUI::SetStretchForeImage(bool stretch) { SetAndInvalidate(m_bStretchForeImage, stretch); }

void CProgressUI::SetMinValue(int min)
{
    m_nMin = min;
    Invalidate();
}

void CProgressUI::SetMaxValue(int max)
{
    m_nMax = max;
    Invalidate();
}

void CProgressUI::SetValue(int value)
{
    m_nValue = value;
    Invalidate();
}

void CProgressUI::SetForeImage(const wchar_t* image)
{
    // Null skips the comparison and goes on to empty the text.
    if (image && m_sForeImage == image) return;
    if (image) m_sForeImage = image;
    else m_sForeImage.Empty();
    Invalidate();
}

void CProgressUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (Attr::Is(name, L"foreimage")) SetForeImage(value);
    else if (Attr::Is(name, L"hor")) SetHorizontal(Attr::Bool(value));
    else if (Attr::Is(name, L"min")) SetMinValue(Attr::Int(value));
    else if (Attr::Is(name, L"max")) SetMaxValue(Attr::Int(value));
    else if (Attr::Is(name, L"value")) SetValue(Attr::Int(value));
    else if (Attr::Is(name, L"isstretchfore")) SetStretchForeImage(Attr::Bool(value));
    else CLabelUI::SetAttribute(name, value);
}

long long CProgressUI::Range() const
{
    const long long range = static_cast<long long>(m_nMax) - m_nMin;
    return range > 0 ? range : 0;
}

int CProgressUI::ClampedValue(long long value) const
{
    if (value < m_nMin) return m_nMin;
    const long long max = m_nMin + Range();
    // The upper bound is the maximum, or the minimum while the range is 0, so the result fits an
    // int.
    return static_cast<int>(value > max ? max : value);
}

void CProgressUI::PaintStatusImage(HDC hDC)
{
    // The range and the value are put in order here and kept so. The
    // products are taken in 64 bits: large ranges do not overflow.
    if (m_nMax <= m_nMin) {
        // Minimum + 1 would overflow at INT_MAX, so the minimum steps down first.
        if (m_nMin == INT_MAX) m_nMin = INT_MAX - 1;
        m_nMax = m_nMin + 1;
    }
    // Clamped after the repair, when the range is at least 1; the divisions below rely on that
    // too.
    m_nValue = ClampedValue(m_nValue);

    const long long width = m_rcItem.GetWidth();
    const long long height = m_rcItem.GetHeight();
    const long long range = Range();
    const long long done = static_cast<long long>(m_nValue) - m_nMin;
    RECT filled = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    // For 0 to 100, value 25 and 200 pixels, horizontal fills 0 to 50 (200 * 25 / 100); vertical
    // fills from 150 (200 * 75 / 100) down to 200.
    if (m_bHorizontal) filled.right = static_cast<LONG>(width * done / range);
    else filled.top = static_cast<LONG>(height * (range - done) / range);

    if (m_sForeImage.IsEmpty()) return;
    if (m_bStretchForeImage) {
        m_sForeImageModify.Format(L"dest='%d,%d,%d,%d'", filled.left, filled.top, filled.right, filled.bottom);
    } else {
        // Source and destination are the same rectangle, so the image is cut, not scaled.
        m_sForeImageModify.Format(L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", filled.left, filled.top, filled.right,
                                  filled.bottom, filled.left, filled.top, filled.right, filled.bottom);
    }
    // An image that cannot be drawn is dropped and never tried again.
    if (!DrawImage(hDC, m_sForeImage, m_sForeImageModify)) m_sForeImage.Empty();
}

} // namespace SkinUI
