// The PC's local address as the service and the boxes see it, and the
// screen-record body that carries it.
#include "Net/NetCards.h" // winsock2.h before windows.h

#include "MainWndDlg.h"

#include "EngineLog.h"
#include "JsonBodies.h"
#include "StringConvert.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }

// A NUL-terminated character array as a string; false without a terminator.
template <size_t N> bool ArrayToString(const char (&array)[N], std::string& out)
{
    const void* end = memchr(array, 0, N);
    if (!end) return false;
    out.assign(array, static_cast<const char*>(end));
    return true;
}

struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};
using AdapterBuffer = std::unique_ptr<IP_ADAPTER_INFO, FreeDeleter>;

// Words of adapters that do not reach the meeting room's network, and the
// code-page-936 word for loopback.
const char* const kRefusedWords[] = {"Loopback", "Bluetooth", "Teredo", "ISATAP", "Virtual", "\xbb\xb7\xbb\xd8"};
} // namespace

int CMainWndDlg::GetIPAndMacParam(std::wstring& ip, std::wstring& mac)
{
    ip.clear();
    mac.clear();
    // The adapters with IP configuration, in the order of the whole adapter
    // list: the devices that only the device walk adds carry no address, so
    // that walk is not needed here.
    std::vector<NetCardInfo> cards;
    GetNetCard(cards);
    for (const NetCardInfo& card : cards) {
        for (const std::string& address : card.addresses) {
            if (StartsWith(address, "127.0.0.1") || StartsWith(address, "0.") || StartsWith(address, "169.")) continue;
            if (IsValidIP(address) != 1) continue;
            ENGINE_LOG(LOG_INFO, 0, L"CMainWndDlg::GetIPAndMacParam find valid IP [%S]", address.c_str());
            Ansi2UnicodeS(address, ip);
            for (const wchar_t ch : card.mac)
                if (ch != L'-') mac += ch;
            return 1;
        }
    }
    return 0;
}

int CMainWndDlg::IsValidIP(const std::string& ip)
{
    ULONG size = sizeof(IP_ADAPTER_INFO);
    AdapterBuffer adapters(static_cast<IP_ADAPTER_INFO*>(malloc(size)));
    if (!adapters) {
        ENGINE_LOG(LOG_WARN, 1, L"CMainWndDlg::IsValidIP call malloc for IP_ADAPTER_INFO failed.");
        return 0;
    }
    DWORD ret = GetAdaptersInfo(adapters.get(), &size);
    if (ret == ERROR_BUFFER_OVERFLOW) {
        adapters.reset(static_cast<IP_ADAPTER_INFO*>(malloc(size)));
        if (!adapters) {
            ENGINE_LOG(LOG_WARN, 1, L"CMainWndDlg::IsValidIP call malloc for IP_ADAPTER_INFO failed.");
            return 0;
        }
        ret = GetAdaptersInfo(adapters.get(), &size);
    }
    if (ret != NO_ERROR) {
        ENGINE_LOG(LOG_WARN, 0, L"CMainWndDlg::IsValidIP call GetAdaptersInfo failed, ret value [%ul].", ret);
        return 0;
    }
    for (const IP_ADAPTER_INFO* adapter = adapters.get(); adapter; adapter = adapter->Next) {
        if (ip != adapter->IpAddressList.IpAddress.String) continue;
        // The first adapter that owns the address decides.
        std::string description;
        if (!ArrayToString(adapter->Description, description)) {
            ENGINE_LOG(LOG_WARN, 0, L"CMainWndDlg::IsValidIP call Array2StringA failed.");
            return 0;
        }
        for (const char* word : kRefusedWords)
            if (description.find(word) != std::string::npos) return 0;
        return 1;
    }
    return 0;
}

void CMainWndDlg::BuildScreenRecordJson(int isMain, int multiRoom, SkinUI::CUIString code, std::wstring& out)
{
    std::wstring recordId, ip, mac, systemName, time;
    MakeRecordId(recordId);
    m_pfnGetIPAndMac(ip, mac); // no address: the record goes out with an empty one
    GetWindowsVersionName(systemName);
    GetLocalTimeString(time);

    out = L"{\"record_id\":\"" + recordId + L"\",\"category\":\"" + (multiRoom ? L"2" : L"1") +
          L"\",\"username\":\"" + JsonEscape(SettingCopy(m_strUserName).GetData()) + L"\",\"tp_code\":\"" +
          JsonEscape(CodeWithoutBlanks(code)) + L"\",\"client_soft_ver\":\"" +
          JsonEscape(m_strFileVersion.GetData()) + L"\",\"client_sys_ver\":\"" + JsonEscape(systemName) +
          L"\",\"client_ip\":\"" + JsonEscape(ip) + L"\",\"is_main\":\"" + (isMain ? L"1" : L"0") +
          L"\",\"client_category\":3,\"tp_time\":\"" + time + L"\"}";
}
