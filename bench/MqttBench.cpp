// The phone's remote control as the user waits for it: from the phone's
// publish of "next" or "prev" to the slide changed in the presentation
// program, through mosquitto on 127.0.0.1 and the tray program. The program
// is driven as a user drives it (casting to a stand-in box, remote control
// asked for, the phone paired with the pairing the stand-in cloud hands
// out) and the presentation is the stand-in PowerPoint, which records every
// call and the slide-change event that follows it in its record file; the
// clock stops when that event line appears.
//
// Reference, in the same run and taking turns with the program command by
// command: a bare Paho client receives the phone's publish on a topic of
// its own and makes the same automation call (View.Next or View.Previous
// on the running show's view, found once beforehand as the program keeps
// it) to the same stand-in; the clock stops the same way. The gap before
// each command varies over 100 ms, so the program's polling timers are met
// at every phase. Needs a display and no tray program running (the
// program's data folder is that of the Wine prefix):
//   MqttBench.exe [commands per side]   (default 40)
#include "TrayProgram.h"

#include "MqttBroker.h"
#include "PhoneStandIn.h"
#include "PresentationStandin.h"
#include "RecordingServer.h"

#include "BenchStats.h"
#include "BenchWait.h"

#include <objbase.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
const char kPcUser[] = "pc";
const char kPcPassword[] = "pc-secret";
const char kPhoneUser[] = "phone";
const char kPhonePassword[] = "phone-pw";
const char kClientId[] = "pc-bench";
const char kCommandTopic[] = "ppt/bench/pc";
const char kStatusTopic[] = "ppt/bench/phone";
const char kReferenceTopic[] = "ppt/bench/reference";
const int kSlides = 5;

bool Fail(const std::string& what)
{
    fprintf(stderr, "MqttBench: %s\n", what.c_str());
    return false;
}

std::string CommandJson(const std::string& msg)
{
    return "{\"topic\":\"phone\",\"data\":{\"msgType\":2,\"msg\":\"" + msg + "\"}}";
}

// The stand-in's record file, read as it grows: only what was appended
// since the last look.
class RecordTail {
public:
    explicit RecordTail(const std::wstring& path) : m_path(path) {}
    // Skips everything written so far.
    void Mark() { Take(); }
    // True once the call `call` ("View.Next") and the slide-change event
    // after it were appended since the mark.
    bool SlideChanged(const std::string& call)
    {
        m_seen += Take();
        const size_t at = m_seen.find(call + "\n");
        return at != std::string::npos && m_seen.find("event 2013\n", at) != std::string::npos;
    }
    void Forget() { m_seen.clear(); }

private:
    std::string Take()
    {
        std::string text;
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return text;
        LARGE_INTEGER size = {};
        if (GetFileSizeEx(file, &size) && size.QuadPart > m_offset) {
            LARGE_INTEGER at;
            at.QuadPart = m_offset;
            SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
            text.resize(size_t(size.QuadPart - m_offset));
            DWORD read = 0;
            ReadFile(file, &text[0], DWORD(text.size()), &read, nullptr);
            text.resize(read);
            m_offset += read;
        }
        CloseHandle(file);
        return text;
    }

    std::wstring m_path;
    long long m_offset = 0;
    std::string m_seen;
};

// A property holding an object, or a method called without arguments, by name.
HRESULT Invoke(IDispatch* object, const wchar_t* name, WORD flags, VARIANT* result)
{
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    DISPPARAMS none = {};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &none, result, nullptr, nullptr);
}

IDispatch* Child(IDispatch* object, const wchar_t* name)
{
    VARIANT value;
    VariantInit(&value);
    if (!object || FAILED(Invoke(object, name, DISPATCH_PROPERTYGET, &value)) || value.vt != VT_DISPATCH) {
        VariantClear(&value);
        return nullptr;
    }
    return value.pdispVal; // the reference the call gave
}

