// The multipart upload: the bytes of the body and its declared length.
#include "HttpServerFixture.h"

#include <gmock/gmock.h>

#include <windows.h>

using testing::Contains;
using testing::IsEmpty;

namespace {

using HttpClientUploadTest = HttpServerTest;

// The Content-Type header declares the boundary with two leading dashes; a delimiter line in the
// body adds two more, so this constant starts with four.
const std::string kDelimiter = "----MULTI-PARTS-FORM-DATA-BOUNDARY-";

// Takes a wide path because one upload has Chinese folder and file names. An empty `bytes` still
// succeeds, as 0 bytes written equals its size; a short write counts as failure.
bool WriteWideFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

struct UploadFile {
    std::wstring path;
    std::string contents;
};

// Builds the expected body without the client's help, in the order of `files`. An empty list gives
// an empty body, with no closing delimiter.
std::string ExpectedBody(const std::vector<UploadFile>& files)
{
    std::string body;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::wstring& path = files[i].path;
        // "C:\t\a.zip" is sent as "a.zip"; a path without a backslash is sent whole, folders
        // included.
        const size_t slash = path.find_last_of(L'\\');
        body += kDelimiter + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                Utf8(slash == std::wstring::npos ? path : path.substr(slash + 1)) +
                "\"\r\nContent-Type: application/zip\r\n\r\n" + files[i].contents + "\r\n";
    }
    if (!files.empty()) body += kDelimiter + "--\r\n";
    return body;
}

} // namespace

TEST_F(HttpClientUploadTest, MultipartBodyAndItsDeclaredLengthMatchByteForByte)
{
    const std::wstring folder = FreshTempFolder();
    // A path with forward slashes is its own file name; in UTF-8 this one
    // makes a part header longer than 520 bytes.
    std::wstring deep = folder;
    for (wchar_t& ch : deep)
        if (ch == L'\\') ch = L'/';
    // Each folder name is 40 characters of 3 UTF-8 bytes, so the three with their slashes take 123
    // characters but 363 bytes. The temp folder adds a length that varies, hence the check below.
    for (int i = 0; i < 3; ++i) {
        deep += std::wstring(40, wchar_t(0x4F1A + i)) + L"/";
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    }
    deep += L"会议室屏幕记录.zip";
    const size_t closing = kDelimiter.size() + 6; // CR LF, delimiter, "--", CR LF
    ASSERT_GT(ExpectedBody({{deep, ""}}).size() - closing, 520u) << "the part header must outgrow 520 bytes";

    struct Case {
        const char* name;
        std::vector<UploadFile> files;
    };
    // 8197 bytes end 5 bytes into a third chunk of 4096. The contents "\r\n--" begin like a
    // delimiter and must still arrive unchanged.
    const Case cases[] = {
        {"one file over several chunks", {{folder + L"record.zip", PatternBytes(4096 * 2 + 5)}}},
        {"an empty file", {{folder + L"empty.zip", ""}}},
        {"two files", {{folder + L"a.zip", "abc"}, {folder + L"b.zip", "\r\n--"}}},
        {"a long UTF-8 file name", {{deep, "zip"}}},
    };
    ASSERT_TRUE(Server().Answer("/tumvale/upload", ScriptedAnswer::Body("{}")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // OnlyRequest needs the requests of earlier cases gone; the answer scripted before the
        // loop serves every case.
        ASSERT_TRUE(Server().Clear());
        CHttpClient client;
        ASSERT_EQ(1, client.SetURL(Server().HttpUrl("/tumvale/upload")));
        client.m_eHttpMethod = METHOD_MULTIPOST;
        for (const UploadFile& f : c.files) {
            ASSERT_TRUE(WriteWideFile(f.path, f.contents));
            client.AddHttpArg(f.path);
        }
        ASSERT_EQ(1, client.Connect());
        ASSERT_EQ(1, client.Request());
        EXPECT_EQ(200, client.QueryHttpResult());

        const RecordedRequest r = OnlyRequest();
        const std::string expected = ExpectedBody(c.files);
        EXPECT_TRUE(r.complete);
        // The pattern holds NUL bytes, which comparing std::string objects includes.
        EXPECT_TRUE(r.body == expected) << "received:\n" << r.body << "\nexpected:\n" << expected;
        // Keeping the received order makes the comparison below also catch a repeated or reordered
        // header. Headers outside these three are ignored.
        HeaderList own;
        for (const auto& h : r.headers)
            if (h.first == "Accept" || h.first == "Content-Type" || h.first == "Content-Length") own.push_back(h);
        EXPECT_EQ((HeaderList{{"Accept", "*/*"},
                              {"Content-Type", "multipart/form-data; boundary=--MULTI-PARTS-FORM-DATA-BOUNDARY-"},
                              {"Content-Length", std::to_string(expected.size())}}),
                  own);
    }
}

// The length must be known before anything is sent, so the missing file already stops the upload
// there. The log runs from the innermost failure outwards. The folder exists, so the error is 2
// (file not found) and not 3 (path not found).
TEST_F(HttpClientUploadTest, UploadOfAMissingFileFailsBeforeSending)
{
    ASSERT_TRUE(Server().Answer("/tumvale/upload", ScriptedAnswer::Body("{}")));
    const std::wstring path = FreshTempFolder() + L"gone.zip";
    CHttpClient client;
    ASSERT_EQ(1, client.SetURL(Server().HttpUrl("/tumvale/upload")));
    client.m_eHttpMethod = METHOD_MULTIPOST;
    client.AddHttpArg(path);
    ASSERT_EQ(1, client.Connect());
    EXPECT_EQ(0, client.Request());
    EXPECT_THAT(log->Lines(),
                testing::ElementsAre("ERROR CHttpClient::WriteMultiPartsFile call CreateFileW failed! file path is " +
                                         Narrow(path) + "%09[Err:00002]",
                                     "ERROR CHttpClient::RequestPostMulti call GetPostMulitDataLen failed!",
                                     "ERROR CHttpClient::Request() call Request get/post/postmulti failed!"));
    EXPECT_THAT(Server().Requests(), IsEmpty());
}
