// CPaintManagerUI: the images of the skin, loaded once per manager and name
// by the render engine and kept until the manager goes; a name whose file
// failed is tried once. Still images, and the images controls play (a GIF's
// frames, an image GDI+ draws), each one per name and kind.
#include "Core/PaintManagerUI.h"

#include <stdlib.h>

#include "Render/GdiPainter.h"
#include "Render/SharedImage.h"

namespace SkinUI {

namespace {

// The value stored for a name that failed: any pointer that is not null.
char g_failedMarker;

} // namespace

TImageInfo* CPaintManagerUI::GetImage(const wchar_t* name)
{
    if (!name) return nullptr;
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        TImageInfo* image = static_cast<TImageInfo*>(pm->m_mImageHash.Find(name));
        if (image) return image;
    }
    return nullptr;
}

bool CPaintManagerUI::ImageFailed(const wchar_t* name)
{
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM)
        if (pm->m_mFailedImages.Find(name)) return true;
    return false;
}

TImageInfo* CPaintManagerUI::GetImageEx(const wchar_t* name, const wchar_t* type, DWORD mask)
{
    TImageInfo* image = GetImage(name);
    if (!image && name && !ImageFailed(name)) {
        AddImage(name, type, mask);
        image = GetImage(name);
    }
    return image;
}

TImageInfo* CPaintManagerUI::AddImage(const wchar_t* name, const wchar_t* type, DWORD mask)
{
    if (!name || !*name) return nullptr;
    // A name registered already keeps its image: the new one would be
    // discarded, so it is not decoded at all (a skin may name one image
    // any number of times). One that failed would fail again.
    if (m_mImageHash.Find(name) || ImageFailed(name)) return nullptr;
    TImageInfo* image = nullptr;
    bool tried = false;
    if (type && *type) {
        // A resource is named by a decimal id; its low 16 bits count.
        if (name[0] < L'0' || name[0] > L'9') return nullptr;
        const unsigned long id = wcstoul(name, nullptr, 10);
        image = CGdiPainter::LoadImageRes(MAKEINTRESOURCEW(id & 0xFFFF), type, mask, &tried);
    } else {
        image = CGdiPainter::LoadImageRes(name, nullptr, mask, &tried);
    }
    if (!image) {
        if (tried) m_mFailedImages.Insert(name, &g_failedMarker);
        return nullptr;
    }
    image->sResType = type;
    image->dwMask = mask;
    if (!m_mImageHash.Insert(name, image)) {
        CGdiPainter::FreeImage(image);
        return nullptr;
    }
    return image;
}

CSharedImage* CPaintManagerUI::GetSharedImage(const wchar_t* name, const TSharedImageKind& kind)
{
    if (!name || !*name) return nullptr;
    CUIString key(kind.tag);
    key += L"|";
    key += name;
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM)
        if (CSharedImage* image = static_cast<CSharedImage*>(pm->m_mSharedImages.Find(key.GetData())))
            return image;
    CSharedImage* image = kind.load(name);
    if (image && !m_mSharedImages.Insert(key.GetData(), image)) {
        delete image;
        return nullptr;
    }
    return image;
}

void CPaintManagerUI::RemoveAllImages()
{
    for (int i = 0; i < m_mImageHash.GetSize(); ++i)
        CGdiPainter::FreeImage(static_cast<TImageInfo*>(m_mImageHash.Find(m_mImageHash.GetAt(i), false)));
    m_mImageHash.RemoveAll(m_mImageHash.GetBucketCount());
    m_mFailedImages.RemoveAll(m_mFailedImages.GetBucketCount());
    for (int i = 0; i < m_mSharedImages.GetSize(); ++i)
        delete static_cast<CSharedImage*>(m_mSharedImages.Find(m_mSharedImages.GetAt(i), false));
    m_mSharedImages.RemoveAll(m_mSharedImages.GetBucketCount());
}

} // namespace SkinUI