// The running show's view of the stand-in PowerPoint, as an automation
// client finds it; null when there is none.
IDispatch* ShowView()
{
    CLSID clsid;
    IUnknown* running = nullptr;
    if (FAILED(CLSIDFromProgID(L"PowerPoint.Application", &clsid)) || FAILED(GetActiveObject(clsid, nullptr, &running)))
        return nullptr;
    IDispatch* application = nullptr;
    running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&application));
    running->Release();
    IDispatch* object = application;
    for (const wchar_t* name : {L"ActivePresentation", L"SlideShowWindow", L"View"}) {
        IDispatch* next = Child(object, name);
        if (object) object->Release();
        object = next;
    }
    return object;
}

class Bench {
public:
    ~Bench()
    {
        if (program && program->Running()) {
            if (program->Control("stopscreenbtn").visible) program->Click("stopscreenbtn");
            Until([&] { return program->Control("configbtn").enabled; }, 5000);
            if (program->Click("configbtn") && program->WaitForPage(4, 3000)) program->Click("configquitbtn");
            program->WaitForExit(15000);
        }
        EndAllStandins();
        if (powerPoint) powerPoint->Unregister();
    }

    bool Setup()
    {
        if (!broker.Start({{kPcUser, kPcPassword}, {kPhoneUser, kPhonePassword}}))
            return Fail("broker: " + broker.Error());
        if (!cloud.StartCloud() || (box = cloud.StartBoxOnFreeAddress(50078)).empty())
            return Fail("cloud: " + cloud.Error());
        const std::string pairing =
            "{\"qrcode\":\"https://pair.example/q/bench\",\"mqtt\":{\"server\":\"127.0.0.1\",\"port\":" +
            std::to_string(broker.Port()) + "},\"pptserver\":{\"clientid\":\"" + kClientId + "\",\"username\":\"" +
            kPcUser + "\",\"password\":\"" + kPcPassword + "\",\"topic\":\"" + kCommandTopic +
            "\"},\"pptclient\":{\"topic\":\"" + kStatusTopic + "\"}}";
        if (!cloud.SetRooms("{\"rooms\":{\"111111\":{\"lan_ip\":\"" + box +
                            "\",\"port\":\"50078\",\"room_name\":\"A101\",\"box_status\":\"1\"}},\"pairing\":" +
                            pairing + "}"))
            return Fail("rooms: " + cloud.Error());

        // The stand-in PowerPoint with a presentation of five slides; WPS absent.
        EndAllStandins();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        record = std::wstring(temp) + L"pondra_mqtt_bench.calls";
        DeleteFileW(record.c_str());
        powerPoint = std::make_unique<CPresentationStandin>(false, record);
        CPresentationStandin wps(true, std::wstring(temp) + L"pondra_mqtt_bench_wps.calls");
        if (!powerPoint->Register() || !wps.Unregister()) return Fail("presentation stand-ins not registered");
        if (!powerPoint->Start(kSlides)) return Fail("the stand-in PowerPoint did not start");
        return true;
    }

    // The program casting to the box, remote control asked for, the phone
    // paired and the show running.
    bool StartProgram()
    {
        TrayProgram::WriteSettings({L"username=bench@example.com",
                                    L"server=127.0.0.1:" + std::to_wstring(cloud.HttpPort()), L"language=en"});
        program = std::make_unique<TrayProgram>();
        if (!program->Start()) return Fail("program: " + program->Error());
        if (!program->WaitForPage(1)) return Fail("no code page");
        if (!Until([&] { return program->Control("mainscreencodeedit").enabled; }, 10000)) return Fail("code edit");
        if (!program->Click("mainscreencodeedit")) return Fail("code edit click");
        Sleep(200);
        TrayProgram::Type(L"111111");
        if (!program->WaitForText("mainscreencodeedit", "111 111")) return Fail("code not typed");
        TrayProgram::PressKey(VK_RETURN);
        if (!program->WaitForPage(2, 30000)) return Fail("the cast did not start");

        if (!Until([&] { return program->Control("screeningaddrcbtn").enabled; }, 10000) ||
            !program->Click("screeningaddrcbtn") || !program->WaitForPage(3))
            return Fail("remote control not asked for");
        if (!Until([&] { return Subscribed(); }, 15000)) return Fail("the program did not subscribe at the broker");
        if (!phone.Connect(broker.Address(), "phone-bench", kPhoneUser, kPhonePassword) ||
            !phone.Subscribe(kStatusTopic))
            return Fail("the phone did not connect");
        if (!phone.Publish(kCommandTopic, CommandJson("start")) || !program->WaitForPage(2) ||
            !program->WaitForVisible("screeningstoprcbtn", true))
            return Fail("the phone did not pair");
        const size_t calls = powerPoint->CallCount();
        if (!phone.Publish(kCommandTopic, CommandJson("play")) ||
            !powerPoint->WaitForCall("SlideShowSettings.Run", 10000, calls))
            return Fail("the show did not start");
        return Until([&] { return powerPoint->ShowWindow() != nullptr; }, 10000) || Fail("no show window");
    }

