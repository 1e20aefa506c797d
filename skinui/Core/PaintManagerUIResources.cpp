// CPaintManagerUI: where skin files come from. The settings are process-wide
// and kept by CResourceSettings, which the document and image loaders read
// (it builds natively too); these are the toolkit's entry points to them.
#include "Core/PaintManagerUI.h"

#include "Doc/ResourceSettings.h"

namespace SkinUI {

namespace {

HINSTANCE g_resourceInstance = nullptr;

} // namespace

void CPaintManagerUI::SetResourceInstance(HINSTANCE instance) { g_resourceInstance = instance; }

HINSTANCE CPaintManagerUI::GetResourceInstance() { return g_resourceInstance ? g_resourceInstance : GetInstance(); }

void CPaintManagerUI::SetResourcePath(const wchar_t* folder) { CResourceSettings::SetPath(folder); }

CUIString CPaintManagerUI::GetResourcePath() { return CUIString(CResourceSettings::GetPath().c_str()); }

void CPaintManagerUI::SetResourceZip(const wchar_t* name) { CResourceSettings::SetZip(name); }

CUIString CPaintManagerUI::GetResourceZip() { return CUIString(CResourceSettings::GetZipName().c_str()); }

void CPaintManagerUI::SetResourceZipBuffer(const void* data, unsigned size)
{
    CResourceSettings::SetZipBuffer(data, size);
}

void CPaintManagerUI::SetResourceZipMemory(unsigned size) { CResourceSettings::SetZipMemory(size); }

bool CPaintManagerUI::IsResourceZip() { return CResourceSettings::UsesZip(); }

ZipHandle* CPaintManagerUI::GetResourceZipHandle() { return CResourceSettings::GetZipHandle(); }

} // namespace SkinUI
