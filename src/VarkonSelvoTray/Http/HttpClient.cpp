// URL parsing, the session and connection, and the answer's status line.
#include "HttpClient.h"

#include "HttpCall.h"
#include "HttpLog.h"

#include <cstring>
#include <cwchar>

// Takes a URL apart, opens the WinHTTP session and connection, passes the request to the sender
// for its method and reads the answer's status and length. SetURL fills the host, path, scheme and
// port that Connect checks and uses; Request needs the connection from Connect, and the header
// queries need the request handle that Request leaves open. Each WinHTTP call that waits goes
// through Await and the one call object in m_pCall. Failures come back as 0, false or -1, with the
// reason in the log.
CHttpClient::CHttpClient() : m_wsUserAgent(L"Mozilla/4.0 (compatible; )") {}

CHttpClient::~CHttpClient() { CloseAll(); }

void CHttpClient::CloseRequest()
{
    // The handle is null again after each close, so calling this twice is harmless. Without a call
    // object no read can be on the pool, and the handle is closed directly.
    if (!m_hRequest) return;
    // A read on the pool may still be in it after a cancel.
    if (m_pCall) m_pCall->CloseRequest(m_hRequest);
    else WinHttpCloseHandle(m_hRequest);
    m_hRequest = nullptr;
}

void CHttpClient::CloseAll()
{
    // The request goes first, then the connection and the session it was made from. The call
    // object is released last because CloseRequest still needs it; that drops only the client's
    // own reference.
    CloseRequest();
    if (m_hConnection) WinHttpCloseHandle(m_hConnection);
    if (m_hSession) WinHttpCloseHandle(m_hSession);
    m_hRequest = m_hConnection = m_hSession = nullptr;
    if (m_pCall) m_pCall->Release();
    m_pCall = nullptr;
}

template <typename Start> bool CHttpClient::Await(Start start, DWORD& result)
{
    result = 0;
    // The order carries the logic: Begin clears the last outcome and refuses after a cancel, so
    // start never runs then. A start that returns false skips Wait, which would otherwise wait for
    // a completion that no call will report.
    const bool ok = m_pCall->Begin() && start() && m_pCall->Wait(result);
    if (!ok) DropCancelledRequest();
    return ok;
}

bool CHttpClient::SendAndWait(const wchar_t* headers, DWORD headersLength, const char* data, DWORD dataLength,
                              DWORD totalLength)
{
    DWORD ignored = 0;
    return Await(
        [&] {
            void* copy = WINHTTP_NO_REQUEST_DATA;
            if (dataLength) {
                // The copy is made inside the start step, after Begin has agreed, so the buffer is
                // not overwritten while a cancelled call may still be using it.
                copy = m_pCall->Buffer(dataLength);
                memcpy(copy, data, dataLength);
            }
            // The last argument is the context the callback receives for this request, so it must
            // be the same object that Attach tied to the handle.
            return WinHttpSendRequest(m_hRequest, headers, headersLength, copy, dataLength, totalLength,
                                      reinterpret_cast<DWORD_PTR>(m_pCall)) != FALSE;
        },
        ignored);
}

bool CHttpClient::ReceiveAndWait()
{
    DWORD ignored = 0;
    return Await([&] { return WinHttpReceiveResponse(m_hRequest, nullptr) != FALSE; }, ignored);
}

bool CHttpClient::QueryAvailableAndWait(DWORD& available)
{
    // The count pointer is null because an asynchronous call reports its count with the
    // completion; Wait passes it on in `available`.
    return Await([&] { return WinHttpQueryDataAvailable(m_hRequest, nullptr) != FALSE; }, available);
}

bool CHttpClient::ReadAndWait(DWORD want, const char*& data, DWORD& got)
{
    data = nullptr;
    return Await(
        [&] {
            char* buffer = m_pCall->Buffer(want);
            // Points into the call object's buffer, so the bytes must be used before the next call
            // that takes the buffer. It is set before the read has succeeded: check the result
            // first.
            data = buffer;
            return m_pCall->ReadOffThread(m_hRequest, buffer, want);
        },
        got);
}

