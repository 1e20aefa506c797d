#pragma once
// The state of the stand-in presentation program (one presentation with a
// slide count, a slide show with a position, its window), its automation
// objects, the event subscribers, and the scripted actions a test asks for.
// Everything runs on the program's one (single-threaded apartment) thread.
#include <oaidl.h>
#include <ocidl.h>
#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CStandinObject;

class CStandinProgram {
public:
    CStandinProgram(bool wps, const std::wstring& recordPath);
    ~CStandinProgram();

    bool IsWps() const { return m_wps; }
    const wchar_t* DisplayName() const { return m_wps ? L"WPS" : L"PowerPoint"; }
    IDispatch* Application() const;

    // Appends one line to the record file (when there is one).
    void Record(const std::wstring& line);
    bool IsRefused(const std::wstring& call) const { return m_refused.count(call) != 0; }

    // Carries out one scripted command (see PresentationStandin.cpp);
    // `fire` collects the events it raises, fired by FireEvents after the
    // caller has been answered.
    bool Command(const std::wstring& command, std::vector<DISPID>& fire);
    void FireEvents(const std::vector<DISPID>& events);

    // What the automation objects do.
    bool HasPresentation() const { return m_open; }
    int SlideCount() const { return m_slides; }
    bool ShowRunning() const { return m_showRunning; }
    int Position() const { return m_position; }
    int WindowState() const { return m_windowState; }
    IDispatch* Object(const wchar_t* name) const;
    // Show actions, each with the events it raises.
    bool RunShow(std::vector<DISPID>& fire);
    bool EndShow(std::vector<DISPID>& fire);
    bool MoveTo(int position, std::vector<DISPID>& fire);

    // Event subscribers.
    HRESULT Advise(IUnknown* sink, DWORD* cookie);
    HRESULT Unadvise(DWORD cookie);

    // The show window.
    HWND ShowWindowHandle() const { return m_showWindow; }
    static LRESULT CALLBACK ShowWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Open(int slides, std::vector<DISPID>& fire);
    void Close(std::vector<DISPID>& fire);
    void CreateShowWindow();
    void DestroyShowWindow();
    void PaintShowWindow(HWND window);

    bool m_wps;
    std::wstring m_recordPath;
    std::map<std::wstring, std::unique_ptr<CStandinObject>> m_objects;
    bool m_open = false;
    int m_slides = 0;
    bool m_showRunning = false;
    int m_position = 0;
    int m_windowState = 3;
    HWND m_showWindow = nullptr;
    std::set<std::wstring> m_refused;
    std::map<DWORD, IDispatch*> m_sinks;
    DWORD m_nextCookie = 1;
};
