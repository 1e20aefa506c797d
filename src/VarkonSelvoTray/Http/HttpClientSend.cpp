// Opening and sending the request: GET, POST with a JSON body, and the
// multipart upload of files.
#include "HttpClient.h"

#include "HttpCall.h"
#include "HttpLog.h"
#include "HttpScoped.h"
#include "StringConvert.h"

#include <ctime>

namespace {
// Builds and sends the request for GET, POST and multipart uploads, then waits for the answer's
// headers. GET and POST share SendRequestWithBody, which sends the whole UTF-8 body together with
// the headers. An upload announces its total length first and then writes the files piece by
// piece, so it goes through the file arguments twice: once to count, once to write. Both passes
// use the same helpers for part headers, tails and file sizes, which keeps the announced length
// equal to what is written. OpenRequest must come first in each case, as it makes the handle the
// other steps work on.
constexpr char kBoundary[] = "--MULTI-PARTS-FORM-DATA-BOUNDARY-";
constexpr DWORD kUploadChunk = 4096;

std::wstring DateHeader()
{
    // The low 32 bits of the Unix time, as the services expect.
    const unsigned seconds = unsigned(uint64_t(_time64(nullptr)) & 0xFFFFFFFFu);
    // Plain decimal seconds, not a date in words: 1700000000 gives "Date: 1700000000" and a line
    // end.
    return L"Date: " + std::to_wstring(seconds) + L"\r\n";
}

} // namespace

HINTERNET CHttpClient::OpenRequest(const wchar_t* verb, const wchar_t* caller)
{
    // Drops the request of an earlier send, whose handle would otherwise be overwritten and never
    // closed.
    CloseRequest();
    const bool secure = m_nScheme == INTERNET_SCHEME_HTTPS;
    // An empty path is passed as null, which WinHTTP takes as the server's root. HTTPS is chosen
    // here, per request; the connection knows only host and port.
    m_hRequest = WinHttpOpenRequest(m_hConnection, verb, m_wsPathAndQuery.empty() ? nullptr : m_wsPathAndQuery.c_str(),
                                    nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    secure ? WINHTTP_FLAG_SECURE : 0);
    if (!m_hRequest) {
        HTTP_LOG(LOG_ERROR, 1, L"%s call WinHttpOpenRequest failed!", caller);
        return nullptr;
    }
    // Must come before the first send, because completions reach the call object through this tie.
    // On failure no call has been made on the handle yet, so it is closed directly.
    if (!m_pCall->Attach(m_hRequest)) {
        HTTP_LOG(LOG_ERROR, 1, L"%s call WinHttpSetOption WINHTTP_OPTION_CONTEXT_VALUE failed!", caller);
        WinHttpCloseHandle(m_hRequest);
        m_hRequest = nullptr;
        return nullptr;
    }
    if (secure) {
        // The boxes and private deployments use certificates no authority signed.
        DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                      SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
        if (!WinHttpSetOption(m_hRequest, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags)) {
            HTTP_LOG(LOG_ERROR, 1, L"%s call WinHttpSetOption WINHTTP_OPTION_SECURITY_FLAGS failed!", caller);
            return nullptr;
        }
    }
    return m_hRequest;
}

int CHttpClient::AddHeader(const std::wstring& header, const wchar_t* caller)
{
    // A length of -1 lets WinHTTP measure the string. ADD with REPLACE adds the header when it is
    // absent and otherwise replaces the one of that name, so no name is sent twice.
    if (!WinHttpAddRequestHeaders(m_hRequest, header.c_str(), DWORD(-1L),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
        HTTP_LOG(LOG_ERROR, 1, L"%s call WinHttpAddRequestHeaders failed!", caller);
        return 0;
    }
    return 1;
}

int CHttpClient::WaitForAnswer(const wchar_t* caller)
{
    // Last step of each sender. The whole body must have been sent by now, and the wait is bounded
    // by the session's response time-out.
    if (!ReceiveAndWait()) {
        ReportTimeoutAsWinHttp();
        HTTP_LOG(LOG_ERROR, 1, L"%s call WinHttpReceiveResponse failed!", caller);
        return 0;
    }
    return 1;
}

int CHttpClient::RequestGet()
{
    if (!m_hConnection) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::RequestGet found [m_hConnection] is NULL!");
        return 0;
    }
    // m_wsRequestBody goes out as the body even with GET; when it is empty no body is sent.
    // Arguments in m_args are not used here.
    return SendRequestWithBody(L"CHttpClient::RequestGet", L"GET",
                               {L"Accept: */*\r\n", L"Content-Type: text/plain;charset=UTF-8\r\n",
                                L"Appname: pondra\r\n", DateHeader(), L"Platform: Win\r\n"},
                               m_wsRequestBody, nullptr);
}

