#pragma once
// The stand-in's SDK handle: connections to the boxes, the stream thread
// that sends them frames and notices boxes that go away, and the report
// thread that calls the program's callback object.
#include <winsock2.h> // before windows.h

#include "mirrorsdk.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct MirrorReceiver;

class CStandinMirror final : public mirrorsdk::IMirror {
public:
    using Status = mirrorsdk::MIRROR_RETURN_TYPE_EM;
    static const Status kRefused = Status(0x1003);     // scripted refusal
    static const Status kNoConnection = Status(0x1004); // the box did not answer
    static const Status kNoReport = Status(0x1005);     // the report of the call was not delivered in time

    CStandinMirror();
    ~CStandinMirror();

    // Queues a report of the live handle for its report thread; false when
    // there is no handle or no callback object.
    static bool Inject(int type, long long wParam, long long lParam);

    Status Init(mirrorsdk::IMirrorDataCB* callback) override;
    Status SetLogPath(std::string folder) override;
    Status SetStartupOptionA(int a, int b) override;
    Status SetStartupOptionB(int a, int b) override;
    Status SetStartupOptionC(int value) override;
    Status SetScreenType(int type) override;
    Status SetCodecMethod(int method) override;
    Status SetCodecOption(int option) override;
    Status setReport(int mode, std::string address, int number, const void* entries, int count,
                     unsigned char flag) override;
    Status UpdateReceivers(int mode, MirrorReceiver* entries, int count, unsigned char flag) override;
    Status Start(std::string key, std::vector<std::string>* addresses, unsigned short port, int type,
                 HWND window) override;
    Status Pause() override;
    Status Resume() override;
    Status Stop() override;
    Status SetVolume(int volume) override;
    Status Release() override;
    Status SetDataPath(std::string folder) override;

private:
    struct Report {
        int type;
        long long wParam, lParam;
        unsigned long long sequence;
        std::string receiver; // address of the box a status 17 is about
    };
    struct Connection {
        std::string box; // "address:port"
        SOCKET socket;
        std::string heard; // what the box sent back, up to its next line end
    };

    // Journals the call and tells whether it is refused; `note` marks a
    // call made while another one is still inside the handle.
    Status Answer(const std::string& operation, const std::string& arguments);
    void Leave();

    bool Connect(const std::string& address, const std::string& port, std::string& failure);
    void Disconnect(const std::string& box);
    void StopStream();
    void StreamLoop();
    void CheckDropped();
    // Reports a box that went away or told its status.
    void ReportLost(const std::string& box);
    void ReportNotice(const std::string& box, int status);
    unsigned long long Queue(int type, long long wParam, long long lParam, const std::string& receiver = "");
    bool WaitDelivered(unsigned long long sequence, const char* operation);
    void ReportLoop();
    void Deliver(const Report& report);

    // Calls inside the handle now, for the overlap mark.
    std::mutex m_callsLock;
    std::vector<std::string> m_inside;

    std::mutex m_lock; // everything below
    std::condition_variable m_changed;
    mirrorsdk::IMirrorDataCB* m_callback = nullptr;
    int m_screenType = 0;
    HWND m_window = nullptr;
    std::string m_key;
    std::string m_mainBox; // "address:port" of the box Start connected
    bool m_streaming = false;
    bool m_paused = false;
    bool m_stopStream = false;
    bool m_stopReports = false;
    std::vector<MirrorReceiver> m_pending; // receivers handed over before the start
    std::vector<Connection> m_connections;
    std::deque<Report> m_reports;
    unsigned long long m_queued = 0, m_delivered = 0;
    std::thread m_stream;
    std::thread m_reporter;
};