bool CHttpClient::WriteAndWait(const char* data, DWORD length, DWORD& written)
{
    return Await(
        [&] {
            char* copy = m_pCall->Buffer(length);
            memcpy(copy, data, length);
            return WinHttpWriteData(m_hRequest, copy, length, nullptr) != FALSE;
        },
        written);
}

void CHttpClient::DropCancelledRequest()
{
    // Saved before logging and closing can change it, and put back at the end, because callers
    // still translate and log it. After other errors the request stays open until the next
    // OpenRequest or CloseAll.
    const DWORD error = GetLastError();
    if (error != ERROR_WINHTTP_OPERATION_CANCELLED) return;
    HTTP_LOG(LOG_WARN, 0, L"CHttpClient request to [%s] cancelled.", m_wsHost.c_str());
    CloseRequest();
    SetLastError(error);
}

int CHttpClient::SetURL(const std::wstring& url)
{
    m_wsUrl = url;
    if (!URLParase(url)) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::SetURL call URLParase failed!");
        return 0;
    }
    return 1;
}

int CHttpClient::URLParase(const std::wstring& url)
{
    // Counted in characters: 1040 pass, 1041 are refused.
    if (url.size() > size_t(kMaxUrlLength)) {
        HTTP_LOG(LOG_WARN, 0, L"CHttpClient::URLParase found parase url is too long, may be parase wrong!");
        return 0;
    }
    wchar_t scheme[30], host[260], path[520], extra[2600];
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszScheme = scheme;
    parts.dwSchemeLength = ARRAYSIZE(scheme);
    parts.lpszHostName = host;
    parts.dwHostNameLength = ARRAYSIZE(host);
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = ARRAYSIZE(path);
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = ARRAYSIZE(extra);
    // The lengths go in as buffer sizes and come back as character counts. ICU_DECODE resolves
    // percent escapes, so a path /a%20b is stored with a real space.
    if (!WinHttpCrackUrl(url.c_str(), DWORD(url.size()), ICU_DECODE, &parts)) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::URLParase call WinHttpCrackUrl failed!");
        return 0;
    }
    if (parts.nScheme == INTERNET_SCHEME_HTTP || parts.nScheme == INTERNET_SCHEME_HTTPS)
        m_nScheme = int(parts.nScheme);
    m_wsHost.assign(host, parts.dwHostNameLength);
    m_wsPathAndQuery.assign(path, parts.dwUrlPathLength);
    m_wsPathAndQuery.append(extra, parts.dwExtraInfoLength);
    m_nPort = parts.nPort;
    return 1;
}

void CHttpClient::AddHttpArg(const std::wstring& path)
{
    // Only notes the path; the file is first opened when the upload computes its length.
    HttpArg arg;
    arg.wArgName = L"file";
    arg.wArgValue = path;
    arg.nKind = kArgKindFile;
    m_args.push_back(arg);
}

int CHttpClient::Connect()
{
    // The port range is checked here because INTERNET_PORT has 16 bits: 65536 would turn into 0 in
    // the cast below.
    if (m_wsHost.empty() || m_nScheme == 0 || m_eHttpMethod == METHOD_NONE || m_nPort <= 0 || m_nPort > 65535) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::Connect found not all http param is set,please check!");
        return 0;
    }
    if (!m_pCall) m_pCall = CHttpCall::Create();
    if (!m_pCall) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::Connect() cannot make its call object!");
        return 0;
    }
    m_hSession = WinHttpOpen(m_wsUserAgent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (!m_hSession) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::Connect() call WinHttpOpen failed!");
        CloseAll();
        return 0;
    }
    // Set before any connection or request exists, since handles made from the session inherit its
    // callback. The HANDLES flag brings the closing report on which the call object drops a
    // reference.
    if (WinHttpSetStatusCallback(m_hSession, CHttpCall::Callback,
                                 WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::Connect() call WinHttpSetStatusCallback failed!");
        CloseAll();
        return 0;
    }
    // Requests inherit these from the session, so the caller's time-outs must be set before
    // Connect.
    const struct {
        DWORD option;
        DWORD value;
    } options[] = {
        {WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS},
        {WINHTTP_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs},
        {WINHTTP_OPTION_RECEIVE_TIMEOUT, m_dwReceiveTimeoutMs},
        {WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, m_dwReceiveResponseTimeoutMs},
    };
    for (const auto& o : options) {
        DWORD value = o.value;
        if (!WinHttpSetOption(m_hSession, o.option, &value, sizeof value)) {
            HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::Connect call WinHttpSetOption failed");
            CloseAll();
            return 0;
        }
    }
    m_hConnection = WinHttpConnect(m_hSession, m_wsHost.c_str(), INTERNET_PORT(m_nPort), 0);
    if (!m_hConnection) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::Connect() call WinHttpConnect for sever[%s %d] failed!", m_wsHost.c_str(),
                 m_nPort);
        CloseAll();
        return 0;
    }
    return 1;
}