int CHttpClient::GetPostArgData(std::wstring& data)
{
    // An upload's arguments are files that go out as parts of their own, so joining them into one
    // text would be a caller's mistake.
    if (m_eHttpMethod == METHOD_MULTIPOST) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::GetPostArgData found [m_eHttpMethod] = METHOD_MULTIPOST!");
        return 0;
    }
    data.clear();
    // With no arguments the loop adds nothing and the data is exactly m_wsRequestBody. Two
    // arguments a=1 and b=2 give "a=1&b=2" ahead of it.
    for (size_t i = 0; i < m_args.size(); ++i) {
        if (i) data += L'&';
        data += m_args[i].wArgName + L'=' + m_args[i].wArgValue;
    }
    data += m_wsRequestBody;
    return 1;
}

int CHttpClient::RequestPost()
{
    if (!m_hConnection) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::RequestPost found [m_hConnection] is NULL!");
        return 0;
    }
    std::wstring data;
    if (!GetPostArgData(data)) return 0;
    // Content-Type travels with the send itself, while the headers in the list are added to the
    // request beforehand.
    return SendRequestWithBody(L"CHttpClient::RequestPost", L"POST",
                               {L"Accept: */*\r\n", L"Appname: pondra\r\n", DateHeader(), L"Platform: Win\r\n"},
                               data, L"Content-Type: application/json;charset=UTF-8\r\n");
}

// Opens the request, adds `headers` one call each in their order, sends
// `data` in UTF-8 (nothing when empty) with `sendHeaders` and waits for the
// answer's headers.
int CHttpClient::SendRequestWithBody(const wchar_t* caller, const wchar_t* verb,
                                     std::initializer_list<std::wstring> headers, const std::wstring& data,
                                     const wchar_t* sendHeaders)
{
    if (!OpenRequest(verb, caller)) return 0;
    for (const std::wstring& header : headers)
        if (!AddHeader(header, caller)) return 0;
    std::string body;
    // The conversion is skipped for empty data, so its result cannot fail a request that has no
    // body.
    if (!data.empty() && !Unicode2Utf8S(data, body)) {
        HTTP_LOG(LOG_ERROR, 1, L"%s call Unicode2Utf8S failed!", caller);
        return 0;
    }
    // Both sizes are the full body, so nothing may be written after this call. They count UTF-8
    // bytes, not characters: "é" is one wide character but two bytes.
    if (!SendAndWait(sendHeaders ? sendHeaders : WINHTTP_NO_ADDITIONAL_HEADERS, sendHeaders ? DWORD(-1L) : 0,
                     body.data(), DWORD(body.size()), DWORD(body.size()))) {
        ReportTimeoutAsWinHttp();
        HTTP_LOG(LOG_ERROR, 1, L"%s call WinHttpSendRequest failed", caller);
        return 0;
    }
    return WaitForAnswer(caller);
}

