// An update whose installer cannot be fetched: the user confirms the update,
// the download fails, and the window says so with its tip; the program keeps
// running and leaves no installer behind.
#include "RoomsStage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(FailedDownloadTest, TheTipSaysTheDownloadFailedAndTheProgramRunsOn)
{
    RoomsStage& stage = RoomsStage::Get();
    ASSERT_TRUE(stage.Ready()) << stage.Server().Error();
    // The version service offers a newer version at an address that has no
    // installer.
    const std::string url = "http://127.0.0.1:" + std::to_string(stage.Server().HttpPort()) + "/ps/missing.msi";
    ASSERT_TRUE(stage.SetTable("\"version\":{\"versioncode\":\"9.9.9\",\"remark\":\"fixes\",\"filesize\":\"4096\","
                               "\"url\":\"" + url + "\"}"));
    // An installer that an earlier program in this Wine prefix fetched (and
    // was not quit to clear away) must not pass for this one's.
    const std::wstring installer = TrayProgram::DataDir() + L"temp\\Setup.msi";
    DeleteFileW(installer.c_str());
    ASSERT_FALSE(FileExists(Narrow(installer))) << "an installer from before cannot be removed";
    StagedProgram staged;
    TrayProgram& program = staged.Program();
    program.SetVersionService(stage.VersionService());
    std::string error;
    ASSERT_TRUE(staged.Start(error)) << error;

    // The check at start finds it; the user confirms the update.
    ASSERT_TRUE(Eventually([&] { return program.Window("NotifyWnd.xml").visible; }, 15000)) << "no update notice";
    ASSERT_TRUE(program.Click("notifyconfirmbtn"));
    EXPECT_TRUE(Eventually(
        [&] {
            return program.Control("errorlayout").visible &&
                   program.Control("errortextlabel").text == "Update download failed";
        },
        15000))
        << "no tip" << staged.LogAbout("Download");
    bool asked = false;
    for (const RecordedRequest& r : stage.Server().Requests()) asked = asked || r.target == "/ps/missing.msi";
    EXPECT_TRUE(asked) << "the installer was not asked for";
    EXPECT_TRUE(program.Running());
    EXPECT_FALSE(FileExists(Narrow(installer))) << "a partial installer was left";
    EXPECT_EQ(1, program.Page()) << "the window left the cast codes";
    stage.SetTable("");
}
