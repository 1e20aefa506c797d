/*
 * Widens a rectangle in place by taking the outermost of each edge pair.
 */
#include "Utils/UIRect.h"

namespace SkinUI {

void CUIRect::Join(const RECT& rc)
{
    if (rc.left < left) left = rc.left;
    if (rc.top < top) top = rc.top;
    if (rc.right > right) right = rc.right;
    if (rc.bottom > bottom) bottom = rc.bottom;
}

} // namespace SkinUI
