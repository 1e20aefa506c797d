// Stand-in for the presentation programs (PowerPoint and WPS Presentation),
// for tests and for running the tray program here. It is a real
// out-of-process COM automation server, driven by name through IDispatch
// only, and answers exactly the members the slide-show automation uses:
//   Application: ActivePresentation, Version; its connection point for the
//     application events {914934C2-5A91-11CF-8700-00AA0060263B}
//   Presentation: Slides, SlideShowSettings, SlideShowWindow
//   Slides: Count    SlideShowSettings: Run    SlideShowWindow: View
//   View: CurrentShowPosition, Next, Previous, First, Last, Exit
//   the window passed with WPS's window activation: WindowState
// It keeps one presentation (a slide count) and its show (a position, 1 to
// the count); a running show has a top-level window of the class and title
// the automation searches for ("screenClass" / "QWidget" titled
// "WPS演示 幻灯片放映") that shows the current slide. It raises the
// application events as the programs do (PowerPoint: 2006 opened, 2004
// closed; WPS: 2009 window activated with WindowState 3, 2025 closed; both:
// 2011 show begins, 2013 next slide, 2014 show ends), from inside the call
// that caused them. The WPS stand-in writes "Version" under HKCU
// "Software\Kingsoft\Office\6.0\common".
//
//   PresentationStandin.exe powerpoint|wps [options]
//     /RegServer      register under HKCR (ProgID "PowerPoint.Application",
//                     or "KWPP.Application" for WPS; --progid picks another,
//                     e.g. "WPP.Application") in place of any earlier
//                     registration, with the other options as the command
//                     COM starts, and end. It also tells Wine not to hand
//                     this program's windows to a window manager (there is
//                     none here, and Wine would wait 2 s for one at the end
//                     of every show).
//     /UnregServer    remove the registration (every ProgID of the program)
//     --clsid <{...}> the class to register and serve (default: the
//                     stand-in's own for the program); a test that ends the
//                     process gives each run a class of its own, because
//                     Wine keeps serving a class from a process that ended
//     --record <file> append every call received to <file>, one line each,
//                     in order: "View.Next", "Presentation.SlideShowWindow"
//                     then "... !fail" when it failed or "... !refused" when
//                     refused; "event 2011" / "event 2011 done" around an
//                     event; "ConnectionPoint.Advise"; "command <text>";
//                     and for the process "start", "registered <hr> <hr>"
//                     (class object, running object table),
//                     "CreateInstance", "quit"
//     --open <n>      start with a presentation of n slides
//     --max-seconds <s>  end after s seconds (default 600)
//   COM adds -Embedding when it starts the program; it changes nothing.
//
// A test scripts a running stand-in through its hidden window (class
// "PondraPresentationStandin", title "PowerPoint" or "WPS") with WM_COPYDATA
// carrying a UTF-16 command; the state changes before SendMessage returns,
// the events follow:
//   open <n> | close | show start | show end | goto <n> | minimize |
//   refuse <Object.Member> | refuse (refuse nothing again) |
//   event <id> [<WindowState>] | quit
// The answer is 1 for a command carried out, 0 otherwise. End the program
// by "quit" or by ending its process (a crash, as the automation sees it).
#include "StandinProgram.h"

#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// The stand-ins' own class ids (not the programs').
const CLSID kPowerPointClsid = {0x6B1E0F5A, 0x3C2D, 0x4E8B, {0x9A, 0x71, 0x5D, 0x2C, 0x8E, 0x4F, 0x1A, 0x01}};
const CLSID kWpsClsid = {0x6B1E0F5A, 0x3C2D, 0x4E8B, {0x9A, 0x71, 0x5D, 0x2C, 0x8E, 0x4F, 0x1A, 0x02}};
const wchar_t* const kControlClass = L"PondraPresentationStandin";
const UINT_PTR kLifetimeTimer = 1;

struct Options {
    bool wps = false;
    bool registerServer = false;
    bool unregisterServer = false;
    std::wstring progId;
    CLSID clsid = {};
    std::wstring record;
    int open = 0;
    int maxSeconds = 600;
    std::wstring serverArguments; // what COM passes when it starts the program
};

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring ClsidText(const CLSID& clsid)
{
    wchar_t text[40] = L"";
    StringFromGUID2(clsid, text, 40);
    return text;
}

bool ParseOptions(Options& options)
{
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv || count < 2) return false;
    const std::wstring program = argv[1];
    if (program != L"powerpoint" && program != L"wps") return false;
    options.wps = program == L"wps";
    options.clsid = options.wps ? kWpsClsid : kPowerPointClsid;
    options.serverArguments = program;
    for (int i = 2; i < count; ++i) {
        const std::wstring arg = argv[i];
        const bool hasValue = i + 1 < count;
        if (arg == L"/RegServer" || arg == L"-RegServer") {
            options.registerServer = true;
        } else if (arg == L"/UnregServer" || arg == L"-UnregServer") {
            options.unregisterServer = true;
        } else if (arg == L"--progid" && hasValue) {
            options.progId = argv[++i];
        } else if (arg == L"--clsid" && hasValue) {
            if (FAILED(CLSIDFromString(argv[++i], &options.clsid))) {
                LocalFree(argv);
                return false;
            }
            options.serverArguments += L" --clsid " + ClsidText(options.clsid);
        } else if (arg == L"--record" && hasValue) {
            options.record = argv[++i];
            options.serverArguments += L" --record " + Quoted(options.record);
        } else if (arg == L"--open" && hasValue) {
            options.open = _wtoi(argv[++i]);
            options.serverArguments += L" --open " + std::to_wstring(options.open);
        } else if (arg == L"--max-seconds" && hasValue) {
            options.maxSeconds = _wtoi(argv[++i]);
            options.serverArguments += L" --max-seconds " + std::to_wstring(options.maxSeconds);
        } else if (arg != L"-Embedding" && arg != L"/Embedding") {
            LocalFree(argv);
            return false;
        }
    }
    LocalFree(argv);
    return true;
}

