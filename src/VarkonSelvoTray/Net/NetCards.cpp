/*
 * Gathers the PC's network cards from two sources and merges them. GetPhysicalNetCards appends the
 * adapters from GetAdaptersInfo, then has EnumPhysicalNetDevices map the description of each
 * present network device to "enable" or "disable", and joins the two by that text. The vector's
 * size on entry marks where this call's records begin, so those already in it stay untouched.
 * Small deleters release the system's buffers and the device list on each way out.
 */
#include "NetCards.h"

#include "NetCardRules.h"
#include "NetCardWords.h"

#include <cfgmgr32.h>
#include <setupapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Matches the malloc in GetAdaptersCaptionWith, which allocates the adapter list.
struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};

struct LocalFreeDeleter {
    void operator()(void* p) const { LocalFree(p); }
};
using LocalBuffer = std::unique_ptr<BYTE, LocalFreeDeleter>;

struct DeviceListDeleter {
    using pointer = HDEVINFO;
    void operator()(HDEVINFO list) const { SetupDiDestroyDeviceInfoList(list); }
};
using DeviceList = std::unique_ptr<void, DeviceListDeleter>;

// A registry property of the device as text, or false when it is absent.
// The buffer grows to the size the call asks for; two spare zero characters
// terminate a value stored without its terminator.
bool ReadDeviceProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property, std::wstring& value)
{
    DWORD size = 0;
    LocalBuffer buffer;
    // A value that keeps growing between the calls gives up after a few.
    int attempts = 0;
    // The first pass has no buffer and only learns the size. Each shortfall allocates again, up to
    // four buffers; a fifth failure returns false.
    while (!SetupDiGetDeviceRegistryPropertyW(list, &device, property, nullptr, buffer.get(), size, &size)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || ++attempts > 4)
            return false;
        // LPTR zero-fills the block, and the next call is told `size` without the extra: for 10
        // bytes, 14 are allocated and the last 4 stay zero.
        buffer.reset(static_cast<BYTE*>(LocalAlloc(LPTR, size + 2 * sizeof(wchar_t))));
        if (!buffer)
            return false;
    }
    value = buffer ? reinterpret_cast<const wchar_t*>(buffer.get()) : L"";
    return true;
}

// Read once more when the state is decided; a device that cannot be read
// again counts as enabled.
bool IsDeviceDisabled(HDEVINFO list, DWORD index)
{
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof(device);
    if (!SetupDiEnumDeviceInfo(list, index, &device)) {
        OutputDebugStringW(L"SetupDiEnumDeviceInfo FAILED");
        return false;
    }
    ULONG status = 0, problem = 0;
    if (CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0) != CR_SUCCESS) {
        OutputDebugStringW(L"CM_GET_DevNode_Status FAILED");
        return false;
    }
    return IsDisabledDevNode(status, problem);
}

} // namespace

int GetPhysicalNetCards(std::vector<NetCardInfo>& cards)
{
    const size_t first = cards.size();
    // The result is ignored on purpose of the join: if no adapters could be read, the devices
    // found below still go in as device-only records.
    GetNetCard(cards);
    std::map<std::wstring, std::wstring> devices;
    EnumPhysicalNetDevices(devices);
    JoinNetDevices(cards, first, devices);
    return 1;
}

int GetNetCard(std::vector<NetCardInfo>& cards)
{
    IP_ADAPTER_INFO* list = nullptr;
    if (!GetAdaptersCaption(&list)) {
        fputs("[GetNetCard] GetLocalAdapterInfo failed!\n", stdout);
        fflush(stdout);
        return 0;
    }
    std::unique_ptr<IP_ADAPTER_INFO, FreeDeleter> owner(list);
    AppendAdapterCards(list, cards);
    return 1;
}

int GetAdaptersCaption(IP_ADAPTER_INFO** buffer)
{
    return GetAdaptersCaptionWith([](IP_ADAPTER_INFO* info, ULONG* size) { return GetAdaptersInfo(info, size); },
                                  buffer);
}

void EnumPhysicalNetDevices(std::map<std::wstring, std::wstring>& devices)
{
    DeviceList list(SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES));
    if (list.get() == INVALID_HANDLE_VALUE) {
        // unique_ptr treats only null as empty, so the invalid handle is released here to keep the
        // deleter from being called on it.
        list.release();
        return;
    }
    SP_DEVINFO_DATA device = {};
    // The call requires cbSize to be set beforehand.
    device.cbSize = sizeof(device);
    for (DWORD index = 0; SetupDiEnumDeviceInfo(list.get(), index, &device); ++index) {
        NetDeviceProbe probe = {};
        probe.statusRead = CM_Get_DevNode_Status(&probe.status, &probe.problem, device.DevInst, 0) == CR_SUCCESS;
        if (!probe.statusRead)
            continue;
        // The class is read first, so the driver and description are fetched only for "Net"
        // devices.
        if (!ReadDeviceProperty(list.get(), device, SPDRP_CLASS, probe.className) || probe.className != L"Net")
            continue;
        std::wstring driver;
        probe.hasDriver = ReadDeviceProperty(list.get(), device, SPDRP_DRIVER, driver);
        probe.hasDescription = probe.hasDriver &&
                               ReadDeviceProperty(list.get(), device, SPDRP_DEVICEDESC, probe.description);
        if (!IsNetCardDevice(probe))
            continue;
        // The index refers to the same device list, so the second read reaches the same device.
        // Devices sharing a description share one entry, and the last one sets its status.
        devices[probe.description] = IsDeviceDisabled(list.get(), index) ? g_strNetStatusDisable : g_strNetStatusEnable;
    }
}

std::wstring FormatMacAddress(const IP_ADAPTER_INFO& adapter)
{
    return FormatMacBytes(adapter.Address, adapter.AddressLength);
}
