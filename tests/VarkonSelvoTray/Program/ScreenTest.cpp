// What the user's screen shows (the X root window, see CaptureScreen) when
// the program starts against the run command's stand-ins: the register
// page, and the update notice when the version service offers a newer
// version. The probe says where each control is; the screen must show it
// there.
#include "TrayProgram.h"

#include "ChildProcess.h"
#include "RecordingServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
std::string ShotPath(const std::string& name) { return Narrow(ProgramFolder()) + name; }

// The run command's stand-in table (rooms, pairing, version), with the
// version it offers replaced.
std::string RunCommandTable(const std::string& version)
{
    std::string table = ReadFileBytes(PONDRA_SOURCE_DIR "/standins/rooms.json");
    const std::string key = "\"versioncode\": \"";
    const size_t at = table.find(key);
    if (at == std::string::npos) return "";
    const size_t end = table.find('"', at + key.size());
    return table.replace(at + key.size(), end - at - key.size(), version);
}

// Pixels of the screen inside a rectangle within `tolerance` of a colour
// (0xRRGGBB) in each channel.
int PixelsOfColour(const RECT& rect, unsigned long colour, int tolerance)
{
    std::vector<unsigned char> bgra;
    if (!CaptureScreen(rect, bgra)) return -1;
    int count = 0;
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        const int r = bgra[i + 2], g = bgra[i + 1], b = bgra[i];
        if (std::abs(r - int((colour >> 16) & 0xFF)) <= tolerance &&
            std::abs(g - int((colour >> 8) & 0xFF)) <= tolerance && std::abs(b - int(colour & 0xFF)) <= tolerance)
            ++count;
    }
    return count;
}

int Area(const RECT& rect) { return (rect.right - rect.left) * (rect.bottom - rect.top); }

const unsigned long kRegisterButtonOff = 0x2C4A55; // the register button while nothing is typed
const unsigned long kNoticeText = 0xFFFFFF;         // the notice's text
const unsigned long kNoticeBackground = 0x232941;

class ScreenTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.StartCloud()) << server.Error(); }
    void TearDown() override
    {
        if (!program->Running()) return;
        for (const char* button : {"notifycancelbtn", "notifyokbtn"})
            if (program->Window("NotifyWnd.xml").visible) program->Click(button);
        if (program->Click("configbtn") && program->WaitForPage(4, 3000)) program->Click("configquitbtn");
        program->WaitForExit(15000);
    }

    // A first start, as a new user's: no settings of the user's own.
    void StartOffering(const std::string& version)
    {
        const std::string table = RunCommandTable(version);
        ASSERT_FALSE(table.empty());
        ASSERT_TRUE(server.SetRooms(table));
        TrayProgram::WriteSettings({});
        program->SetVersionService(L"http://127.0.0.1:" + std::to_wstring(server.HttpPort()) + L"/ps");
        ASSERT_TRUE(program->Start()) << program->Error();
        ASSERT_TRUE(program->WaitForPage(0));
        ASSERT_TRUE(program->WaitForLog(program->Pid(), "Check update task end.", 15000));
    }

    RecordingServer server;
    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
};
} // namespace

TEST_F(ScreenTest, TheRegisterPageIsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartOffering("1.0.0")); // nothing newer
    Sleep(500);
    EXPECT_FALSE(program->Window("NotifyWnd.xml").visible);
    const ProbedWindow window = program->Window("MainWnd.xml");
    ASSERT_TRUE(window.visible);
    ASSERT_TRUE(WriteScreenPng(window.rect, ShotPath("Screen_register.png")));
    const ProbedControl button = program->Control("registerbtn");
    ASSERT_TRUE(button.visible);
    EXPECT_FALSE(button.enabled);
    // The button's fill covers most of it; its text and corners the rest.
    // The screen is read until it shows it: painting may lag on a busy machine.
    int filled = 0;
    EXPECT_TRUE(Eventually([&] {
        filled = PixelsOfColour(button.rect, kRegisterButtonOff, 8);
        return filled > Area(button.rect) / 2;
    })) << filled << " of " << Area(button.rect) << " pixels";
}

TEST_F(ScreenTest, TheUpdateNoticeIsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartOffering("1.0.1"));
    ASSERT_TRUE(Eventually([&] { return program->Window("NotifyWnd.xml").visible; })) << "no notice";
    ASSERT_TRUE(program->WaitForText("notifytitlelabel", "Check for update"));
    Sleep(500);
    const ProbedWindow notice = program->Window("NotifyWnd.xml");
    ASSERT_TRUE(WriteScreenPng(program->Window("MainWnd.xml").rect, ShotPath("Screen_update_notice.png")));
    const ProbedControl text = program->Control("notifyconfirmtextlabel");
    ASSERT_TRUE(text.visible);
    EXPECT_FALSE(text.text.empty());
    // The text's white inside its label, the panel's colour round it, once
    // the screen shows them.
    int white = 0, panel = 0;
    EXPECT_TRUE(Eventually([&] {
        white = PixelsOfColour(text.rect, kNoticeText, 40);
        panel = PixelsOfColour(notice.rect, kNoticeBackground, 8);
        return white > 20 && panel > Area(notice.rect) / 2;
    })) << "text pixels " << white << ", panel pixels " << panel << " of " << Area(notice.rect);
    // Its corners are rounded as its skin says: the page under it shows in
    // the corner, the notice's border along its top edge.
    const unsigned long corner = ScreenPixel(notice.rect.left, notice.rect.top);
    const unsigned long edge = ScreenPixel((notice.rect.left + notice.rect.right) / 2, notice.rect.top);
    EXPECT_EQ(0x404559u, edge) << std::hex << edge;
    EXPECT_NE(edge, corner) << "a square corner";
    // Its answer closes it, and the register page shows again.
    ASSERT_TRUE(program->Click("notifycancelbtn"));
    EXPECT_TRUE(Eventually([&] { return !program->Window("NotifyWnd.xml").visible; }));
}
