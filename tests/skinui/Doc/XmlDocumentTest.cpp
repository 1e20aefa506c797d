// The skin parser: documents and the element and attribute trees they
// give, entities, comments, UTF-8 and wide input, and every parser message
// with an input that produces it.
#include <gtest/gtest.h>

#include <string>

#include "Doc/XmlDocument.h"
#include "TestSupport.h"

using namespace SkinUI;

namespace {

// name(attr="value" ...){content}[children], siblings separated by ", ".
std::wstring Dump(CXmlNode node)
{
    std::wstring out;
    // The node is passed by value, so stepping it leaves the caller's node alone. Siblings are
    // looped over and only children recurse, so the call depth follows the nesting of the
    // document.
    for (; node.IsValid(); node = node.GetSibling()) {
        if (!out.empty()) out += L", ";
        out += node.GetName();
        const int n = node.GetAttributeCount();
        for (int i = 0; i < n; ++i) {
            // The parenthesis opens before the first attribute and closes after the last, so an
            // element without attributes shows none.
            out += i == 0 ? L"(" : L" ";
            out += std::wstring(node.GetAttributeName(i)) + L"=\"" + node.GetAttributeValue(i) + L"\"";
            if (i == n - 1) out += L")";
        }
        if (*node.GetValue()) out += std::wstring(L"{") + node.GetValue() + L"}";
        // Empty text and missing children add no brackets. An element a with text t and one child
        // b gives a{t}[b].
        if (node.GetChild().IsValid()) out += L"[" + Dump(node.GetChild()) + L"]";
    }
    return out;
}

// Loads the text both as wide text and as its UTF-8 bytes.
std::wstring Parse(const std::wstring& xml, bool preserve = true)
{
    // A failed load comes back as text with a prefix that no expected tree has, so the caller's
    // comparison fails and shows the parser's message. The wide load goes first, so "utf-8 error"
    // means the wide text had already been accepted.
    CXmlDocument wide(preserve);
    if (!wide.Load(xml.c_str())) return std::wstring(L"error: ") + wide.GetLastErrorMessage();
    const std::string bytes = Utf8(xml);
    CXmlDocument utf8(preserve);
    if (!utf8.LoadFromMem(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
        return std::wstring(L"utf-8 error: ") + utf8.GetLastErrorMessage();
    const std::wstring a = Dump(wide.GetRoot()), b = Dump(utf8.GetRoot());
    // Trees that differ are both put in the result, which makes the caller's comparison fail with
    // the two side by side.
    return a == b ? a : L"wide " + a + L" but utf-8 " + b;
}

// The trees also pin what the parser forgives. Input may end inside a root's child, as in the case
// that gives a[b{text}], but one level deeper it is an error, which the message test below covers.
// Empty or blank input loads and has no root.
TEST(XmlDocument, DocumentsGiveTheirElementAndAttributeTrees)
{
    const struct {
        const wchar_t* xml;
        const wchar_t* tree;
    } cases[] = {
        {L"<a/>", L"a"},
        {L"<a />", L"a"},
        {L"<a x=\"1\"/>", L"a(x=\"1\")"},
        {L"<a x=\"1\" />", L"a(x=\"1\")"},
        {L"<a></a>", L"a"},
        {L"<a>text</a>", L"a{text}"},
        {L"<a><b/><c x=\"2\">t</c></a>", L"a[b, c(x=\"2\"){t}]"},
        {L"<a>t<b/></a>", L"a{t}[b]"},
        {L"<a/><b/>", L"a, b"},
        {L"<h1 _x:y2=\"v\" z=\"\"/>", L"h1(_x:y2=\"v\" z=\"\")"},
        {L"<a x=\"a/b>c\"/>", L"a(x=\"a/b>c\")"},
        {L"<Window size=\"400,300\"><Font name=\"\u5fae\u8f6f\u96c5\u9ed1\" size=\"12\"/></Window>",
         L"Window(size=\"400,300\")[Font(name=\"\u5fae\u8f6f\u96c5\u9ed1\" size=\"12\")]"},
        {L"<\u6309\u94ae \u6587=\"\u5b57\"/>", L"\u6309\u94ae(\u6587=\"\u5b57\")"},
        // Blanks inside tags, around "=" and in end tags.
        {L"<a\n  x = \"1\"\ty=\"2\"  >t</a >", L"a(x=\"1\" y=\"2\"){t}"},
        {L"<a><b></ b></a>", L"a[b]"},
        // Entities in values and contents; an "&" that starts none stays.
        {L"<a x=\"1 &lt;2\"/>", L"a(x=\"1 <2\")"},
        {L"<a x=\"&amp;&lt;&gt;&quot;&apos;\"/>", L"a(x=\"&<>\"'\")"},
        {L"<a x=\"&foo; &amp\" y=\"a&b\"/>", L"a(x=\"&foo; &amp\" y=\"a&b\")"},
        {L"<a>&lt;b&gt; &amp;&amp;</a>", L"a{<b> &&}"},
        {L"<a x=\"&amp;lt;\"/>", L"a(x=\"&lt;\")"},
        // Comments and declarations are skipped.
        {L"<!-- c --><a/>", L"a"},
        {L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>", L"a"},
        {L"<a><!-- x --><b/><?pi?></a>", L"a[b]"},
        // Blanks after the root; the root's end tag missing; an end tag at
        // the top level ends the document.
        {L"<a/>  \r\n\t ", L"a"},
        {L"<a><b/><c/>", L"a[b, c]"},
        {L"<a>text", L"a{text}"},
        {L"<a><b>text", L"a[b{text}]"},
        {L"<a/></z> not read <", L"a"},
        {L"", L""},
        {L"  ", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.tree), Parse(c.xml)) << Narrow(c.xml);
}

TEST(XmlDocument, BlanksFollowingABlankAreDroppedUnlessWhitespaceIsPreserved)
{
    const wchar_t* xml = L"<a x=\"1 \t\n 2\">t  \n u</a>";
    // Both runs of blanks begin with a space. Without preserving, that first blank stays and the
    // rest of its run goes, so the four blanks between 1 and 2 become one.
    EXPECT_EQ(L"a(x=\"1 \t\n 2\"){t  \n u}", Parse(xml, true));
    EXPECT_EQ(L"a(x=\"1 2\"){t u}", Parse(xml, false));
}

TEST(XmlDocument, ParserMessagesNameWhereParsingStopped)
{
    const struct {
        const wchar_t* xml;
        const wchar_t* message;
        // The input left over from the point where parsing stopped; empty when the input ran out.
        // For an end tag it starts at the first character that differs: closing a with "ab"
        // matches the a and leaves "b>".
        const wchar_t* location;
    } cases[] = {
        {L"text", L"Expected start tag", L"text"},
        {L"<a/>junk", L"Expected start tag", L"junk"},
        {L"<a>x<b/>y</a>", L"Expected start tag", L"y</a>"},
        {L"<a><b><c/>", L"Expected start tag", L""},
        {L"<abc", L"Error parsing element name", L""},
        {L"<", L"Error parsing element name", L""},
        {L"<a x=\"1\"", L"Expected start-tag closing", L""},
        {L"<a x=\"1\"/", L"Expected start-tag closing", L"/"},
        {L"<a/ >", L"Expected start-tag closing", L"/ >"},
        {L"<a><b><c>text", L"Expected end-tag start", L""},
        {L"<a><b></a>", L"Unmatched closing tag", L"a>"},
        {L"<a></b>", L"Unmatched closing tag", L"b>"},
        {L"<a></ab>", L"Unmatched closing tag", L"b>"},
        {L"<a></a", L"Unmatched closing tag", L""},
        {L"<a x/>", L"Error while parsing attributes", L"/>"},
        {L"<a x>", L"Error while parsing attributes", L">"},
        {L"<a x", L"Error while parsing attributes", L""},
        {L"<a x='1'/>", L"Expected attribute value", L"'1'/>"},
        {L"<a x = ", L"Expected attribute value", L""},
        {L"<a x=1/>", L"Expected attribute value", L"1/>"},
        {L"<a x=\"1", L"Error while parsing attribute string", L""},
        {L"<a x=\"1&amp;", L"Error while parsing attribute string", L""},
        // Unterminated comments and declarations end the parse too.
        {L"<!-- never closed", L"Expected start-tag closing", L"!-- never closed"},
        {L"<?xml version=\"1.0\"", L"Expected start-tag closing", L"?xml version=\"1.0\""},
        {L"<a><!-- open -", L"Expected start-tag closing", L"!-- open -"},
    };
    for (const auto& c : cases) {
        // A new document for each case, so a message or location cannot be left over from the case
        // before.
        CXmlDocument doc;
        EXPECT_FALSE(doc.Load(c.xml)) << Narrow(c.xml);
        EXPECT_EQ(std::wstring(c.message), doc.GetLastErrorMessage()) << Narrow(c.xml);
        EXPECT_EQ(std::wstring(c.location), doc.GetLastErrorLocation()) << Narrow(c.xml);
        // A failed load shows no partial tree, even where whole elements were read before the
        // error, as with the one ahead of "junk".
        EXPECT_FALSE(doc.GetRoot().IsValid()) << Narrow(c.xml);
    }
}

TEST(XmlDocument, ErrorLocationKeepsAtMost49Characters)
{
    CXmlDocument doc;
    // The 100 characters after the root are where parsing stops, so the location has more text to
    // hold than its limit and must be cut to the first 49.
    const std::wstring tail(100, L'x');
    EXPECT_FALSE(doc.Load((L"<a/>" + tail).c_str()));
    EXPECT_EQ(std::wstring(49, L'x'), doc.GetLastErrorLocation());
}

// One document is used throughout, because the test is about what a load leaves behind for the
// next one.
TEST(XmlDocument, ReloadingReplacesTheDocumentAndClearsTheMessage)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(L"<a><b/></a>"));
    // The failed load must also drop the tree of the good load before it, or a caller could go on
    // using the old document.
    EXPECT_FALSE(doc.Load(L"<c"));
    EXPECT_FALSE(doc.GetRoot().IsValid());
    EXPECT_EQ(std::wstring(L"Error parsing element name"), doc.GetLastErrorMessage());
    ASSERT_TRUE(doc.Load(L"<d x=\"1\"/>"));
    EXPECT_EQ(L"d(x=\"1\")", Dump(doc.GetRoot()));
    EXPECT_EQ(std::wstring(), doc.GetLastErrorMessage());
    doc.Release();
    EXPECT_FALSE(doc.GetRoot().IsValid());
}

TEST(XmlDocument, Utf8WithOrWithoutByteOrderMarkAndWideTextAgree)
{
    const std::wstring xml = L"<Window text=\"\u65e0\u7ebf\u6295\u5c4f \U0001F600\">\u00e9</Window>";
    const std::string bytes = Utf8(xml);
    const std::string withBom = "\xEF\xBB\xBF" + bytes;
    const std::wstring expected = L"Window(text=\"\u65e0\u7ebf\u6295\u5c4f \U0001F600\"){\u00e9}";
    // The byte order mark has to be skipped, since text ahead of the first tag is an error. The
    // characters cover two, three and four byte sequences; the last is a surrogate pair where
    // wchar_t has 16 bits.
    for (const std::string& b : {bytes, withBom}) {
        CXmlDocument doc;
        ASSERT_TRUE(doc.LoadFromMem(reinterpret_cast<const unsigned char*>(b.data()), b.size(), 12345));
        EXPECT_EQ(expected, Dump(doc.GetRoot()));
    }
    CXmlDocument wide;
    ASSERT_TRUE(wide.Load(xml.c_str()));
    EXPECT_EQ(expected, Dump(wide.GetRoot()));
    // Bytes that are not UTF-8 become replacement characters.
    const std::string bad = "<a x=\"\xFF\"/>";
    CXmlDocument doc;
    // The byte FF occurs nowhere in UTF-8. The load still succeeds, and that one byte gives one
    // U+FFFD.
    ASSERT_TRUE(doc.LoadFromMem(reinterpret_cast<const unsigned char*>(bad.data()), bad.size()));
    EXPECT_EQ(L"a(x=\"\uFFFD\")", Dump(doc.GetRoot()));
}

TEST(XmlDocument, AttributeLookupByNameIsExactAndFirstMatchWins)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(L"<a x=\"1\" X=\"2\" x=\"3\" empty=\"\"/>"));
    CXmlNode a = doc.GetRoot();
    EXPECT_EQ(std::wstring(L"1"), a.GetAttributeValue(L"x"));
    EXPECT_EQ(std::wstring(L"2"), a.GetAttributeValue(L"X"));
    // On a valid node an absent attribute reads as an empty string, the same as one written empty.
    // HasAttribute is what tells the two apart.
    EXPECT_EQ(std::wstring(L""), a.GetAttributeValue(L"y"));
    EXPECT_TRUE(a.HasAttribute(L"empty"));
    EXPECT_FALSE(a.HasAttribute(L"y"));
    // Four attributes are written, so 4 is the first index past the end even with the repeated x
    // counted. Access by index answers null there, unlike the lookup by name.
    EXPECT_EQ(nullptr, a.GetAttributeName(4));
    EXPECT_EQ(nullptr, a.GetAttributeValue(-1));
}

