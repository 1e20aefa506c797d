#pragma once
// The screen-mirroring SDK (mirrorsdk.dll), as this program calls it. The SDK
// is a closed library; this header is ours and declares its interface in the
// order of the library's table of virtual operations, which is what binds a
// caller to it. Every operation answers a status: MIRROR_RETURN_SUCCESS
// (0x1002) means success, anything else is a failure to log with its value.
//
// Texts travel as standard narrow strings passed by value, so the program
// and the library must share one C++ runtime and string layout.
#include <windows.h>

#include <string>
#include <vector>

#if defined(MIRRORSDK_BUILD)
#define MIRRORSDK_API __declspec(dllexport)
#else
#define MIRRORSDK_API __declspec(dllimport)
#endif

// One entry of the receiver list (MirrorReceiver.h); its layout binds.
struct MirrorReceiver;

namespace mirrorsdk {

enum MIRROR_RETURN_TYPE_EM {
    MIRROR_RETURN_SUCCESS = 0x1002,
};

// Kinds of report (the type argument of IMirrorDataCB::OnData).
enum MIRROR_REPORT_TYPE_EM {
    MIRROR_REPORT_STATUS = 0,         // wParam: a MIRROR_STATUS_EM code; lParam: a value
    MIRROR_REPORT_RUNTIME_DATA = 1,   // lParam: kRuntimeDataWords 32-bit words
    MIRROR_REPORT_REMOTE_DEVICE = 3,  // lParam: a RemoteDevice record
    MIRROR_REPORT_RUNNING_STATUS = 4, // wParam, lParam: values
};

// Length of the runtime-data block of a type-1 report.
const int kRuntimeDataWords = 36;

// The record of a type-3 report: four texts, then two numbers.
struct RemoteDevice {
    std::string name;
    std::string address;
    std::string model;
    std::string version;
    int port = 0;
    int state = 0;
};

// The program's side of the SDK's reports, called on the SDK's own threads.
// What lParam points to belongs to the SDK and lives only during the call.
class IMirrorDataCB {
public:
    virtual ~IMirrorDataCB() {}
    // The answer is not looked at.
    virtual int OnData(int type, WPARAM wParam, LPARAM lParam) = 0;
};

class IMirror {
public:
    virtual MIRROR_RETURN_TYPE_EM Init(IMirrorDataCB* callback) = 0;
    virtual MIRROR_RETURN_TYPE_EM SetLogPath(std::string logFolder) = 0;
    virtual MIRROR_RETURN_TYPE_EM SetStartupOptionA(int first, int second) = 0;
    virtual MIRROR_RETURN_TYPE_EM SetStartupOptionB(int first, int second) = 0;
    virtual MIRROR_RETURN_TYPE_EM SetStartupOptionC(int value) = 0;
    // SCREEN_TYPE_EM: 0 whole screen, 1 extended screen, 2 one window.
    virtual MIRROR_RETURN_TYPE_EM SetScreenType(int screenType) = 0;
    // 2 hardware codec, 1 software codec.
    virtual MIRROR_RETURN_TYPE_EM SetCodecMethod(int method) = 0;
    virtual MIRROR_RETURN_TYPE_EM SetCodecOption(int option) = 0;
    // `entries` points to `count` records whose kind depends on `mode`.
    virtual MIRROR_RETURN_TYPE_EM setReport(int mode, std::string address, int number, const void* entries,
                                            int count, unsigned char flag) = 0;
    virtual MIRROR_RETURN_TYPE_EM UpdateReceivers(int mode, MirrorReceiver* entries, int count,
                                                  unsigned char flag) = 0;
    virtual MIRROR_RETURN_TYPE_EM Start(std::string key, std::vector<std::string>* addresses, unsigned short port,
                                        int screenType, HWND window) = 0;
    virtual MIRROR_RETURN_TYPE_EM Pause() = 0;
    virtual MIRROR_RETURN_TYPE_EM Resume() = 0;
    virtual MIRROR_RETURN_TYPE_EM Stop() = 0;
    virtual MIRROR_RETURN_TYPE_EM SetVolume(int volume) = 0;
    virtual MIRROR_RETURN_TYPE_EM Release() = 0;
    virtual MIRROR_RETURN_TYPE_EM SetDataPath(std::string dataFolder) = 0;

    // One handle per process; on success *handle is set, else it is null.
    static MIRRORSDK_API MIRROR_RETURN_TYPE_EM CreateMirrorHandle(IMirror** handle);
    static MIRRORSDK_API void DestroyMirrorHandle(IMirror* handle);

protected:
    ~IMirror() {}
};

} // namespace mirrorsdk
