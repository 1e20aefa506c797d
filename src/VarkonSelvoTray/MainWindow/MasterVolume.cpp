// The master volume through Core Audio.
#include "MasterVolume.h"

#include <windows.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>

#include <functional>

namespace {
// Gives back one COM reference at the end of its scope, or does nothing if the pointer was never
// filled. It must not be copied, since both copies would release the same reference.
template <class T>
struct Released {
    T* p = nullptr;
    ~Released()
    {
        if (p) p->Release();
    }
};

// Runs `use` on the default output's volume; false when there is none.
bool WithEndpointVolume(const std::function<bool(IAudioEndpointVolume&)>& use)
{
    // Fails if the thread already uses another COM mode; the calls below can still work then, so
    // the result only decides about CoUninitialize.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool done = false;
    {
        // The inner scope releases all three interfaces before CoUninitialize runs.
        Released<IMMDeviceEnumerator> enumerator;
        Released<IMMDevice> device;
        Released<IAudioEndpointVolume> volume;
        if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                       __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator.p))) &&
            SUCCEEDED(enumerator.p->GetDefaultAudioEndpoint(eRender, eMultimedia, &device.p)) &&
            SUCCEEDED(device.p->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                         reinterpret_cast<void**>(&volume.p))))
            done = use(*volume.p);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return done;
}
} // namespace

bool GetMasterVolume(float& level)
{
    return WithEndpointVolume([&level](IAudioEndpointVolume& volume) {
        return SUCCEEDED(volume.GetMasterVolumeLevelScalar(&level));
    });
}

bool SetMasterVolume(float level)
{
    // Core Audio refuses a level outside 0.0 to 1.0, which comes back as false.
    return WithEndpointVolume([level](IAudioEndpointVolume& volume) {
        return SUCCEEDED(volume.SetMasterVolumeLevelScalar(level, &GUID_NULL));
    });
}
