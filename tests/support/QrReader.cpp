/*
 * Hands image paths to a helper script over m_link and turns its replies into texts. Start
 * launches the script and expects READY from it before Read sends anything. Read sends the image's
 * Linux path as a command, decodes the hex reply and splits it into lines. A failure leaves its
 * reason in m_error, which a later success does not clear.
 */
#include "QrReader.h"

#include <windows.h>

namespace {
const int kTimeoutMs = 60000;

// Takes lower-case digits only: "4a" gives 4 * 16 + 10 = 74, the byte 'J'. After a bad digit
// `bytes` keeps what was decoded before it.
bool FromHex(const std::string& hex, std::string& bytes)
{
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char c = hex[k];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        bytes += char(value);
    }
    return true;
}
} // namespace

std::string QrReader::LinuxPathOf(const std::string& windowsPath)
{
    using ToUnix = char*(CDECL*)(const wchar_t*);
    // Looked up at run time because only Wine's kernel32 exports it; elsewhere the lookup gives
    // null and the path comes out empty.
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return "";
    wchar_t full[MAX_PATH * 4] = {};
    const std::wstring wide(windowsPath.begin(), windowsPath.end());
    if (!GetFullPathNameW(wide.c_str(), DWORD(sizeof full / sizeof full[0]), full, nullptr)) return "";
    char* unixPath = toUnix(full);
    if (!unixPath) return "";
    std::string result(unixPath);
    // Wine allocates the name on the process heap and leaves it to the caller to free, so it is
    // copied first.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

bool QrReader::Start()
{
    std::string ready;
    if (!m_link.Start(PONDRA_SOURCE_DIR "/tests/support/qr_reader.py", {}, ready, kTimeoutMs) || ready != "READY") {
        m_error = "qr_reader.py did not start: " + m_link.Error();
        return false;
    }
    return true;
}

bool QrReader::Read(const std::string& windowsPath, std::vector<std::string>& texts)
{
    texts.clear();
    const std::string path = LinuxPathOf(windowsPath);
    if (path.empty()) {
        m_error = "no Linux path for " + windowsPath;
        return false;
    }
    std::string reply;
    if (!m_link.Command(path, reply, kTimeoutMs)) {
        m_error = m_link.Error();
        return false;
    }
    // An image without symbols is a success with `texts` left empty.
    if (reply == "NOTHING") return true;
    std::string raw;
    if (reply.compare(0, 8, "DECODED ") != 0 || !FromHex(reply.substr(8), raw)) {
        m_error = reply;
        return false;
    }
    // zbarimg --raw ends each symbol's text with a newline.
    for (size_t start = 0; start < raw.size();) {
        // "a\nb\n" gives "a" and "b": after "b" `start` is 4, the size, so no empty text follows.
        // A last line without a newline runs to the end.
        size_t end = raw.find('\n', start);
        if (end == std::string::npos) end = raw.size();
        texts.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return true;
}