int CHttpClient::RequestPostMulti()
{
    const wchar_t* const me = L"CHttpClient::RequestPostMulti";
    if (!m_hConnection) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::RequestPostMulti found [m_hConnection] is NULL!");
        return 0;
    }
    // A receiver may take long to store an upload before it answers.
    DWORD wait = kMultipartResponseTimeoutMs;
    // Raises the limit Connect set to 300000 ms, five minutes. It is set on the session before the
    // request is opened, because the request inherits it. A failure is only logged, and the upload
    // goes on with the earlier limit.
    if (!WinHttpSetOption(m_hSession, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &wait, sizeof wait))
        HTTP_LOG(LOG_ERROR, 1,
                 L"CHttpClient::RequestPostMulti call WinHttpSetOption WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT failed!");
    if (!OpenRequest(L"POST", me)) return 0;
    // The boundary is plain ASCII, so widening it character by character below is exact.
    const std::string boundary = kBoundary;
    if (!AddHeader(L"Accept: */*\r\n", me) ||
        !AddHeader(L"Content-Type: multipart/form-data; boundary=" + std::wstring(boundary.begin(), boundary.end()) +
                       L"\r\n",
                   me))
        return 0;
    // Taken before anything is sent: a file that cannot be opened ends the upload here, without a
    // byte on the wire.
    const int64_t length = GetPostMulitDataLen();
    // Negative means a file failed. The upper bound is there because the send below takes the
    // total as a DWORD, and a larger value would be cut.
    if (length < 0 || length > int64_t(0xFFFFFFFFu)) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::RequestPostMulti call GetPostMulitDataLen failed!");
        return 0;
    }
    if (!AddHeader(L"Content-Length: " + std::to_wstring(length) + L"\r\n", me)) return 0;
    // Sends the headers only and announces the total. The writes that follow must add up to
    // exactly `length` bytes before the answer can be received.
    if (!SendAndWait(WINHTTP_NO_ADDITIONAL_HEADERS, 0, nullptr, 0, DWORD(length))) {
        ReportTimeoutAsWinHttp();
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::RequestPostMulti call WinHttpSendRequest failed");
        return 0;
    }
    if (!WriteMultiPartsFormArgData()) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::RequestPostMulti call WriteMultiPartsFormArgData failed!");
        return 0;
    }
    return WaitForAnswer(me);
}

// The part header is built to its full length: names and paths in UTF-8
// can be longer than any fixed buffer.
int CHttpClient::MultiPartHeader(const HttpArg& arg, std::string& header)
{
    // Only the part after the last backslash is sent as the file name: C:\logs\a.zip becomes
    // a.zip. A path without a backslash is used whole.
    const size_t slash = arg.wArgValue.find_last_of(L'\\');
    const std::wstring fileName = slash == std::wstring::npos ? arg.wArgValue : arg.wArgValue.substr(slash + 1);
    std::string name, file;
    if (!Unicode2Utf8S(arg.wArgName, name) || !Unicode2Utf8S(fileName, file)) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::WriteMultiPartsArg call Unicode2Utf8S failed! file path is %s",
                 arg.wArgValue.c_str());
        return 0;
    }
    // A delimiter is two hyphens and then the boundary, which has two leading hyphens of its own,
    // so the line starts with four. The Content-Type header must name kBoundary without the added
    // pair. The empty line at the end separates the part's headers from the file's bytes.
    header = std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" +
             file + "\"\r\nContent-Type: application/zip\r\n\r\n";
    return 1;
}

// Parts are separated by CR LF before the next delimiter; the closing
// delimiter follows the last part only.
std::string CHttpClient::MultiPartTail(bool lastPart)
{
    // The leading CR LF ends the file's contents in both cases. The closing delimiter is marked by
    // the two hyphens after the boundary.
    return lastPart ? std::string("\r\n--") + kBoundary + "--\r\n" : std::string("\r\n");
}

// Opens a file to upload and takes its size; used for the declared length
// and again for sending the contents.
int CHttpClient::OpenUploadFile(const HttpArg& arg, CScopedFile& file, int64_t& size)
{
    // Others may read the file but not write to it while this handle is open, so the size stays
    // true for the send. Between the counting and the writing pass the file is not held, and the
    // announced length relies on it keeping its size.
    file.Reset(CreateFileW(arg.wArgValue.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::WriteMultiPartsFile call CreateFileW failed! file path is %s",
                 arg.wArgValue.c_str());
        return 0;
    }
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(file.Get(), &bytes)) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::WriteMultiPartsFile call GetFileSize failed! file path is %s",
                 arg.wArgValue.c_str());
        return 0;
    }
    size = bytes.QuadPart;
    return 1;
}

