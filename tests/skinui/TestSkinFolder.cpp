/*
 * Points the toolkit's static resource settings at the test skin.
 */
#include "TestSkinFolder.h"

#include "ChildProcess.h"
#include "Core/PaintManagerUI.h"

// No separator is added, so ProgramFolder() must end in a backslash.
std::wstring TestSkinPath() { return ProgramFolder() + kTestSkinFolder; }

void UseTestSkinFolder()
{
    SkinUI::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    SkinUI::CPaintManagerUI::SetResourceZip(nullptr);
    SkinUI::CPaintManagerUI::SetResourcePath(TestSkinPath().c_str());
}
