// Reading the answer's body into memory or into a file.
#include "HttpClient.h"

#include "HttpLog.h"
#include "HttpScoped.h"

#include <new>

namespace {
constexpr DWORD kResponseChunk = 4096;
constexpr DWORD kDownloadChunk = 10240;
// Polls in a row that find nothing: the end of a body without a length,
// the failure of one with a length.
constexpr int kMaxEmptyPollsWithLength = 3;
constexpr int kMaxEmptyPolls = 2;
constexpr DWORD kEmptyWaitMs = 10;
} // namespace

int CHttpClient::Response(std::string& out)
{
    out.clear();
    if (!m_hRequest) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::Response found [m_hRequest] is NULL!");
        return -1;
    }
    const int64_t length = QueryContentLength();
    if (length > kMaxBodyBytes) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::Response body of %I64d bytes is over the limit of %I64d bytes!",
                 (long long)length, (long long)kMaxBodyBytes);
        return -1;
    }
    int ok = 0;
    try {
        ok = length > 0 ? ResponseForHaveContentLen(out, length) : ResponseForNoContentLen(out);
    } catch (const std::bad_alloc&) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::Response has no memory for the body!");
        ok = 0;
    }
    if (!ok) {
        out.clear();
        return -1;
    }
    return int(out.size());
}

int CHttpClient::ResponseForHaveContentLen(std::string& out, int64_t contentLength)
{
    out.reserve(size_t(contentLength));
    return ReadBody(L"CHttpClient::Response", kResponseChunk, contentLength, [&out](const char* bytes, DWORD n) {
        out.append(bytes, n);
        return true;
    });
}

int CHttpClient::ResponseForNoContentLen(std::string& out)
{
    return ReadBody(L"CHttpClient::ResponseForNoContentLen", kResponseChunk, -1, [&out](const char* bytes, DWORD n) {
        if (int64_t(out.size()) + n > kMaxBodyBytes) {
            HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::ResponseForNoContentLen body is over the limit of %I64d bytes!",
                     (long long)kMaxBodyBytes);
            return false;
        }
        out.append(bytes, n);
        return true;
    });
}

// One loop reads every body: it asks how much of the body is there and reads
// no more than that, so that no read waits on the network (the asking does,
// where a cancel ends it). With a known length exactly that many bytes are
// read; the body ending early is a failure however the platform shows it
// (Wine ends a cut-off body as if it were complete): nothing more available
// on three polls in a row. Without a length the body ends when nothing more
// is available on two polls in a row.
int CHttpClient::ReadBody(const wchar_t* caller, DWORD chunkSize, int64_t contentLength, const BodySink& sink)
{
    const bool known = contentLength >= 0;
    int64_t left = contentLength;
    for (int emptyPolls = 0;;) {
        if (known && left == 0) return 1;
        DWORD available = 0;
        if (!QueryAvailableAndWait(available)) {
            ReportTimeoutAsWinHttp();
            HTTP_LOG(LOG_ERROR, 1, L"%s call WinHttpQueryDataAvailable failed!", caller);
            return 0;
        }
        DWORD got = 0;
        const char* data = nullptr;
        if (available > 0 && !ReadAndWait(available < chunkSize ? available : chunkSize, data, got)) {
            ReportTimeoutAsWinHttp();
            HTTP_LOG(LOG_ERROR, 1, L"%s call WinHttpReadData failed!", caller);
            return 0;
        }
        // Nothing there, or a read that found nothing after all: both are
        // a poll that came back empty.
        if (got == 0) {
            ++emptyPolls;
            if (known && emptyPolls >= kMaxEmptyPollsWithLength) {
                HTTP_LOG(LOG_ERROR, 0, L"%s reademptytime is 3!", caller);
                return 0;
            }
            if (!known && emptyPolls >= kMaxEmptyPolls) {
                HTTP_LOG(LOG_ERROR, 0, L"%s found dwEmptyDataTimes is 2!", caller);
                return 1;
            }
            Sleep(kEmptyWaitMs);
            continue;
        }
        emptyPolls = 0;
        if (known && int64_t(got) > left) {
            HTTP_LOG(LOG_ERROR, 0, L"%s readsize big than leftsize!", caller);
            return 0;
        }
        if (!sink(data, got)) return 0;
        if (known) left -= got;
    }
}

int CHttpClient::ResponseDownLoadFile(const std::wstring& path, int64_t maxBytes)
{
    if (!m_hRequest) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::ResponseDownLoadFile found [m_hRequest] is NULL!");
        return 0;
    }
    // Others may delete it while it is written: a quit empties the temp
    // folder whatever the download does meanwhile.
    CScopedFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::ResponseDownLoadFile call CreateFileW for file[%s] failed!", path.c_str());
        return 0;
    }
    const int64_t length = QueryContentLength();
    if (length > maxBytes) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::ResponseDownLoadFile body of %I64d bytes is over the limit of %I64d bytes!",
                 (long long)length, (long long)maxBytes);
        return 0;
    }
    if (!SaveFileContent(file.Get(), length > 0 ? length : maxBytes, length > 0)) {
        if (length > 0) HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::ResponseDownLoadFile call SaveFileContent failed!");
        else HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::ResponseDownLoadFile call SaveFileContent(nocontentsize) failed!");
        return 0;
    }
    SetEndOfFile(file.Get());
    file.Close();
    HTTP_LOG(LOG_DEBUG, 0, L"CHttpClient::ResponseDownLoadFile save file[%s] success", path.c_str());
    return 1;
}

namespace {
bool WriteAll(HANDLE file, const char* bytes, DWORD count)
{
    DWORD written = 0;
    if (!WriteFile(file, bytes, count, &written, nullptr) || written != count) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::SaveFileContent call WriteFile failed!");
        return false;
    }
    return true;
}
} // namespace

// A known length is read exactly; without one the body may not grow past
// `limit`.
int CHttpClient::SaveFileContent(HANDLE file, int64_t limit, bool known)
{
    if (known)
        return ReadBody(L"CHttpClient::SaveFileContent", kDownloadChunk, limit,
                        [file](const char* bytes, DWORD n) { return WriteAll(file, bytes, n); });
    int64_t total = 0;
    return ReadBody(L"CHttpClient::SaveFileContent", kDownloadChunk, -1, [file, limit, &total](const char* bytes, DWORD n) {
        total += n;
        if (total > limit) {
            HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::SaveFileContent body is over the limit of %I64d bytes!",
                     (long long)limit);
            return false;
        }
        return WriteAll(file, bytes, n);
    });
}