// Of the 70 attributes a0 to a69, the node shows a0 to a63. The other six are left out without
// failing the load.
TEST(XmlDocument, AnElementShowsAtMost64Attributes)
{
    std::wstring xml = L"<a";
    for (int i = 0; i < 70; ++i) xml += L" a" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    xml += L"><b/></a>";
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(xml.c_str()));
    CXmlNode a = doc.GetRoot();
    EXPECT_EQ(64, a.GetAttributeCount());
    EXPECT_EQ(std::wstring(L"63"), a.GetAttributeValue(L"a63"));
    EXPECT_FALSE(a.HasAttribute(L"a64"));
    // The child is still found, so the parser reads past the surplus attributes to the end of the
    // tag instead of stopping at the limit.
    EXPECT_EQ(std::wstring(L"b"), a.GetChild().GetName());
}

TEST(XmlDocument, CopyingAValueNeverWritesPastTheCallersBuffer)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(L"<a x=\"abcdef\"/>"));
    CXmlNode a = doc.GetRoot();
    const struct {
        // Size of the buffer in characters, the terminating zero included: 4 leaves room for
        // "abc", and 7 is the least that holds all of "abcdef".
        size_t max;
        const wchar_t* copied;
    } cases[] = {{1, L""}, {2, L"a"}, {4, L"abc"}, {6, L"abcde"}, {7, L"abcdef"}, {500, L"abcdef"}};
    for (const auto& c : cases) {
        // Four characters more than the call is told about, all filled with #, so that a write
        // past the limit shows up in the last check of the loop.
        std::wstring buffer(c.max + 4, L'#');
        // A value that is cut short still counts as success; the result tells only whether the
        // attribute exists.
        EXPECT_TRUE(a.GetAttributeValue(L"x", &buffer[0], c.max)) << c.max;
        EXPECT_EQ(std::wstring(c.copied), buffer.c_str()) << c.max;
        EXPECT_EQ(std::wstring(4, L'#'), buffer.substr(c.max)) << c.max << ": written past the buffer";
    }
    wchar_t untouched[4] = {L'#', L'#', L'#', L'#'};
    // With size 0 there is no room even for the terminator, so nothing is written, yet the
    // attribute is reported as found.
    EXPECT_TRUE(a.GetAttributeValue(L"x", untouched, 0));
    EXPECT_EQ(L'#', untouched[0]);
    // An absent attribute leaves the buffer as it was, so a caller must look at the result before
    // reading it.
    EXPECT_FALSE(a.GetAttributeValue(L"y", untouched, 4));
    EXPECT_EQ(L'#', untouched[0]);
}