int CHttpClient::Request()
{
    int ok = 0;
    if (!m_hConnection) {
        HTTP_LOG(LOG_DEBUG, 0, L"CHttpClient::Request() found m_hConnection is NULL!");
    } else {
        // Each sender returns 1 only once the answer's headers have arrived, so the status can be
        // queried right after.
        switch (m_eHttpMethod) {
        case METHOD_GET: ok = RequestGet(); break;
        case METHOD_POST: ok = RequestPost(); break;
        case METHOD_MULTIPOST: ok = RequestPostMulti(); break;
        default: HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::Request() found m_eHttpMethod is invalid!"); break;
        }
    }
    if (!ok) HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::Request() call Request get/post/postmulti failed!");
    return ok;
}

BOOL CHttpClient::QueryHeaderText(DWORD query, wchar_t* text, DWORD& bytes)
{
    // `bytes` counts bytes, not characters: a caller passes 64 for its 32 wide characters, and
    // "200" comes back as 6.
    return WinHttpQueryHeaders(m_hRequest, query, WINHTTP_HEADER_NAME_BY_INDEX, text, &bytes, WINHTTP_NO_HEADER_INDEX);
}

int CHttpClient::QueryHttpResult()
{
    wchar_t status[32] = L"";
    DWORD size = sizeof status;
    if (!QueryHeaderText(WINHTTP_QUERY_STATUS_CODE, status, size)) {
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::QueryHttpResult call WinHttpQueryHeaders failed!");
        return -1;
    }
    const int code = int(wcstol(status, nullptr, 10));
    HTTP_LOG(LOG_DEBUG, 0, L"CHttpClient::QueryHttpResult get httpstatus code is %i, statusbufflen is %d", code,
             int(size));
    return code;
}

int64_t CHttpClient::QueryContentLength()
{
    wchar_t length[32] = L"";
    DWORD size = sizeof length;
    if (!QueryHeaderText(WINHTTP_QUERY_CONTENT_LENGTH, length, size)) {
        // A missing length gives 0, the same as a length of 0; both make Response read until
        // nothing more comes.
        if (GetLastError() == ERROR_WINHTTP_HEADER_NOT_FOUND) {
            HTTP_LOG(LOG_DEBUG, 0, L"CHttpClient::QueryContentLength found server back connect is 0!");
            return 0;
        }
        HTTP_LOG(LOG_ERROR, 1, L"CHttpClient::QueryContentLength call WinHttpQueryHeaders failed!");
        return -1;
    }
    wchar_t* end = nullptr;
    const long long value = wcstoll(length, &end, 10);
    // At least one digit must be read and nothing may follow: "12" is accepted, "12a", "-1" and an
    // empty value are not.
    if (end == length || *end != L'\0' || value < 0) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpClient::QueryContentLength found Content-Length [%s] is not a length!", length);
        return -1;
    }
    return value;
}

// Wine reports a time-out while reading an answer as the socket error
// WSAETIMEDOUT; Windows as ERROR_WINHTTP_TIMEOUT. Callers and the log see
// the one WinHTTP code either way.
void CHttpClient::ReportTimeoutAsWinHttp()
{
    constexpr DWORD kSocketTimedOut = 10060; // WSAETIMEDOUT
    // Has to run before the failure is logged, so that the log shows the translated code.
    if (GetLastError() == kSocketTimedOut) SetLastError(ERROR_WINHTTP_TIMEOUT);
}
