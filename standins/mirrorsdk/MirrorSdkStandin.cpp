// Stand-in for the closed screen-mirroring SDK (mirrorsdk.dll), for tests and
// for running the program without the real library. It streams nothing: it
// records each call it receives and answers success (0x1002).
//
//   MIRRORSDK_STANDIN_RECORD=<file>   append one line per call to <file>:
//       the operation's name, then its arguments separated by blanks
//       ("SetCodecMethod 2", "Start <key> 127.0.0.21 50078 0 0x0")
//   MIRRORSDK_STANDIN_REFUSE=<names>  comma-separated operation names (or
//       "*" for all) that answer 0x1003 instead; CreateMirrorHandle refused
//       gives no handle. Refused calls are recorded too.
//
// Both variables are read at every call, so a test can change them between
// calls of one process.
#include "mirrorsdk.h"
#include "MirrorReceiver.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

const mirrorsdk::MIRROR_RETURN_TYPE_EM kRefused = mirrorsdk::MIRROR_RETURN_TYPE_EM(0x1003);

std::string Env(const char* name)
{
    char value[1024];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length && length < sizeof value ? std::string(value, length) : std::string();
}

bool Refused(const std::string& operation)
{
    const std::string list = "," + Env("MIRRORSDK_STANDIN_REFUSE") + ",";
    return list.find(",*,") != std::string::npos || list.find("," + operation + ",") != std::string::npos;
}

// Records the call and answers it.
mirrorsdk::MIRROR_RETURN_TYPE_EM Answer(const std::string& operation, const std::string& arguments = "")
{
    const std::string path = Env("MIRRORSDK_STANDIN_RECORD");
    if (!path.empty()) {
        if (FILE* file = std::fopen(path.c_str(), "ab")) {
            const std::string line = operation + (arguments.empty() ? "" : " " + arguments) + "\n";
            std::fwrite(line.data(), 1, line.size(), file);
            std::fclose(file);
        }
    }
    return Refused(operation) ? kRefused : mirrorsdk::MIRROR_RETURN_SUCCESS;
}

template <typename... Args> std::string Join(const Args&... args)
{
    std::ostringstream out;
    const char* separator = "";
    ((out << separator << args, separator = " "), ...);
    return out.str();
}

class CStandinMirror final : public mirrorsdk::IMirror {
public:
    using Status = mirrorsdk::MIRROR_RETURN_TYPE_EM;

    Status Init(mirrorsdk::IMirrorDataCB* callback) override { return Answer("Init", callback ? "callback" : "null"); }
    Status SetLogPath(std::string folder) override { return Answer("SetLogPath", folder); }
    Status SetStartupOptionA(int a, int b) override { return Answer("SetStartupOptionA", Join(a, b)); }
    Status SetStartupOptionB(int a, int b) override { return Answer("SetStartupOptionB", Join(a, b)); }
    Status SetStartupOptionC(int value) override { return Answer("SetStartupOptionC", Join(value)); }
    Status SetScreenType(int type) override { return Answer("SetScreenType", Join(type)); }
    Status SetCodecMethod(int method) override { return Answer("SetCodecMethod", Join(method)); }
    Status SetCodecOption(int option) override { return Answer("SetCodecOption", Join(option)); }
    Status setReport(int mode, std::string address, int number, const void*, int count, unsigned char flag) override
    {
        return Answer("setReport", Join(mode, address, number, count, int(flag)));
    }
    Status UpdateReceivers(int mode, MirrorReceiver* entries, int count, unsigned char flag) override
    {
        std::string text = Join(mode, count, int(flag));
        for (int i = 0; entries && i < count; ++i)
            text += " " + entries[i].strIp + ":" + entries[i].strPort + ":" + std::to_string(entries[i].nAction);
        return Answer("UpdateReceivers", text);
    }
    Status Start(std::string key, std::vector<std::string>* addresses, unsigned short port, int type,
                 HWND window) override
    {
        std::string list;
        for (size_t i = 0; addresses && i < addresses->size(); ++i) list += (i ? "," : "") + (*addresses)[i];
        std::ostringstream hwnd;
        hwnd << static_cast<const void*>(window);
        return Answer("Start", Join(key, list, port, type, hwnd.str()));
    }
    Status Pause() override { return Answer("Pause"); }
    Status Resume() override { return Answer("Resume"); }
    Status Stop() override { return Answer("Stop"); }
    Status SetVolume(int volume) override { return Answer("SetVolume", Join(volume)); }
    Status Release() override { return Answer("Release"); }
    Status SetDataPath(std::string folder) override { return Answer("SetDataPath", folder); }
};

} // namespace

namespace mirrorsdk {

MIRROR_RETURN_TYPE_EM IMirror::CreateMirrorHandle(IMirror** handle)
{
    if (!handle) return kRefused;
    *handle = nullptr;
    if (Answer("CreateMirrorHandle") != MIRROR_RETURN_SUCCESS) return kRefused;
    *handle = new CStandinMirror;
    return MIRROR_RETURN_SUCCESS;
}

void IMirror::DestroyMirrorHandle(IMirror* handle)
{
    Answer("DestroyMirrorHandle");
    delete static_cast<CStandinMirror*>(handle);
}

} // namespace mirrorsdk
