#pragma once
// The stage of the tests of this folder: the tray program, registered with
// a stand-in cloud of four free rooms (each at a box of its own), started
// with the stand-in mirroring SDK scripted as the test asks and its calls
// written to a file the test reads.
#include "RecordingServer.h"
#include "TrayProgram.h"

#include <memory>
#include <string>
#include <vector>

class RoomsStage {
public:
    static constexpr int kRooms = 4;
    // Room i: code "111111", "222222", ... and name "A", "B", ...
    static std::string Code(int room);
    static std::string Name(int room);
    static std::string Row(const char* head, int row, const char* tail);

    // The cloud and its boxes, started once per test program.
    static RoomsStage& Get();
    bool Ready() const { return m_ready; }
    RecordingServer& Server() { return m_server; }
    const std::string& Box(int room) const { return m_boxes[room]; }
    std::wstring CloudAddress() const;
    // Screen records that reached the box of the room and name its code.
    int Records(int room);
    BoxMirrorState Mirror(int room) { return m_server.Mirror(m_boxes[room]); }
    // The room table again, with these further members of the table
    // (`"pairing":{...}`, `"version":{...}`; empty: none).
    bool SetTable(const std::string& members);
    std::wstring VersionService() const;

private:
    RoomsStage();
    RecordingServer m_server;
    std::string m_boxes[kRooms];
    std::string m_rooms; // the "rooms" member
    bool m_ready = false;
};

// One run of the program on the stage.
class StagedProgram {
public:
    // `sdkScript`: the stand-in SDK's commands ("delay Stop 60000;...").
    explicit StagedProgram(const std::string& sdkScript = "");
    ~StagedProgram();
    StagedProgram(const StagedProgram&) = delete;
    StagedProgram& operator=(const StagedProgram&) = delete;

    TrayProgram& Program() { return *m_program; }
    // Registered, with the cast-code page shown; windows unmanaged, so that
    // the quit measures the program rather than Wine's wait for a window
    // manager.
    bool Start(std::string& error);
    // Types the room's code into an edit (shown grouped).
    bool TypeCode(const std::string& edit, int room);
    // Casts to the main room and the given further rooms (rows 1, 2, ...);
    // true once every box streams.
    bool Cast(const std::vector<int>& furtherRooms, std::string& error);
    // Adds a room while casting; true once its row shows it connected.
    bool AddDuringCast(int room, int row);
    // The box of the room streams: new frames on an open connection.
    bool Streaming(int room, int timeoutMs = 15000);
    // The stand-in SDK's calls so far, one line each, in order.
    std::vector<std::string> SdkCalls() const;
    // The program's log lines with the text.
    std::vector<std::string> LogWith(const std::string& text) const;
    std::string LogAbout(const std::string& text) const;
    // Quits where a user would (the configuration page's quit button) when
    // the program still runs.
    void QuitIfRunning() { QuitByUser(*m_program); }
    static void QuitByUser(TrayProgram& program);

private:
    std::unique_ptr<TrayProgram> m_program;
    std::wstring m_sdkRecord;
    std::string m_sdkScript;
    std::unique_ptr<TrayNeighbour> m_neighbour;
};
