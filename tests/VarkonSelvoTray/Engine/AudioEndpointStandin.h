#pragma once
// A stand-in for the machine's Core Audio: while one lives, a Core Audio
// device enumerator made in this process (CoCreateInstance of
// MMDeviceEnumerator) is this object's, with one default render endpoint whose master volume it
// keeps, and a journal of what was asked of it.
//
// Wine's own endpoint volume cannot stand in: it has no device without a
// sound driver, and on a device (an ALSA null device, say) its
// SetMasterVolumeLevelScalar answers E_NOTIMPL, so the level it reads
// back never changes.
#include <string>
#include <vector>

struct IClassFactory;

class CAudioEndpointStandin {
public:
    // hasEndpoint false: the machine has no output device, and asking for
    // the default endpoint fails as Core Audio then does (E_NOTFOUND).
    explicit CAudioEndpointStandin(bool hasEndpoint);
    ~CAudioEndpointStandin();
    CAudioEndpointStandin(const CAudioEndpointStandin&) = delete;
    CAudioEndpointStandin& operator=(const CAudioEndpointStandin&) = delete;

    bool Registered() const { return m_cookie != 0; }
    // The endpoint's master volume, 0.0 to 1.0 (it starts at 0.5).
    float MasterLevel() const;
    // One line a call, e.g. "GetDefaultAudioEndpoint eRender eMultimedia",
    // "SetMasterVolumeLevelScalar 0.00 GUID_NULL".
    std::vector<std::string> Journal() const;
    // References held on the stand-in's objects by anyone but itself.
    long OutstandingReferences() const;

    struct State;

private:
    State* m_state;
    IClassFactory* m_factory;
    unsigned long m_cookie = 0; // of its registration as this process's Core Audio
};