    bool Subscribed()
    {
        for (const std::string& line : program->LogLines(program->Pid()))
            if (line.find("CMqttMgr find subscribe succeed.") != std::string::npos) return true;
        return false;
    }

    MqttBroker broker;
    RecordingServer cloud;
    std::string box;
    std::wstring record;
    std::unique_ptr<CPresentationStandin> powerPoint;
    std::unique_ptr<TrayProgram> program;
    CPhoneStandIn phone;
};
} // namespace

int main(int argc, char** argv)
{
    const int commands = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail("COM"), 1;
    int status = 1;
    {
        Bench bench;
        if (!bench.Setup() || !bench.StartProgram()) return 1;

        // The reference: a bare Paho client on a topic of its own; each
        // message wakes this thread, which makes the automation call.
        HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        CPhoneStandIn reference;
        reference.OnMessage([&](const PhoneMessage&) { SetEvent(arrived); });
        if (!reference.Connect(bench.broker.Address(), "reference-bench", kPhoneUser, kPhonePassword) ||
            !reference.Subscribe(kReferenceTopic))
            return Fail("the reference client did not connect"), 1;
        IDispatch* view = ShowView();
        if (!view) return Fail("no show view for the reference"), 1;

        RecordTail tail(bench.record);
        BenchStats programMs, referenceMs;
        int lost = 0;
        for (int i = 0; i < commands * 2; ++i) {
            // Rounds of four: the program and the reference forward, then
            // both back, so the show stays within its slides.
            const bool forward = (i / 2) % 2 == 0;
            const bool viaProgram = i % 2 == 0;
            const std::string call = forward ? "View.Next" : "View.Previous";
            Sleep(200 + DWORD((i * 37) % 100));
            tail.Mark();
            tail.Forget();
            const double start = NowMs();
            bool changed = false;
            if (viaProgram) {
                bench.phone.Publish(kCommandTopic, CommandJson(forward ? "next" : "prev"), 2, false);
                changed = Until([&] { return tail.SlideChanged(call); }, 10000, 1);
            } else {
                bench.phone.Publish(kReferenceTopic, CommandJson(forward ? "next" : "prev"), 2, false);
                if (WaitForSingleObject(arrived, 10000) == WAIT_OBJECT_0) {
                    VARIANT ignored;
                    VariantInit(&ignored);
                    Invoke(view, forward ? L"Next" : L"Previous", DISPATCH_METHOD, &ignored);
                    VariantClear(&ignored);
                    changed = Until([&] { return tail.SlideChanged(call); }, 10000, 1);
                }
            }
            if (!changed) {
                ++lost;
                continue;
            }
            (viaProgram ? programMs : referenceMs).Add(NowMs() - start);
        }
        view->Release();
        CloseHandle(arrived);

        printf("phone to slide changed, %d commands a side taking turns, QoS 2, mosquitto on 127.0.0.1:%d\n",
               commands, bench.broker.Port());
        programMs.Print("through the tray program", "ms", "%.2f");
        referenceMs.Print("bare Paho receive + the same call (ref)", "ms", "%.2f");
        // The slide change is polled every millisecond: that is the clock's tick.
        BenchStats::PrintRatio("program / reference", programMs, referenceMs, 1.0);
        if (lost) printf("  %d commands changed no slide within 10 s\n", lost);
        status = lost ? 1 : 0;
    }
    CoUninitialize();
    return status;
}
