/*
 * Stages the tray program against a local cloud and four boxes, and drives it through its own
 * controls as a user would. RoomsStage starts the servers once and keeps the rooms' JSON, so that
 * a test can replace the rest of the table without losing the rooms. StagedProgram owns one run:
 * Start must succeed before Cast, and Cast before AddDuringCast. Results are read from outside,
 * from the boxes' frame counts, the log and the SDK's call record.
 */
#include "RoomsStage.h"

#include "ChildProcess.h"
#include "TestSupport.h"

std::string RoomsStage::Code(int room) { return std::string(6, char('1' + room)); }

std::string RoomsStage::Name(int room) { return std::string(1, char('A' + room)); }

// Builds the name of a control in a numbered row: "subscreencode", 1 and "edit" give
// "subscreencode1edit".
std::string RoomsStage::Row(const char* head, int row, const char* tail) { return head + std::to_string(row) + tail; }

RoomsStage& RoomsStage::Get()
{
    static RoomsStage stage;
    return stage;
}

RoomsStage::RoomsStage()
{
    // A failure here or at a box leaves m_ready false, which Ready() reports; a constructor has no
    // result to return.
    if (!m_server.StartCloud()) return;
    std::string& rooms = m_rooms;
    for (int i = 0; i < kRooms; ++i) {
        m_boxes[i] = m_server.StartBoxOnFreeAddress(50078);
        if (m_boxes[i].empty()) return;
        rooms += (i ? "," : "") + ("\"" + Code(i) + "\":{\"lan_ip\":\"" + m_boxes[i]) +
                 "\",\"port\":\"50078\",\"room_name\":\"" + Name(i) + "\",\"box_status\":\"1\"}";
    }
    m_ready = SetTable("");
}

bool RoomsStage::SetTable(const std::string& members)
{
    // The table is replaced as a whole, so members of an earlier call are gone unless passed
    // again. With "" the result is {"rooms":{...}}; otherwise the members follow after a comma.
    return m_server.SetRooms("{\"rooms\":{" + m_rooms + "}" + (members.empty() ? "" : "," + members) + "}");
}

std::wstring RoomsStage::VersionService() const
{
    return L"http://127.0.0.1:" + std::to_wstring(m_server.HttpPort()) + L"/ps";
}

std::wstring RoomsStage::CloudAddress() const { return L"127.0.0.1:" + std::to_wstring(m_server.HttpPort()); }

int RoomsStage::Records(int room)
{
    // Both the address and the code must match, so a record for this room that went to another
    // room's box is not counted.
    const std::string code = "\"tp_code\":\"" + Code(room) + "\"";
    int n = 0;
    for (const RecordedRequest& r : m_server.Requests())
        n += r.address == m_boxes[room] && r.target == "/tumvale/screen-record/" &&
                     r.body.find(code) != std::string::npos
                 ? 1
                 : 0;
    return n;
}

StagedProgram::StagedProgram(const std::string& sdkScript)
    : m_program(std::make_unique<TrayProgram>()), m_sdkScript(sdkScript)
{
    // A name of its own per run keeps the calls of one run out of another's record.
    m_sdkRecord = Wide(UniqueName(Narrow(ProgramFolder()) + "sdk-calls-") + ".txt");
    m_program->SetWindowsUnmanaged(true);
}

StagedProgram::~StagedProgram()
{
    // The program is ended first, as a test that failed midway may leave it running; its record is
    // deleted only afterwards.
    if (m_program) QuitIfRunning();
    m_program.reset();
    DeleteFileW(m_sdkRecord.c_str());
}

bool StagedProgram::Start(std::string& error)
{
    RoomsStage& stage = RoomsStage::Get();
    if (!stage.Ready()) {
        error = "stage: " + stage.Server().Error();
        return false;
    }
    TrayProgram::WriteSettings({L"username=you@example.com", L"server=" + stage.CloudAddress(), L"language=en"});
    // The stand-in SDK reads both when the program first calls it.
    SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_SCRIPT", m_sdkScript.empty() ? nullptr : Wide(m_sdkScript).c_str());
    // A child process gets its copy of the environment when it is created, so both variables must
    // be set before Start. They are removed right after, whether or not it succeeded, so that
    // programs launched later from this test process, such as a second start during a quit, do not
    // inherit them.
    SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_RECORD", m_sdkRecord.c_str());
    const bool started = m_program->Start();
    SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_SCRIPT", nullptr);
    SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_RECORD", nullptr);
    if (!started) {
        error = m_program->Error();
        return false;
    }
    // Beside the program's tray icon, so that removing it leaves Wine's tray
    // window (which takes 2 s to hide without a window manager).
    m_neighbour = std::make_unique<TrayNeighbour>(*m_program);
    if (!m_program->WaitForPage(1)) {
        error = "no cast-code page";
        return false;
    }
    return true;
}

