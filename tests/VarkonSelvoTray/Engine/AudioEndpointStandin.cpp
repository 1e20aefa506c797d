#include "AudioEndpointStandin.h"

#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <windows.h>

#include <cstdio>

struct CAudioEndpointStandin::State {
    bool hasEndpoint = true;
    float level = 0.5f;
    long references = 0; // on the enumerators, devices and volumes handed out
    std::vector<std::string> journal;
};

namespace {

using State = CAudioEndpointStandin::State;

// Two decimals keep journal lines comparable as text: 0.256 becomes "0.26". Only the text is
// rounded; the State keeps the level as it was given.
std::string Level(float level)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", level);
    return text;
}

// The reference count every object of the stand-in shares: what matters is
// that the caller released all it was given, not which object it held.
template <typename Interface> class CCounted : public Interface {
public:
    // The own count starts at 0, not 1, so whoever creates an object takes the first reference at
    // once, through AddRef or a successful QueryInterface.
    explicit CCounted(State& state) : m_state(state) {}
    virtual ~CCounted() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        // Only IUnknown and the one interface of the object are known. A request for a derived or
        // newer interface gets a null pointer and E_NOINTERFACE, and no reference is taken.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(Interface)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        // The total and the object's own count move together, so the total is the sum over all
        // living objects.
        ++m_state.references;
        return static_cast<ULONG>(++m_count);
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        --m_state.references;
        // The new count is copied first, because m_count is gone once the object has deleted
        // itself.
        const long count = --m_count;
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }

protected:
    State& m_state;

private:
    long m_count = 0;
};

class CVolume : public CCounted<IAudioEndpointVolume> {
public:
    using CCounted::CCounted;
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float level, LPCGUID context) override
    {
        // The call is noted before the range check, so a refused one leaves a trace too: 1.5 adds
        // a line with "1.50", returns E_INVALIDARG and leaves the level alone. A null context is
        // noted as "another context", since only a pointer to GUID_NULL counts as GUID_NULL.
        m_state.journal.push_back("SetMasterVolumeLevelScalar " + Level(level) + " " +
                                  (context && *context == GUID_NULL ? "GUID_NULL" : "another context"));
        if (level < 0.0f || level > 1.0f) return E_INVALIDARG;
        m_state.level = level;
        return S_OK;
    }
    // Reading the level leaves no journal line, so a test that compares the journal sees only the
    // writes.
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* level) override
    {
        *level = m_state.level;
        return S_OK;
    }
    // Nothing else of the endpoint's volume is asked for.
    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return Unused("RegisterControlChangeNotify"); }
    HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override { return Unused("UnregisterControlChangeNotify"); }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override { return Unused("GetChannelCount"); }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return Unused("SetMasterVolumeLevel"); }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return Unused("GetMasterVolumeLevel"); }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override { return Unused("SetChannelVolumeLevel"); }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override { return Unused("SetChannelVolumeLevelScalar"); }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override { return Unused("GetChannelVolumeLevel"); }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float*) override { return Unused("GetChannelVolumeLevelScalar"); }
    HRESULT STDMETHODCALLTYPE SetMute(BOOL, LPCGUID) override { return Unused("SetMute"); }
    HRESULT STDMETHODCALLTYPE GetMute(BOOL*) override { return Unused("GetMute"); }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return Unused("GetVolumeStepInfo"); }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return Unused("VolumeStepUp"); }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return Unused("VolumeStepDown"); }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return Unused("QueryHardwareSupport"); }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(float*, float*, float*) override { return Unused("GetVolumeRange"); }

private:
    // Notes the name before refusing, so a call the tests did not expect shows up as an extra
    // journal line instead of only as an error code.
    HRESULT Unused(const char* name)
    {
        m_state.journal.push_back(name);
        return E_NOTIMPL;
    }
};

class CDevice : public CCounted<IMMDevice> {
public:
    using CCounted::CCounted;
    HRESULT STDMETHODCALLTYPE Activate(REFIID riid, DWORD, PROPVARIANT*, void** object) override
    {
        *object = nullptr;
        // Checked before anything is created: a volume whose QueryInterface failed would still
        // have count 0, and nothing would ever delete it.
        if (riid != __uuidof(IAudioEndpointVolume)) {
            m_state.journal.push_back("Activate another interface");
            return E_NOINTERFACE;
        }
        m_state.journal.push_back("Activate IAudioEndpointVolume");
        // The new volume goes from count 0 to 1 here, and that one reference belongs to the
        // caller.
        return (new CVolume(m_state))->QueryInterface(riid, object);
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override
    {
        *state = DEVICE_STATE_ACTIVE;
        return S_OK;
    }
};

// Any flow other than render and capture is written as "eAll"; RoleName likewise falls back to
// "eCommunications".
const char* FlowName(EDataFlow flow) { return flow == eRender ? "eRender" : flow == eCapture ? "eCapture" : "eAll"; }
const char* RoleName(ERole role)
{
    return role == eConsole ? "eConsole" : role == eMultimedia ? "eMultimedia" : "eCommunications";
}

class CEnumerator : public CCounted<IMMDeviceEnumerator> {
public:
    using CCounted::CCounted;
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) override
    {
        m_state.journal.push_back(std::string("GetDefaultAudioEndpoint ") + FlowName(flow) + " " + RoleName(role));
        *device = nullptr;
        if (!m_state.hasEndpoint || flow != eRender) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        return (new CDevice(m_state))->QueryInterface(__uuidof(IMMDevice), reinterpret_cast<void**>(device));
    }
    // Unlike the unused volume methods, these refuse without a journal line.
    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }
};

// Lives as long as the stand-in, which holds its registration.
class CFactory final : public IClassFactory {
public:
    explicit CFactory(State& state) : m_state(state) {}
    virtual ~CFactory() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed answers, because the factory is not reference counted: a Release from COM can never
    // delete it, and its references do not enter the total that tests look at.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        CEnumerator* enumerator = new CEnumerator(m_state);
        // A reference of its own guards the enumerator during the query. On success the count goes
        // 1, 2, 1 and the caller keeps the last one; for an unknown interface it goes 1, 0 and the
        // enumerator deletes itself.
        enumerator->AddRef();
        const HRESULT hr = enumerator->QueryInterface(riid, object);
        enumerator->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    State& m_state;
};

} // namespace

CAudioEndpointStandin::CAudioEndpointStandin(bool hasEndpoint) : m_state(new State)
{
    // Set before the registration, since the factory can be asked for an enumerator as soon as COM
    // knows it.
    m_state->hasEndpoint = hasEndpoint;
    m_factory = new CFactory(*m_state);
    DWORD cookie = 0;
    // A failure is not reported here: m_cookie stays 0, and Registered() tells the test.
    // REGCLS_MULTIPLEUSE lets one registration serve repeated CoCreateInstance calls.
    if (SUCCEEDED(CoRegisterClassObject(__uuidof(MMDeviceEnumerator), m_factory, CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie)))
        m_cookie = cookie;
}

CAudioEndpointStandin::~CAudioEndpointStandin()
{
    // The order matters: COM gives up its pointer to the factory first, then the factory goes, and
    // last the State it refers to.
    if (m_cookie) CoRevokeClassObject(m_cookie);
    delete static_cast<CFactory*>(m_factory);
    delete m_state;
}

float CAudioEndpointStandin::MasterLevel() const { return m_state->level; }

// Returns a copy, so a journal taken earlier does not grow with later calls.
std::vector<std::string> CAudioEndpointStandin::Journal() const { return m_state->journal; }

long CAudioEndpointStandin::OutstandingReferences() const { return m_state->references; }
