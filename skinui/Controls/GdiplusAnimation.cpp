// CGdiplusAnimation: one GDI+ image of a skin file, shared by the controls
// that play it.
#include "Controls/GdiplusAnimation.h"

#include <new>

#include "Controls/GdiplusApi.h"
#include "Render/GdiPainter.h"
#include "Image/SkinImageBudget.h"
#include "Utils/UIMemory.h"

namespace SkinUI {

const TSharedImageKind& CGdiplusAnimation::Kind()
{
    static const TSharedImageKind kind = {L"gdiplus", &CGdiplusAnimation::Load};
    return kind;
}

CGdiplusAnimation::CGdiplusAnimation()
    : m_gdiplusToken(0), m_pImage(nullptr), m_pStream(nullptr), m_nHeldBytes(0), m_nFrameCount(0),
      m_pPropertyItem(nullptr), m_nDelayCount(0), m_nSelected(0)
{
    Gdiplus::GdiplusStartupInput input;
    // A zero token records that GDI+ did not start; Load and the destructor both test it.
    if (Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr) != Gdiplus::Ok) m_gdiplusToken = 0;
}

CGdiplusAnimation::~CGdiplusAnimation()
{
    // The order matters: the image goes before the stream it reads from, and GDI+ shuts down only
    // after its last object is gone.
    delete m_pImage;
    if (m_pStream) m_pStream->Release();
    CSkinImageBudget::Process().Give(m_nHeldBytes);
    UIFree(m_pPropertyItem);
    if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

// Answers null only when the object cannot be allocated or the file was not tried. A refused file,
// an unreadable one or a failed GDI+ start gives an object without an image.
CSharedImage* CGdiplusAnimation::Load(const wchar_t* name)
{
    CGdiplusAnimation* animation = new (std::nothrow) CGdiplusAnimation();
    if (!animation) return nullptr;
    if (!animation->m_gdiplusToken) return animation;
    // GDI+ gets the bytes that were screened, never the file's name.
    unsigned long long held = 0;
    bool tried = false;
    IStream* stream = CGdiPainter::OpenScreenedImage(name, held, &tried);
    if (!tried) {
        delete animation;
        return nullptr;
    }
    if (stream) animation->Open(stream, held);
    return animation;
}

// Owns the stream and the charge from the call on: a failure releases both here, so Load has
// nothing to undo.
bool CGdiplusAnimation::Open(IStream* stream, unsigned long long held)
{
    // GDI+ objects come from its own allocator, which answers null on failure.
    Gdiplus::Image* image = new Gdiplus::Image(stream);
    if (!image || image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        stream->Release();
        CSkinImageBudget::Process().Give(held);
        return false;
    }
    m_pImage = image;
    m_pStream = stream;
    m_nHeldBytes = held;

    const UINT dimensions = image->GetFrameDimensionsCount();
    // Only the first dimension's frames are counted. If that fails the count stays 0, and Draw
    // shows the image without selecting a frame.
    if (dimensions > 0) {
        GUID* ids = new (std::nothrow) GUID[dimensions];
        if (ids && image->GetFrameDimensionsList(ids, dimensions) == Gdiplus::Ok)
            m_nFrameCount = image->GetFrameCount(&ids[0]);
        delete[] ids;
    }
    const UINT size = image->GetPropertyItemSize(PropertyTagFrameDelay);
    if (size >= sizeof(Gdiplus::PropertyItem)) {
        // The size covers the header and the values behind it, so item->value points into this
        // same block and one UIFree releases everything.
        Gdiplus::PropertyItem* item = static_cast<Gdiplus::PropertyItem*>(UIAlloc(size));
        if (item && image->GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok && item->value) {
            m_pPropertyItem = item;
            // Only the delays the item really holds are read.
            m_nDelayCount = item->length / sizeof(UINT);
        } else {
            UIFree(item);
        }
    }
    return true;
}

UINT CGdiplusAnimation::FrameDelayMs(UINT frame) const
{
    if (!m_pPropertyItem || frame >= m_nDelayCount) return 0;
    const Gdiplus::PropertyItem* item = static_cast<const Gdiplus::PropertyItem*>(m_pPropertyItem);
    const UINT delay = static_cast<const UINT*>(item->value)[frame];
    if (delay == 0) return 100;
    // A delay of 7 gives 70 ms. From 429496729 up the product is held at 4294967290, so it cannot
    // wrap round to a short delay.
    return delay < 0xFFFFFFFFu / 10 ? delay * 10 : 0xFFFFFFFFu / 10 * 10;
}

void CGdiplusAnimation::Draw(HDC hDC, int x, int y, UINT frame)
{
    if (!hDC || !m_pImage) return;
    // A fresh image has frame 0 active, which matches the initial m_nSelected. When selecting
    // fails the old index stays, so the next call tries again and this one draws the frame still
    // active.
    if (m_nFrameCount > 0 && frame < m_nFrameCount && frame != m_nSelected) {
        GUID time = Gdiplus::FrameDimensionTime;
        if (m_pImage->SelectActiveFrame(&time, frame) == Gdiplus::Ok) m_nSelected = frame;
    }
    Gdiplus::Graphics graphics(hDC);
    graphics.DrawImage(m_pImage, static_cast<INT>(x), static_cast<INT>(y));
}

} // namespace SkinUI