bool StagedProgram::TypeCode(const std::string& edit, int room)
{
    // The edit's own window opens on the click; keys typed before it has
    // the focus are lost.
    if (!m_program->Click(edit) || !m_program->WaitForEditFocus()) return false;
    TrayProgram::Type(Wide(RoomsStage::Code(room)));
    const std::string code = RoomsStage::Code(room);
    // The edit shows the code in two groups of three: room 0's "111111" must appear as "111 111".
    return m_program->WaitForText(edit, code.substr(0, 3) + " " + code.substr(3));
}

bool StagedProgram::Cast(const std::vector<int>& furtherRooms, std::string& error)
{
    if (!TypeCode("mainscreencodeedit", 0)) {
        error = "main code not typed";
        return false;
    }
    // Rows count from 1 in the order of adding, whatever the room: with furtherRooms {2, 3}, room
    // 2 gets row 1 and room 3 gets row 2. The main room is always room 0 and has an edit of its
    // own.
    int row = 0;
    for (int room : furtherRooms) {
        ++row;
        const std::string edit = RoomsStage::Row("subscreencode", row, "edit");
        if (!m_program->Click("addsubscreencodebtn") ||
            !m_program->WaitForVisible(RoomsStage::Row("subscreencode", row, "layout"), true) || !TypeCode(edit, room)) {
            error = "code of row " + std::to_string(row) + " not typed";
            return false;
        }
    }
    if (!m_program->Click("startscreenbtn") || !m_program->WaitForPage(2, 30000)) {
        error = "the cast did not start";
        return false;
    }
    if (!Streaming(0)) {
        error = "the main box does not stream";
        return false;
    }
    // Checked only after the cast has started, one box after the other, each with its own timeout.
    for (int room : furtherRooms)
        if (!Streaming(room)) {
            error = "the box of room " + RoomsStage::Name(room) + " does not stream";
            return false;
        }
    return true;
}

bool StagedProgram::AddDuringCast(int room, int row)
{
    // The button may still be disabled just after the cast starts or changes, so it is waited for
    // before the click.
    if (!Eventually([&] { return m_program->Control("screeningaddroombtn").enabled; }, 10000) ||
        !m_program->Click("screeningaddroombtn") || !m_program->WaitForVisible("addsubscreeneditlayout", true) ||
        !TypeCode("addsubscreencodeedit", room))
        return false;
    TrayProgram::PressKey(VK_RETURN);
    return m_program->WaitForVisible(RoomsStage::Row("subscreeninfo", row, "layout"), true, 20000) &&
           m_program->WaitForText(RoomsStage::Row("subscreenroomname", row, "textlabel"), RoomsStage::Name(room));
}

bool StagedProgram::Streaming(int room, int timeoutMs)
{
    RoomsStage& stage = RoomsStage::Get();
    // Frames are counted from this call on, so those of an earlier cast or of a stalled connection
    // prove nothing: with 40 before, it takes a 41st. Exactly one connection must be open at that
    // moment.
    const int before = stage.Mirror(room).frames;
    return Eventually(
        [&] {
            const BoxMirrorState state = stage.Mirror(room);
            return state.open == 1 && state.frames > before;
        },
        timeoutMs);
}

std::vector<std::string> StagedProgram::SdkCalls() const
{
    std::vector<std::string> calls;
    for (const std::string& line : Split(ReadFileBytes(Narrow(m_sdkRecord)), "\n"))
        if (!line.empty()) calls.push_back(line);
    return calls;
}

std::vector<std::string> StagedProgram::LogWith(const std::string& text) const
{
    std::vector<std::string> lines;
    for (const std::string& line : m_program->LogLines(m_program->Pid()))
        if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
}

std::string StagedProgram::LogAbout(const std::string& text) const
{
    std::string all;
    // Each line brings its own line break, so the result can be appended straight to an
    // assertion's message; it is empty when nothing matches.
    for (const std::string& line : LogWith(text)) all += "\n  " + line;
    return all;
}

void StagedProgram::QuitByUser(TrayProgram& program)
{
    // Lets the destructor call this even when the test has already ended the program.
    if (!program.Running()) return;
    // The pairing page and a running cast are left first, as the way out leads through the
    // configuration button. Failed clicks are not reported; a caller that needs the program gone
    // must check Running().
    if (program.Page() == 3) program.Click("qrcodeclosebtn");
    if (program.Control("stopscreenbtn").visible) program.Click("stopscreenbtn");
    // The controls come back two seconds after a stop.
    Eventually([&] { return program.Control("configbtn").enabled; }, 5000);
    if (program.Click("configbtn") && program.WaitForPage(4, 3000)) program.Click("configquitbtn");
    program.WaitForExit(15000);
}