int64_t CHttpClient::GetPostMulitDataLen()
{
    int64_t total = 0;
    size_t files = 0, seen = 0;
    // The files are counted first so that the loop can tell the last one, whose tail is longer.
    for (const HttpArg& arg : m_args) files += arg.nKind == kArgKindFile;
    for (const HttpArg& arg : m_args) {
        if (arg.nKind != kArgKindFile) continue;
        CScopedFile file(INVALID_HANDLE_VALUE);
        int64_t size = 0;
        std::string header;
        if (!OpenUploadFile(arg, file, size) || !MultiPartHeader(arg, header)) return -1;
        // With two files, `seen` is 1 and then 2, so only the second gets the closing tail: 2
        // bytes for the first, 41 for the last. Without files the total is 0.
        total += int64_t(header.size()) + size + int64_t(MultiPartTail(++seen == files).size());
    }
    return total;
}

int CHttpClient::WriteMultiPartsFormArgData()
{
    // Must skip, order and end the parts just as GetPostMulitDataLen does, or the bytes written no
    // longer match the announced length.
    size_t files = 0, seen = 0;
    for (const HttpArg& arg : m_args) files += arg.nKind == kArgKindFile;
    for (const HttpArg& arg : m_args) {
        if (arg.nKind != kArgKindFile) continue;
        if (!WriteMultiPartsArg(arg) || !WriteMultiPartsFile(arg, ++seen == files)) return 0;
    }
    return 1;
}

int CHttpClient::WriteMultiPartsArg(const HttpArg& arg)
{
    std::string header;
    // The header is built anew from the same argument, so its size equals the one already counted.
    return MultiPartHeader(arg, header) && WriteBytes(header, L"CHttpClient::WriteMultiPartsArg");
}

int CHttpClient::WriteMultiPartsFile(const HttpArg& arg, bool lastPart)
{
    CScopedFile file(INVALID_HANDLE_VALUE);
    int64_t size = 0;
    // An empty file writes no contents, but its tail still follows, as counted.
    if (!OpenUploadFile(arg, file, size) || !WriteFileToHttpReq(file.Get(), size)) return 0;
    return WriteBytes(MultiPartTail(lastPart), L"CHttpClient::WriteMultiPartsFile");
}

int CHttpClient::WriteFileToHttpReq(HANDLE file, int64_t size)
{
    CTrackedBuffer buffer(kUploadChunk);
    if (!buffer.Get()) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::WriteFileToHttpReq call KVMEM_ALLOC failed!");
        return 0;
    }
    for (int64_t left = size; left > 0;) {
        // A file of 10000 bytes goes out as 4096, 4096 and 1808.
        const DWORD want = DWORD(left < int64_t(kUploadChunk) ? left : int64_t(kUploadChunk));
        DWORD got = 0, written = 0;
        // A short read counts as a failure: the announced length could no longer be met.
        if (!ReadFile(file, buffer.Get(), want, &got, nullptr) || got != want) {
            HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::WriteFileToHttpReq call ReadFile failed!");
            return 0;
        }
        if (!WriteAndWait(buffer.Get(), got, written) || written != got) {
            ReportTimeoutAsWinHttp();
            HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::WriteFileToHttpReq call WinHttpWriteData failed!");
            return 0;
        }
        left -= got;
    }
    return 1;
}

int CHttpClient::WriteBytes(const std::string& bytes, const wchar_t* caller)
{
    DWORD written = 0;
    // The written count must match in full, since the rest of a partial write is not sent again.
    if (!WriteAndWait(bytes.data(), DWORD(bytes.size()), written) || written != bytes.size()) {
        ReportTimeoutAsWinHttp();
        HTTP_LOG(LOG_ERROR, 1, L"%s call WinHttpWriteData failed!", caller);
        return 0;
    }
    return 1;
}