bool SetText(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

std::vector<std::wstring> ProgIds(bool wps)
{
    if (wps) return {L"KWPP.Application", L"WPP.Application"};
    return {L"PowerPoint.Application"};
}

// The WPS version the automation reads.
void WriteWpsVersion()
{
    SetText(HKEY_CURRENT_USER, L"Software\\Kingsoft\\Office\\6.0\\common", L"Version", L"12.1.0.17827");
}

// Every ProgID of the program goes, with the class it names.
void Unregister(const Options& options)
{
    for (const std::wstring& progId : ProgIds(options.wps)) {
        wchar_t id[64] = L"";
        LONG size = sizeof id;
        if (RegQueryValueW(HKEY_CLASSES_ROOT, (progId + L"\\CLSID").c_str(), id, &size) == ERROR_SUCCESS && id[0])
            RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + id).c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + ClsidText(options.clsid)).c_str());
}

// Machine-wide classes (HKCR): Wine ignores per-user classes. An earlier
// registration of the program goes first.
bool Register(const Options& options)
{
    Unregister(options);
    const std::wstring id = ClsidText(options.clsid);
    const std::wstring progId = options.progId.empty() ? ProgIds(options.wps).front() : options.progId;
    wchar_t exe[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    bool ok = SetText(HKEY_CLASSES_ROOT, progId + L"\\CLSID", nullptr, id);
    ok = SetText(HKEY_CLASSES_ROOT, L"CLSID\\" + id + L"\\LocalServer32", nullptr,
                 Quoted(exe) + L" " + options.serverArguments) && ok;
    ok = SetText(HKEY_CLASSES_ROOT, L"CLSID\\" + id + L"\\ProgID", nullptr, progId) && ok;
    if (options.wps) WriteWpsVersion();
    // Wine without a window manager waits 2 s for one whenever a window
    // that was activated is hidden (the end of every show): this program's
    // windows are not handed to a window manager. Read when Wine starts it.
    const wchar_t* name = wcsrchr(exe, L'\\');
    SetText(HKEY_CURRENT_USER, std::wstring(L"Software\\Wine\\AppDefaults\\") + (name ? name + 1 : exe) +
                                   L"\\X11 Driver",
            L"Managed", L"N");
    return ok;
}

// Every instance COM asks for is the one application.
class CClassFactory final : public IClassFactory {
public:
    explicit CClassFactory(CStandinProgram& program) : m_program(program) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (outer) return CLASS_E_NOAGGREGATION;
        m_program.Record(L"CreateInstance");
        return m_program.Application()->QueryInterface(riid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    CStandinProgram& m_program;
};

CStandinProgram* g_program = nullptr;

LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && g_program) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const std::wstring command(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
        if (command == L"quit") {
            ReplyMessage(1);
            PostQuitMessage(0);
            return 1;
        }
        std::vector<DISPID> fire;
        const bool done = g_program->Command(command, fire);
        // The sender goes on; the events are calls out of this program,
        // which must not be made while a sent message is being handled.
        ReplyMessage(done ? 1 : 0);
        g_program->FireEvents(fire);
        return done ? 1 : 0;
    }
    if (message == WM_TIMER && wParam == kLifetimeTimer) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    Options options;
    if (!ParseOptions(options)) return 2;
    if (options.unregisterServer) {
        Unregister(options);
        return 0;
    }
    if (options.registerServer) return Register(options) ? 0 : 1;

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    CStandinProgram program(options.wps, options.record);
    g_program = &program;
    if (options.wps) WriteWpsVersion();
    program.Record(L"start");
    if (options.open > 0) {
        std::vector<DISPID> none;
        program.Command(L"open " + std::to_wstring(options.open), none);
    }

    CClassFactory factory(program);
    DWORD classCookie = 0;
    DWORD activeCookie = 0;
    const HRESULT hr =
        CoRegisterClassObject(options.clsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &classCookie);
    HRESULT active = E_FAIL;
    if (SUCCEEDED(hr))
        active = RegisterActiveObject(program.Application(), options.clsid, ACTIVEOBJECT_STRONG, &activeCookie);
    wchar_t registered[80];
    swprintf(registered, 80, L"registered 0x%08lX 0x%08lX", static_cast<unsigned long>(hr),
             static_cast<unsigned long>(active));
    program.Record(registered);

    // Made last: a test that finds it can reach the program through COM.
    WNDCLASSEXW record = {};
    record.cbSize = sizeof record;
    record.lpfnWndProc = ControlWindowProc;
    record.hInstance = instance;
    record.lpszClassName = kControlClass;
    RegisterClassExW(&record);
    HWND control = CreateWindowExW(0, kControlClass, options.wps ? L"WPS" : L"PowerPoint", WS_POPUP, 0, 0, 0, 0,
                                   nullptr, nullptr, instance, nullptr);
    if (options.maxSeconds > 0) SetTimer(control, kLifetimeTimer, UINT(options.maxSeconds) * 1000u, nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    program.Record(L"quit");
    if (activeCookie) RevokeActiveObject(activeCookie, nullptr);
    if (classCookie) CoRevokeClassObject(classCookie);
    DestroyWindow(control);
    g_program = nullptr;
    CoUninitialize();
    return 0;
}