TEST(XmlDocument, InvalidNodesAnswerNothing)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(L"<a/>"));
    // The root has no children, so this is an invalid node as a caller meets it at the end of a
    // walk. Stepping on from it gives invalid nodes again.
    CXmlNode none = doc.GetRoot().GetChild();
    wchar_t buffer[8] = {L'#'};
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.GetSibling().IsValid());
    EXPECT_FALSE(none.GetChild().IsValid());
    EXPECT_EQ(nullptr, none.GetName());
    EXPECT_EQ(0, none.GetAttributeCount());
    EXPECT_EQ(nullptr, none.GetAttributeName(0));
    EXPECT_EQ(nullptr, none.GetAttributeValue(0));
    // Null here, whereas a valid node answers an empty string for a name it lacks. Code that may
    // hold an invalid node must check before using the value as text.
    EXPECT_EQ(nullptr, none.GetAttributeValue(L"x"));
    EXPECT_FALSE(none.GetAttributeValue(L"x", buffer, 8));
    EXPECT_FALSE(none.HasAttribute(L"x"));
    EXPECT_EQ(L'#', buffer[0]);
}

TEST(XmlDocument, DeepAndWideDocumentsParse)
{
    const int depth = 200000;
    std::wstring deep;
    for (int i = 0; i < depth; ++i) deep += L"<a>";
    // Copied before the end tags are added, so it holds 200000 start tags and nothing else.
    const std::wstring unclosed = deep;
    for (int i = 0; i < depth; ++i) deep += L"</a>";
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(deep.c_str()));
    int levels = 0;
    // Walked with a loop, since Dump would recurse once per level and could exhaust the stack at
    // this depth.
    for (CXmlNode n = doc.GetRoot(); n.IsValid(); n = n.GetChild()) ++levels;
    EXPECT_EQ(depth, levels);
    // The error comes only at the end of the input, so the parser has to give up a full-depth
    // tree, not just a few nodes.
    EXPECT_FALSE(doc.Load(unclosed.c_str()));
    EXPECT_EQ(std::wstring(L"Expected end-tag start"), doc.GetLastErrorMessage());

    std::wstring wide = L"<list>";
    for (int i = 0; i < 5000; ++i) wide += L"<item n=\"" + std::to_wstring(i) + L"\"/>";
    wide += L"</list>";
    ASSERT_TRUE(doc.Load(wide.c_str()));
    int items = 0;
    // The counter steps together with the node, so inside the body it is the index of the item.
    // Comparing it with n checks the order, and the count after the loop catches items lost at the
    // end.
    for (CXmlNode n = doc.GetRoot().GetChild(); n.IsValid(); n = n.GetSibling(), ++items)
        ASSERT_EQ(std::to_wstring(items), n.GetAttributeValue(L"n"));
    EXPECT_EQ(5000, items);
}

} // namespace
