#pragma once
// Where the test skin lies: the build puts tests/skinui/TestSkin (its XML
// files, the images drawn for it and skin.zip of them all) into the folder
// "TestSkin" beside the test programs; the program's resources hold the
// resource variants (TestSkin.rc).
#include <string>

// Resource ids and names of TestSkin.rc.
const int kResMainXml = 1101;
const int kResPartXml = 1102;
const wchar_t kZipResourceName[] = L"TESTSKINZIP";

// The skin folder below the program's folder, with a trailing backslash.
const wchar_t kTestSkinFolder[] = L"TestSkin\\";

// The full path of the skin folder, with a trailing backslash.
std::wstring TestSkinPath();
// Makes the skin folder the toolkit's resource folder, reading files from
// the folder itself (no zip).
void UseTestSkinFolder();
