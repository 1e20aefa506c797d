// CPaintManagerUI: the images of the skin, loaded once per manager and name
// by the render engine and kept until the manager goes.
#include "Core/PaintManagerUI.h"

#include <stdlib.h>

#include "Render/GdiPainter.h"

namespace SkinUI {

TImageInfo* CPaintManagerUI::GetImage(const wchar_t* name)
{
    if (!name) return nullptr;
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        TImageInfo* image = static_cast<TImageInfo*>(pm->m_mImageHash.Find(name));
        if (image) return image;
    }
    return nullptr;
}

TImageInfo* CPaintManagerUI::GetImageEx(const wchar_t* name, const wchar_t* type, DWORD mask)
{
    TImageInfo* image = GetImage(name);
    if (!image) {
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
    // any number of times).
    if (m_mImageHash.Find(name)) return nullptr;
    TImageInfo* image = nullptr;
    if (type && *type) {
        // A resource is named by a decimal id; its low 16 bits count.
        if (name[0] < L'0' || name[0] > L'9') return nullptr;
        const unsigned long id = wcstoul(name, nullptr, 10);
        image = CGdiPainter::LoadImageRes(MAKEINTRESOURCEW(id & 0xFFFF), type, mask);
    } else {
        image = CGdiPainter::LoadImageRes(name, nullptr, mask);
    }
    if (!image) return nullptr;
    image->sResType = type;
    image->dwMask = mask;
    if (!m_mImageHash.Insert(name, image)) {
        CGdiPainter::FreeImage(image);
        return nullptr;
    }
    return image;
}

void CPaintManagerUI::RemoveAllImages()
{
    for (int i = 0; i < m_mImageHash.GetSize(); ++i)
        CGdiPainter::FreeImage(static_cast<TImageInfo*>(m_mImageHash.Find(m_mImageHash.GetAt(i), false)));
    m_mImageHash.RemoveAll(m_mImageHash.GetBucketCount());
}

} // namespace SkinUI
