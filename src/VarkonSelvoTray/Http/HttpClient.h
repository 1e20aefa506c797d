#pragma once
// One synchronous HTTP or HTTPS request over WinHTTP, its answer read into
// memory or into a file. Every conversation of the program with the cloud
// service, the version service and the boxes goes through this class.
//
// The calls run asynchronously underneath and are waited for on the calling
// thread; a thread's cancel event (CHttpCall::CancelScope) ends the wait and
// the request at once (ERROR_WINHTTP_OPERATION_CANCELLED). A body is read as
// WinHTTP documents it, no more than WinHttpQueryDataAvailable says is there
// at a time, and each read is made off the calling thread (HttpCall.h): an
// answer that trickles or stalls holds the caller only where a cancel ends
// the wait.
//
// Calling order: SetURL; set m_eHttpMethod (and, as needed, the body, the
// port, AddHttpArg); Connect; Request; QueryHttpResult; Response or
// ResponseDownLoadFile. One object serves one request.
#include <windows.h>
#include <winhttp.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CHttpCall;
class CScopedFile;

enum HttpMethod { METHOD_NONE = 0, METHOD_GET = 1, METHOD_POST = 2, METHOD_MULTIPOST = 3 };

// One argument of a request; kind 1 is a file whose value is its path.
struct HttpArg {
    std::wstring wArgName;
    std::wstring wArgValue;
    int nKind = 0;
};

class CHttpClient {
public:
    static constexpr int kArgKindFile = 1;
    static constexpr int kMaxUrlLength = 1040;
    static constexpr DWORD kConnectTimeoutMs = 3000;
    static constexpr DWORD kMultipartResponseTimeoutMs = 300000;
    // Windows' own defaults for reading an answer. They are set explicitly
    // because Wine waits for an answer's headers forever by default.
    static constexpr DWORD kDefaultReceiveTimeoutMs = 30000;
    static constexpr DWORD kDefaultReceiveResponseTimeoutMs = 90000;
    // Longest answer read into memory: far above any real answer, and a
    // peer that sends without end cannot grow the program's memory.
    static constexpr int64_t kMaxBodyBytes = 4 * 1024 * 1024;
    // Longest download into a file when the caller names no size.
    static constexpr int64_t kMaxDownloadBytes = int64_t(1) << 30;

    CHttpClient();
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;
    ~CHttpClient();

    int SetURL(const std::wstring& url);
    int URLParase(const std::wstring& url);
    void AddHttpArg(const std::wstring& path);
    int Connect();
    int Request();
    int QueryHttpResult();
    // The answer's Content-Length; 0 without one, -1 when it cannot be read.
    int64_t QueryContentLength();
    // Bytes of the body now in `out`, or -1 (and `out` emptied); a body
    // longer than kMaxBodyBytes is refused.
    int Response(std::string& out);
    // Writes the body to `path`; a body longer than `maxBytes` (announced or
    // while it comes) is refused and stopped.
    int ResponseDownLoadFile(const std::wstring& path, int64_t maxBytes = kMaxDownloadBytes);

    // Set by the caller before Connect / Request.
    HttpMethod m_eHttpMethod = METHOD_NONE;
    std::wstring m_wsRequestBody;
    int m_nPort = 0; // from the URL; the caller may overwrite it after SetURL
    // Longest wait for each read of the answer, and for its headers.
    DWORD m_dwReceiveTimeoutMs = kDefaultReceiveTimeoutMs;
    DWORD m_dwReceiveResponseTimeoutMs = kDefaultReceiveResponseTimeoutMs;

private:
    void CloseAll();
    // The WinHTTP calls that wait, each ended by its completion or by the
    // thread's cancel event; false with the last error set. The data of a
    // send or write is copied into the call's own buffer; a read leaves its
    // bytes at `data`, in that buffer.
    bool SendAndWait(const wchar_t* headers, DWORD headersLength, const char* data, DWORD dataLength,
                     DWORD totalLength);
    bool ReceiveAndWait();
    bool QueryAvailableAndWait(DWORD& available);
    bool ReadAndWait(DWORD want, const char*& data, DWORD& got);
    bool WriteAndWait(const char* data, DWORD length, DWORD& written);
    // The one path of every call above: begin, start, wait; a failure at
    // any of the three goes through DropCancelledRequest, so that a cancel
    // is the same whether it comes before the call or during its wait.
    template <typename Start> bool Await(Start start, DWORD& result);
    // After a failed call: a cancelled one closes the request at once.
    void DropCancelledRequest();
    // Closes the request handle (after a read on the pool has returned).
    void CloseRequest();
    BOOL QueryHeaderText(DWORD query, wchar_t* text, DWORD& bytes);
    HINTERNET OpenRequest(const wchar_t* verb, const wchar_t* caller);
    int AddHeader(const std::wstring& header, const wchar_t* caller);
    int SendRequestWithBody(const wchar_t* caller, const wchar_t* verb, std::initializer_list<std::wstring> headers,
                            const std::wstring& data, const wchar_t* sendHeaders);
    int RequestGet();
    int RequestPost();
    int RequestPostMulti();
    int WaitForAnswer(const wchar_t* caller);

    int GetPostArgData(std::wstring& data);
    int64_t GetPostMulitDataLen();
    int WriteMultiPartsFormArgData();
    int WriteMultiPartsArg(const HttpArg& arg);
    int WriteMultiPartsFile(const HttpArg& arg, bool lastPart);
    static int OpenUploadFile(const HttpArg& arg, CScopedFile& file, int64_t& size);
    int WriteFileToHttpReq(HANDLE file, int64_t size);
    int WriteBytes(const std::string& bytes, const wchar_t* caller);
    static int MultiPartHeader(const HttpArg& arg, std::string& header);
    static std::string MultiPartTail(bool lastPart);

    // Where the body's bytes go: false stops the read as a failure.
    using BodySink = std::function<bool(const char* bytes, DWORD count)>;
    // Reads the body in reads of at most `chunkSize`, each of no more than
    // WinHTTP says is there; `contentLength` -1 when the answer gave none.
    int ReadBody(const wchar_t* caller, DWORD chunkSize, int64_t contentLength, const BodySink& sink);
    int ResponseForHaveContentLen(std::string& out, int64_t contentLength);
    int ResponseForNoContentLen(std::string& out);
    int SaveFileContent(HANDLE file, int64_t contentLength, bool known);
    static void ReportTimeoutAsWinHttp();

    HINTERNET m_hSession = nullptr;
    HINTERNET m_hConnection = nullptr;
    HINTERNET m_hRequest = nullptr;
    CHttpCall* m_pCall = nullptr;
    std::wstring m_wsUrl;
    std::wstring m_wsHost;
    std::wstring m_wsPathAndQuery;
    std::wstring m_wsUserAgent;
    int m_nScheme = 0;
    std::vector<HttpArg> m_args;
};
