/*
 * Holds the state of the simulated presentation program, the automation objects that expose it and
 * the subscribers to its events. Scripted commands and automation calls meet in the same methods
 * (Open, Close, RunShow, EndShow, MoveTo), which change the state first and only append event ids
 * to a list. The caller then passes that list to FireEvents, so a subscriber that calls back
 * during an event already sees the new state. The automation objects keep no presentation state of
 * their own and ask the program on every call.
 */
#include "StandinProgram.h"

#include "StandinObject.h"

#include <olectl.h>

#include <cstdio>
#include <cwchar>
#include <sstream>
#include <vector>

namespace {

// {914934C2-5A91-11CF-8700-00AA0060263B}: the application event interface.
const IID kApplicationEvents = {0x914934C2, 0x5A91, 0x11CF, {0x87, 0x00, 0x00, 0xAA, 0x00, 0x60, 0x26, 0x3B}};

// Event ids as the programs raise them.
enum {
    // The PPT_ and WPS_ ids are raised only for that program. WINDOW_ACTIVATE is what WPS raises
    // on opening, in place of PPT_PRESENTATION_OPEN, and the SLIDESHOW_ ids are common to both.
    PPT_PRESENTATION_CLOSE = 2004,
    PPT_PRESENTATION_OPEN = 2006,
    WINDOW_ACTIVATE = 2009,
    SLIDESHOW_BEGIN = 2011,
    SLIDESHOW_NEXT_SLIDE = 2013,
    SLIDESHOW_END = 2014,
    WPS_PRESENTATION_CLOSE = 2025,
};

std::string Utf8(const std::wstring& text)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // or written; an empty text gives size 0 and an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

// ---- The automation objects.

class CApplication;

class CConnectionPoint final : public IConnectionPoint {
public:
    CConnectionPoint(CStandinProgram& program, IConnectionPointContainer* container)
        : m_program(program), m_container(container)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
            *object = static_cast<IConnectionPoint*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the point is a member of CApplication and is never deleted through Release.
    // This is also why QueryInterface and FindConnectionPoint hand it out without AddRef.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override
    {
        *iid = kApplicationEvents;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override
    {
        *container = m_container;
        m_container->AddRef();
        return S_OK;
    }
    // Subscriptions are kept in the program, where FireEvents reads them.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override { return m_program.Advise(sink, cookie); }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override { return m_program.Unadvise(cookie); }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    CStandinProgram& m_program;
    IConnectionPointContainer* m_container;
};

class CApplication final : public CStandinObject, public IConnectionPointContainer {
public:
    // The connection point receives this before construction has finished, which works because its
    // constructor only stores the pointer.
    explicit CApplication(CStandinProgram& program)
        : CStandinObject(program, L"Application", {L"ActivePresentation", L"Version"}), m_point(program, this)
    {
    }
    // Both bases declare the IUnknown methods. Sending all three to CStandinObject gives the two
    // interfaces one reference count and one identity, whichever pointer the client holds.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return CStandinObject::QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return CStandinObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CStandinObject::Release(); }
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        if (!point) return E_POINTER;
        *point = nullptr;
        if (!IsEqualIID(riid, kApplicationEvents)) return CONNECT_E_NOCONNECTION;
        *point = &m_point;
        return S_OK;
    }

protected:
    HRESULT Answer(const std::wstring& member, VARIANT* result) override
    {
        if (member == L"Version") {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(L"16.0");
            return S_OK;
        }
        // Only ActivePresentation is left here, since Invoke passes on no names outside the member
        // list. Version, above, is answered even with no presentation open.
        if (!m_program.HasPresentation()) return E_FAIL;
        ReturnObject(result, m_program.Object(L"Presentation"));
        return S_OK;
    }
    void* OtherInterface(REFIID riid) override
    {
        // The cast matters: the container base lies at another address than the IDispatch base,
        // and a void pointer cannot be adjusted later.
        return IsEqualIID(riid, IID_IConnectionPointContainer) ? static_cast<IConnectionPointContainer*>(this)
                                                                : nullptr;
    }

private:
    CConnectionPoint m_point;
};

class CPresentation final : public CStandinObject {
public:
    explicit CPresentation(CStandinProgram& program)
        : CStandinObject(program, L"Presentation", {L"Slides", L"SlideShowSettings", L"SlideShowWindow"})
    {
    }

protected:
    HRESULT Answer(const std::wstring& member, VARIANT* result) override
    {
        if (!m_program.HasPresentation()) return E_FAIL;
        if (member == L"SlideShowWindow") {
            if (!m_program.ShowRunning()) return E_FAIL;
            ReturnObject(result, m_program.Object(L"SlideShowWindow"));
        } else {
            // Slides and SlideShowSettings are also the names of their objects in the program's
            // map, so the member name serves as the key.
            ReturnObject(result, m_program.Object(member.c_str()));
        }
        return S_OK;
    }
};

class CSlides final : public CStandinObject {
public:
    explicit CSlides(CStandinProgram& program) : CStandinObject(program, L"Slides", {L"Count"}) {}

protected:
    HRESULT Answer(const std::wstring&, VARIANT* result) override
    {
        if (!m_program.HasPresentation()) return E_FAIL;
        result->vt = VT_I4;
        result->lVal = m_program.SlideCount();
        return S_OK;
    }
};

// Methods fire their events before they return, as the programs do.
class CSlideShowSettings final : public CStandinObject {
public:
    explicit CSlideShowSettings(CStandinProgram& program) : CStandinObject(program, L"SlideShowSettings", {L"Run"}) {}

protected:
    HRESULT Answer(const std::wstring&, VARIANT* result) override
    {
        std::vector<DISPID> fire;
        if (!m_program.RunShow(fire)) return E_FAIL;
        // The show is already running at this point, so a subscriber can read View from inside the
        // begin event. Run returns to its caller only after the subscribers have answered.
        m_program.FireEvents(fire);
        ReturnObject(result, m_program.Object(L"SlideShowWindow"));
        return S_OK;
    }
};

class CSlideShowWindow final : public CStandinObject {
public:
    explicit CSlideShowWindow(CStandinProgram& program) : CStandinObject(program, L"SlideShowWindow", {L"View"}) {}

protected:
    HRESULT Answer(const std::wstring&, VARIANT* result) override
    {
        // One object serves every show. A reference the client kept from an ended show fails here,
        // and works again once another show runs.
        if (!m_program.ShowRunning()) return E_FAIL;
        ReturnObject(result, m_program.Object(L"View"));
        return S_OK;
    }
};

class CView final : public CStandinObject {
public:
    explicit CView(CStandinProgram& program)
        : CStandinObject(program, L"View",
                         {L"CurrentShowPosition", L"Next", L"Previous", L"First", L"Last", L"Exit"})
    {
    }

protected:
    HRESULT Answer(const std::wstring& member, VARIANT* result) override
    {
        if (!m_program.ShowRunning()) return E_FAIL;
        std::vector<DISPID> fire;
        // Moves are relative to this value and MoveTo limits them. On slide 3 of 5, Next asks for
        // 4; after a scripted "goto 0", Next asks for 1, and Previous asks for -1, which becomes
        // 1.
        const int position = m_program.Position();
        if (member == L"CurrentShowPosition") {
            result->vt = VT_I4;
            result->lVal = position;
            return S_OK;
        }
        if (member == L"Exit")
            m_program.EndShow(fire);
        else if (member == L"Next")
            m_program.MoveTo(position + 1, fire);
        else if (member == L"Previous")
            m_program.MoveTo(position - 1, fire);
        else if (member == L"First")
            m_program.MoveTo(1, fire);
        else
            m_program.MoveTo(m_program.SlideCount(), fire);
        m_program.FireEvents(fire);
        return S_OK;
    }
};

// The document window passed with a window activation.
class CDocumentWindow final : public CStandinObject {
public:
    explicit CDocumentWindow(CStandinProgram& program) : CStandinObject(program, L"Window", {L"WindowState"}) {}

protected:
    HRESULT Answer(const std::wstring&, VARIANT* result) override
    {
        result->vt = VT_I4;
        result->lVal = m_program.WindowState();
        return S_OK;
    }
};

} // namespace

