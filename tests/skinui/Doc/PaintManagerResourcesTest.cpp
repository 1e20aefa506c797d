// The paint manager's resource settings: the module resources come from and
// where skin documents are read, as the dialog builder will ask for them.
#include <gtest/gtest.h>

#include <windows.h>

#include "Core/PaintManagerUI.h"
#include "Doc/UnZip.h"
#include "Doc/XmlDocument.h"
#include "SkinDocTestSupport.h"

using namespace SkinUI;

namespace {

// Gives the root element's name, or "error: " and the loader's message, so one comparison covers
// both outcomes and a failed load shows its reason in the test output.
std::wstring RootName(const wchar_t* file)
{
    CXmlDocument doc;
    if (!doc.LoadFromFile(file)) return std::wstring(L"error: ") + doc.GetLastErrorMessage();
    return doc.GetRoot().GetName();
}

TEST(PaintManagerResources, ResourceInstanceFallsBackToTheInstance)
{
    const HINSTANCE program = GetModuleHandleW(nullptr);
    const HINSTANCE kernel = GetModuleHandleW(L"kernel32.dll");
    CPaintManagerUI::SetInstance(program);
    EXPECT_EQ(program, CPaintManagerUI::GetResourceInstance());
    CPaintManagerUI::SetResourceInstance(kernel);
    EXPECT_EQ(kernel, CPaintManagerUI::GetResourceInstance());
    EXPECT_EQ(program, CPaintManagerUI::GetInstance());
    // Null clears the setting rather than storing a null module. The settings are static and
    // outlive the test, so this also leaves the fallback in place for whatever runs next.
    CPaintManagerUI::SetResourceInstance(nullptr);
    EXPECT_EQ(program, CPaintManagerUI::GetResourceInstance());
}

TEST(PaintManagerResources, SkinDocumentsComeFromTheFolderTheZipOrMemory)
{
    CPaintManagerUI::SetResourcePath(Wide(SKINDOC_FIXTURES).c_str());
    // The folder is given without a closing backslash and comes back with one, ready for a
    // relative document name to follow.
    EXPECT_EQ(Wide(SKINDOC_FIXTURES "\\"), CPaintManagerUI::GetResourcePath().GetData());
    EXPECT_FALSE(CPaintManagerUI::IsResourceZip());
    EXPECT_EQ(L"Window", RootName(L"docs\\Main.xml"));

    CPaintManagerUI::SetResourceZip(L"skin.zip");
    EXPECT_TRUE(CPaintManagerUI::IsResourceZip());
    EXPECT_EQ(std::wstring(L"skin.zip"), CPaintManagerUI::GetResourceZip().GetData());
    ZipHandle* zip = CPaintManagerUI::GetResourceZipHandle();
    ASSERT_NE(nullptr, zip);
    EXPECT_EQ(L"Window", RootName(L"skin\\Main.xml"));
    // The same name loaded from the folder above. While a zip is set, a name it lacks is an error
    // and the folder is not tried instead. The message is compared word for word.
    EXPECT_EQ(L"error: Could not find ziped file", RootName(L"docs\\Main.xml"));

    // A zip resource copied into the process-wide buffer.
    const std::string bytes = FixtureBytes("skin.zip");
    // The bytes go into the buffer first; the next call passes only their size and makes that
    // buffer the current zip, reported under the name "membuffer" instead of a file name.
    CPaintManagerUI::SetResourceZipBuffer(bytes.data(), static_cast<unsigned>(bytes.size()));
    CPaintManagerUI::SetResourceZipMemory(static_cast<unsigned>(bytes.size()));
    EXPECT_EQ(std::wstring(L"membuffer"), CPaintManagerUI::GetResourceZip().GetData());
    ASSERT_NE(nullptr, CPaintManagerUI::GetResourceZipHandle());
    EXPECT_EQ(L"Window", RootName(L"stored.xml"));

    // Null turns the zip off, whether it came from a file or from memory. The folder set at the
    // start was kept meanwhile, so docs\Main.xml loads again without setting the path anew.
    CPaintManagerUI::SetResourceZip(nullptr);
    EXPECT_FALSE(CPaintManagerUI::IsResourceZip());
    EXPECT_EQ(nullptr, CPaintManagerUI::GetResourceZipHandle());
    EXPECT_EQ(L"Window", RootName(L"docs\\Main.xml"));
    CPaintManagerUI::SetResourcePath(nullptr);
    EXPECT_TRUE(CPaintManagerUI::GetResourcePath().IsEmpty());
}

} // namespace
