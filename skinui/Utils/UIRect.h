#pragma once
// The toolkit's rectangle: the Win32 RECT layout, so it goes wherever a RECT
// is expected.
#include <windows.h>

namespace SkinUI {

class CUIRect : public RECT {
public:
    CUIRect() { left = top = right = bottom = 0; }
    CUIRect(const RECT& rc) { left = rc.left; top = rc.top; right = rc.right; bottom = rc.bottom; }
    CUIRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }

    int GetWidth() const { return right - left; }
    int GetHeight() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    void Empty() { left = top = right = bottom = 0; }
    void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    bool operator==(const RECT& rc) const
    {
        return left == rc.left && top == rc.top && right == rc.right && bottom == rc.bottom;
    }
    bool operator!=(const RECT& rc) const { return !(*this == rc); }

    // Grows this rectangle to the union of both; an empty rectangle is not
    // treated specially, its corners count like any other.
    void Join(const RECT& rc);
};

} // namespace SkinUI