CStandinProgram::CStandinProgram(bool wps, const std::wstring& recordPath) : m_wps(wps), m_recordPath(recordPath)
{
    // Each object is made once and owned by the map. The keys must match the names passed to
    // Object().
    m_objects[L"Application"].reset(new CApplication(*this));
    m_objects[L"Presentation"].reset(new CPresentation(*this));
    m_objects[L"Slides"].reset(new CSlides(*this));
    m_objects[L"SlideShowSettings"].reset(new CSlideShowSettings(*this));
    m_objects[L"SlideShowWindow"].reset(new CSlideShowWindow(*this));
    m_objects[L"View"].reset(new CView(*this));
    m_objects[L"Window"].reset(new CDocumentWindow(*this));
}

CStandinProgram::~CStandinProgram()
{
    DestroyShowWindow();
    // Gives back the references taken in Advise for subscribers that never unsubscribed.
    for (auto& sink : m_sinks) sink.second->Release();
}

// The pointer is borrowed: a caller that hands it to a client must add a reference, as
// ReturnObject does. An unknown name makes at() throw.
IDispatch* CStandinProgram::Object(const wchar_t* name) const { return m_objects.at(name).get(); }

IDispatch* CStandinProgram::Application() const { return Object(L"Application"); }

void CStandinProgram::Record(const std::wstring& line)
{
    if (m_recordPath.empty()) return;
    // Opened and closed for each line, so the lines written so far survive when the process is
    // killed. Binary mode keeps the line end a single "\n".
    if (FILE* file = _wfopen(m_recordPath.c_str(), L"ab")) {
        const std::string bytes = Utf8(line) + "\n";
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// ---- Scripted commands.

bool CStandinProgram::Command(const std::wstring& command, std::vector<DISPID>& fire)
{
    // Only changes state and collects event ids in fire; sending them is left to the caller. A
    // missing argument stays empty and _wtoi reads it as 0, so "open" alone is rejected.
    std::wistringstream words(command);
    std::wstring verb, argument;
    words >> verb >> argument;
    // Recorded before it is checked, so rejected commands appear in the record too.
    Record(L"command " + command);
    if (verb == L"open") {
        const int slides = _wtoi(argument.c_str());
        if (slides < 1) return false;
        Open(slides, fire);
    } else if (verb == L"close") {
        Close(fire);
    } else if (verb == L"show") {
        if (argument == L"start") return RunShow(fire);
        if (argument == L"end") return EndShow(fire);
        return false;
    } else if (verb == L"goto") {
        // Any slide of the show, 0 included (a show not settled on a slide).
        const int position = _wtoi(argument.c_str());
        if (!m_showRunning || position < 0 || position > m_slides) return false;
        // Set directly because MoveTo would turn 0 into 1.
        m_position = position;
        InvalidateRect(m_showWindow, nullptr, TRUE);
        fire.push_back(SLIDESHOW_NEXT_SLIDE);
    } else if (verb == L"minimize") {
        if (!m_showWindow) return false;
        ShowWindow(m_showWindow, SW_MINIMIZE);
    } else if (verb == L"refuse") {
        if (argument.empty())
            m_refused.clear();
        else
            m_refused.insert(argument);
    } else if (verb == L"event") {
        const int id = _wtoi(argument.c_str());
        if (id <= 0) return false;
        std::wstring state;
        // The state is optional and the old one stays without it. After "event 2009 2", a
        // subscriber that reads WindowState during the event gets 2.
        if (words >> state) m_windowState = _wtoi(state.c_str());
        fire.push_back(id);
    } else {
        return false;
    }
    return true;
}

void CStandinProgram::Open(int slides, std::vector<DISPID>& fire)
{
    // An open presentation is closed first. For PowerPoint with a show running, the list becomes
    // 2014, 2004, 2006.
    if (m_open) Close(fire);
    m_open = true;
    m_slides = slides;
    // Reset, so a value scripted for an earlier presentation does not carry over.
    m_windowState = 3;
    fire.push_back(m_wps ? WINDOW_ACTIVATE : PPT_PRESENTATION_OPEN);
}

void CStandinProgram::Close(std::vector<DISPID>& fire)
{
    if (!m_open) return;
    // Comes first so that the end of the show is reported before the close. With no show running
    // it adds nothing.
    EndShow(fire);
    m_open = false;
    m_slides = 0;
    fire.push_back(m_wps ? WPS_PRESENTATION_CLOSE : PPT_PRESENTATION_CLOSE);
}

bool CStandinProgram::RunShow(std::vector<DISPID>& fire)
{
    if (!m_open) return false;
    // A new show reports 2011 and then 2013. Starting one that already runs only returns it to
    // slide 1 and reports 2013, without a second begin or a second window.
    if (!m_showRunning) {
        m_showRunning = true;
        m_position = 1;
        CreateShowWindow();
        fire.push_back(SLIDESHOW_BEGIN);
    } else {
        m_position = 1;
        InvalidateRect(m_showWindow, nullptr, TRUE);
    }
    fire.push_back(SLIDESHOW_NEXT_SLIDE);
    return true;
}

bool CStandinProgram::EndShow(std::vector<DISPID>& fire)
{
    // With no show there is no event, and "show end" is answered as not carried out.
    if (!m_showRunning) return false;
    m_showRunning = false;
    m_position = 0;
    DestroyShowWindow();
    fire.push_back(SLIDESHOW_END);
    return true;
}

// The show stays within its slides: "Next" on the last one and "Previous"
// on the first change nothing but still report the slide.
bool CStandinProgram::MoveTo(int position, std::vector<DISPID>& fire)
{
    if (!m_showRunning) return false;
    // With 10 slides, 11 becomes 10 and 0 becomes 1. The event is added even when the slide stays
    // the same.
    if (position > m_slides) position = m_slides;
    if (position < 1) position = 1;
    m_position = position;
    InvalidateRect(m_showWindow, nullptr, TRUE);
    fire.push_back(SLIDESHOW_NEXT_SLIDE);
    return true;
}

// ---- Events.

HRESULT CStandinProgram::Advise(IUnknown* sink, DWORD* cookie)
{
    Record(L"ConnectionPoint.Advise");
    if (!sink || !cookie) return E_POINTER;
    // Across processes only IDispatch can be carried.
    IDispatch* dispatch = nullptr;
    // QueryInterface returns a counted reference, which m_sinks holds until Unadvise, the loss of
    // the subscriber or the destructor releases it.
    const HRESULT hr = sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr)) return CONNECT_E_CANNOTCONNECT;
    *cookie = m_nextCookie++;
    m_sinks[*cookie] = dispatch;
    return S_OK;
}

