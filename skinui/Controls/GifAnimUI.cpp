#include "Controls/GifAnimUI.h"

#include <stdlib.h>

#include <new>

#include "Controls/GdiplusApi.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"
#include "Utils/SkinImageBudget.h"
#include "Utils/UIMemory.h"

namespace SkinUI {

CGifAnimUI::CGifAnimUI()
    : m_pGifImage(nullptr), m_pStream(nullptr), m_nHeldBytes(0), m_nFrameCount(0), m_nFramePosition(0),
      m_pPropertyItem(nullptr), m_nDelayCount(0), m_bTriedLoad(false), m_gdiplusToken(0)
{
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr) != Gdiplus::Ok) m_gdiplusToken = 0;
}

CGifAnimUI::~CGifAnimUI()
{
    delete m_pGifImage;
    m_pGifImage = nullptr;
    if (m_pStream) m_pStream->Release();
    m_pStream = nullptr;
    CSkinImageBudget::Process().Give(m_nHeldBytes);
    m_nHeldBytes = 0;
    UIFree(m_pPropertyItem);
    m_pPropertyItem = nullptr;
    m_nFramePosition = 0;
    m_nFrameCount = 0;
    if (m_pManager) m_pManager->KillTimer(this, kTimerId);
    if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

CControlUI* CGifAnimUI::CreateControl() { return new CGifAnimUI; }

void* CGifAnimUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"GifAnim") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void CGifAnimUI::DoEvent(TControlEvent& event)
{
    if (event.Type == UIEVT_TIMER) OnTimer(event.wParam);
}

void CGifAnimUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    if (!m_pGifImage && !m_bTriedLoad) InitGifImage();
    DrawFrame(hDC);
}

UINT CGifAnimUI::FrameDelayMs(UINT frame) const
{
    if (!m_pPropertyItem || frame >= m_nDelayCount) return 0;
    const Gdiplus::PropertyItem* item = static_cast<const Gdiplus::PropertyItem*>(m_pPropertyItem);
    const UINT delay = static_cast<const UINT*>(item->value)[frame];
    if (delay == 0) return 100;
    return delay < 0xFFFFFFFFu / 10 ? delay * 10 : 0xFFFFFFFFu / 10 * 10;
}

void CGifAnimUI::InitGifImage()
{
    // Tried once: a file that cannot be read is not read again on every
    // paint.
    m_bTriedLoad = true;
    if (!m_gdiplusToken || m_sBkImage.IsEmpty()) return;
    // GDI+ gets the bytes that were screened, never the file's name.
    unsigned long long held = 0;
    IStream* stream = CGdiPainter::OpenScreenedImage(m_sBkImage.GetData(), held);
    if (!stream) return;
    // GDI+ objects come from its own allocator, which answers null on failure.
    Gdiplus::Image* image = new Gdiplus::Image(stream);
    if (!image || image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        stream->Release();
        CSkinImageBudget::Process().Give(held);
        return;
    }
    // The stream lives as long as the image, which reads frames from it.
    m_pGifImage = image;
    m_pStream = stream;
    m_nHeldBytes = held;

    const UINT dimensions = image->GetFrameDimensionsCount();
    if (dimensions > 0) {
        GUID* ids = new (std::nothrow) GUID[dimensions];
        if (ids && image->GetFrameDimensionsList(ids, dimensions) == Gdiplus::Ok)
            m_nFrameCount = image->GetFrameCount(&ids[0]);
        delete[] ids;
    }

    const UINT size = image->GetPropertyItemSize(PropertyTagFrameDelay);
    if (size >= sizeof(Gdiplus::PropertyItem)) {
        Gdiplus::PropertyItem* item = static_cast<Gdiplus::PropertyItem*>(UIAlloc(size));
        if (item && image->GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok && item->value) {
            m_pPropertyItem = item;
            // Only the delays the item really holds are read.
            m_nDelayCount = item->length / sizeof(UINT);
        } else {
            UIFree(item);
        }
    }

    // A still image needs no timer.
    const UINT delay = FrameDelayMs(m_nFramePosition);
    if (m_nFrameCount > 1 && delay > 0 && m_pManager) m_pManager->SetTimer(this, kTimerId, delay);
}

void CGifAnimUI::OnTimer(UINT_PTR id)
{
    if (id != kTimerId || !m_pManager) return;
    m_pManager->KillTimer(this, kTimerId);
    if (m_nFrameCount == 0) return;
    if (++m_nFramePosition >= m_nFrameCount) m_nFramePosition = 0;
    Invalidate();
    const UINT delay = FrameDelayMs(m_nFramePosition);
    if (delay > 0) m_pManager->SetTimer(this, kTimerId, delay);
}

void CGifAnimUI::DrawFrame(HDC hDC)
{
    if (!hDC || !m_pGifImage) return;
    Gdiplus::Graphics graphics(hDC);
    graphics.DrawImage(m_pGifImage, static_cast<INT>(m_rcItem.left), static_cast<INT>(m_rcItem.top));
    // The frame of the current index shows at the next paint.
    if (m_nFrameCount > 0) {
        GUID time = Gdiplus::FrameDimensionTime;
        m_pGifImage->SelectActiveFrame(&time, m_nFramePosition);
    }
}

} // namespace SkinUI
