// The JSON readers: each case with its result and the log line it leaves.
#include "HttpMgr.h"
#include "LogLines.h"

#include <gmock/gmock.h>

#include <memory>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Selects the getter under test; Text and WideText reach two overloads of GetJsonItemString, told
// apart by the output's type.
enum class Reader { Number, Text, WideText, Item };

// One row of the getter table. A row fills in the expected value of its own reader only; the other
// value fields are placeholders that are not compared, and none is compared when `ok` is 0.
struct JsonCase {
    const char* name;
    const char* json;
    Reader reader;
    const char* member;
    int ok;
    int32_t number;      // Reader::Number
    std::string text;    // Reader::Text (bytes)
    std::wstring wide;   // Reader::WideText
    const char* logLine; // nullptr: nothing logged
};

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

} // namespace

// Every row parses its own tree, calls one getter on it, then checks the result, the value and the
// exact log. A value of the wrong type is refused, not converted: "200" in quotes is no number and
// 4 is no text.
TEST(HttpJsonTest, TypedReadersAcceptOnlyTheTypeAskedFor)
{
    // Fractions are cut towards zero: 200.9 gives 200, where rounding would give 201, and -7.5
    // gives -7, where rounding down would give -8. Member names match in either letter case and
    // the first match wins, so asking for "port" in {"Port":1,"port":2} gives 1.
    const JsonCase cases[] = {
        {"number", "{\"status\":200}", Reader::Number, "status", 1, 200, "", L"", nullptr},
        {"number given as text", "{\"status\":\"200\"}", Reader::Number, "status", 0, 0, "", L"",
         "ERROR [CHttpMgr::GetJsonItemNumber] found pJsonItem type is not int!"},
        {"number with a fraction", "{\"status\":200.9}", Reader::Number, "status", 1, 200, "", L"", nullptr},
        {"negative fraction", "{\"port\":-7.5}", Reader::Number, "port", 1, -7, "", L"", nullptr},
        {"member name in other letter case", "{\"Status\":200}", Reader::Number, "STATUS", 1, 200, "", L"", nullptr},
        {"first of two names that differ in case", "{\"Port\":1,\"port\":2}", Reader::Number, "port", 1, 1, "", L"",
         nullptr},
        {"missing member", "{\"result\":{}}", Reader::Number, "status", 0, 0, "", L"",
         "ERROR [CHttpMgr::GetJsonItemNumber] call cJSON_GetObjectItem for item[status] failed!"},
        {"null is not a number", "{\"status\":null}", Reader::Number, "status", 0, 0, "", L"",
         "ERROR [CHttpMgr::GetJsonItemNumber] found pJsonItem type is not int!"},
        {"text", "{\"lan_ip\":\"192.168.1.20\"}", Reader::Text, "lan_ip", 1, 0, "192.168.1.20", L"", nullptr},
        {"number read as a text", "{\"box_status\":4}", Reader::Text, "box_status", 0, 0, "", L"",
         "ERROR [CHttpMgr::GetJsonItemString] found pJsonItem type is not string!"},
        {"text as UTF-8 bytes", u8"{\"room_name\":\"一号会议室\"}", Reader::Text, "room_name", 1, 0, u8"一号会议室", L"",
         nullptr},
        {"empty text", "{\"remark\":\"\"}", Reader::WideText, "remark", 1, 0, "", L"", nullptr},
        {"Chinese update notes", u8"{\"remark\":\"修复投屏卡顿\\n新增英文界面\"}", Reader::WideText, "remark", 1, 0, "",
         L"修复投屏卡顿\n新增英文界面", nullptr},
        {"escaped UTF-16 in JSON", "{\"remark\":\"\\u4e2d\\u6587\"}", Reader::WideText, "remark", 1, 0, "", L"中文",
         nullptr},
        {"missing text", "{}", Reader::WideText, "remark", 0, 0, "", L"",
         "ERROR [CHttpMgr::GetJsonItemString] call cJSON_GetObjectItem for item[remark] failed!"},
        {"object item", "{\"result\":{\"url\":\"x\"}}", Reader::Item, "RESULT", 1, 0, "", L"", nullptr},
        {"missing object item", "{\"status\":200}", Reader::Item, "result", 0, 0, "", L"",
         "ERROR CHttpMgr::GetObjectItem call cJSON_GetObjectItem for item[result] failed!"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        cJSON* root = nullptr;
        // `root` must start as null, because InitJsonData frees a tree it finds there before it
        // parses.
        ASSERT_EQ(1, CHttpMgr::InitJsonData(&root, c.json));
        JsonPtr owner(root, cJSON_Delete);
        // Started after the parsing, so that the lines compared below come from the getter alone.
        LogWatch log;
        // Start values that no row expects: a getter that returns 1 without writing its output
        // fails the comparison. The "empty text" row relies on this, since "unchanged" has to
        // become "".
        int32_t number = -12345;
        std::string text = "unchanged";
        std::wstring wide = L"unchanged";
        int ok = 0;
        switch (c.reader) {
        case Reader::Number: ok = CHttpMgr::GetJsonItemNumber(root, c.member, &number); break;
        case Reader::Text: ok = CHttpMgr::GetJsonItemString(root, c.member, &text); break;
        case Reader::WideText: ok = CHttpMgr::GetJsonItemString(root, c.member, &wide); break;
        // This reader returns a pointer, reduced here to the 1 or 0 that the others return.
        case Reader::Item: ok = CHttpMgr::GetObjectItem(root, c.member) != nullptr; break;
        }
        EXPECT_EQ(c.ok, ok);
        // After a refusal the output is left unchecked, so these tests promise nothing about what
        // it then holds.
        if (c.ok && c.reader == Reader::Number) {
            EXPECT_EQ(c.number, number);
        }
        if (c.ok && c.reader == Reader::Text) {
            EXPECT_EQ(c.text, text);
        }
        if (c.ok && c.reader == Reader::WideText) {
            EXPECT_EQ(c.wide, wide);
        }
        // The whole list is compared: a success must log nothing and a refusal exactly one line.
        if (c.logLine)
            EXPECT_THAT(log.Lines(), ElementsAre(c.logLine));
        else
            EXPECT_THAT(log.Lines(), IsEmpty());
    }
}

// Each case starts with an old tree in `root`, as when one variable serves several answers.
// Success must replace the tree and failure must leave null, so that no caller reads stale members
// or frees the old tree twice.
TEST(HttpJsonTest, ParsingRefusesEmptyAndInvalidAnswersAndLeavesNoTree)
{
    const struct {
        const char* name;
        std::string json;
        int ok;
        const char* logLine;
    } cases[] = {
        {"object", "{\"status\":200}", 1, nullptr},
        {"empty answer", "", 0, "ERROR CHttpMgr::InitJsonData found input jsonStr len is 0!"},
        {"lone opening brace", "{", 0, "ERROR CHttpMgr::InitJsonData call cJSON_Parase for str[{] failed!"},
        {"HTML error page", "<html>502</html>", 0,
         "ERROR CHttpMgr::InitJsonData call cJSON_Parase for str[<html>502</html>] failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A tree left from an earlier answer is freed first.
        cJSON* root = cJSON_Parse("{\"old\":1}");
        LogWatch log;
        EXPECT_EQ(c.ok, CHttpMgr::InitJsonData(&root, c.json));
        // The pointer has to agree with the result: after a refusal a non-null `root` would point
        // to the freed tree.
        EXPECT_EQ(c.ok == 1, root != nullptr);
        if (root) {
            // Shows that the tree is the newly parsed one and not the old one kept.
            EXPECT_EQ(nullptr, cJSON_GetObjectItem(root, "old"));
        }
        // cJSON_Delete accepts null, so the refused cases need no branch of their own.
        cJSON_Delete(root);
        if (c.logLine)
            EXPECT_THAT(log.Lines(), ElementsAre(c.logLine));
        else
            EXPECT_THAT(log.Lines(), IsEmpty());
    }
}

// Each call passes one null among otherwise usable arguments, so each refusal has a single cause:
// the tree, the output, the member name, then the tree again. The expected log lines follow the
// order of the calls.
TEST(HttpJsonTest, NullArgumentsAreRefused)
{
    cJSON* root = nullptr;
    ASSERT_EQ(1, CHttpMgr::InitJsonData(&root, "{\"status\":200}"));
    JsonPtr owner(root, cJSON_Delete);
    LogWatch log;
    int32_t number = 0;
    std::string text;
    EXPECT_EQ(0, CHttpMgr::GetJsonItemNumber(nullptr, "status", &number));
    EXPECT_EQ(0, CHttpMgr::GetJsonItemNumber(root, "status", nullptr));
    EXPECT_EQ(0, CHttpMgr::GetJsonItemString(root, nullptr, &text));
    EXPECT_EQ(nullptr, CHttpMgr::GetObjectItem(nullptr, "status"));
    EXPECT_THAT(log.Lines(), ElementsAre("ERROR [CHttpMgr::GetJsonItemNumber] found input param is not right!",
                                         "ERROR [CHttpMgr::GetJsonItemNumber] found input param is not right!",
                                         "ERROR [CHttpMgr::GetJsonItemString] found input param is not right!",
                                         "ERROR CHttpMgr::GetObjectItem found input param is not right!"));
}