HRESULT CStandinProgram::Unadvise(DWORD cookie)
{
    Record(L"ConnectionPoint.Unadvise");
    const auto found = m_sinks.find(cookie);
    if (found == m_sinks.end()) return CONNECT_E_NOCONNECTION;
    IDispatch* sink = found->second;
    // Removed before Release, which may call into another process; a call that comes in meanwhile
    // no longer finds the entry.
    m_sinks.erase(found);
    sink->Release();
    return S_OK;
}

// Sends the events in list order, each to every subscriber before the next begins. Subscribers can
// call back into the program while Invoke waits for them, so the state must be complete before
// this is called.
void CStandinProgram::FireEvents(const std::vector<DISPID>& events)
{
    for (const DISPID id : events) {
        // Arguments last parameter first, as the programs pass them.
        VARIANT args[2];
        DISPPARAMS params = {args, nullptr, 0, 0};
        // Fills the next slot and counts it; no event here takes more than the two slots of args.
        // No reference is added, because the program's map keeps the objects alive for the whole
        // call.
        auto add = [&](IDispatch* object) {
            args[params.cArgs].vt = VT_DISPATCH;
            args[params.cArgs].pdispVal = object;
            ++params.cArgs;
        };
        switch (id) {
        case WINDOW_ACTIVATE: // (Pres, Wn)
            // The window is the last parameter and so takes slot 0; the presentation follows in
            // slot 1.
            add(Object(L"Window"));
            add(Object(L"Presentation"));
            break;
        case SLIDESHOW_BEGIN: // (Wn)
        case SLIDESHOW_NEXT_SLIDE:
            add(Object(L"SlideShowWindow"));
            break;
        case PPT_PRESENTATION_OPEN: // (Pres)
        case PPT_PRESENTATION_CLOSE:
        case SLIDESHOW_END:
        case WPS_PRESENTATION_CLOSE:
            add(Object(L"Presentation"));
            break;
        // An id scripted with "event" that is not listed above goes out without arguments.
        default:
            break;
        }
        Record(L"event " + std::to_wstring(id));
        // A subscriber may come or go while one is called: call a copy.
        std::vector<std::pair<DWORD, IDispatch*>> sinks(m_sinks.begin(), m_sinks.end());
        // The extra reference keeps a copied pointer valid if its subscriber unsubscribes during
        // the loop. Such a subscriber still receives the current event.
        for (auto& sink : sinks) sink.second->AddRef();
        for (auto& sink : sinks) {
            const HRESULT hr = sink.second->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                                   nullptr, nullptr, nullptr);
            // A subscriber whose process ended is dropped.
            if (HRESULT_FACILITY(hr) == FACILITY_RPC || hr == HRESULT(0x800706BA) || hr == HRESULT(0x800706BE)) {
                // Looked up again because the entry may have gone during the call. The two codes
                // spelled out in the condition carry the Win32 facility, which the FACILITY_RPC
                // test alone would miss; any other failure leaves the subscriber in place.
                const auto found = m_sinks.find(sink.first);
                if (found != m_sinks.end()) {
                    found->second->Release();
                    m_sinks.erase(found);
                }
            }
        }
        for (auto& sink : sinks) sink.second->Release();
        // Written after the last subscriber has returned, so calls made from inside the handlers
        // are recorded between the two event lines.
        Record(L"event " + std::to_wstring(id) + L" done");
    }
}
