// Prints the skin parser's cost on a large generated skin, each part timed
// directly and in turns round by round: the load of text already decoded
// (CXmlDocument::Load, which copies the text into the document and parses
// the copy), that copy alone (the same steps: the old copy freed, the
// length, a new buffer, wmemcpy), the whole load from UTF-8 bytes
// (LoadFromMem: decode and parse), and the plain UTF-8 decode of the same
// bytes into a new buffer (LoadFromMem's first step). Every round checks the
// document's rows. No program parses this dialect the same way, so there is
// no reference and no ratio: the copy and the decode are the loads' own
// first steps, printed so the parse shows apart from them. Throughput is
// MB/s of the UTF-8 input.
// Build it optimised and without sanitizers for meaningful figures:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPONDRA_SANITIZE=OFF
//   cmake --build build/bench --target XmlParseBench && build/bench/bin/XmlParseBench
#include "BenchStats.h"

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

#include "CodePage.h"
#include "Doc/XmlDocument.h"

namespace {

using Clock = std::chrono::steady_clock;

// A skin of list rows with attributes, entities, comments, Chinese text and
// indentation, repeated to about `bytes` bytes.
std::string GenerateSkin(size_t bytes)
{
    std::string skin = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"800,600\" "
                       "caption=\"0,0,0,32\">\n  <Font id=\"0\" name=\"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\" "
                       "size=\"12\"/>\n  <List name=\"rooms\">\n";
    char row[512];
    for (int i = 0; skin.size() < bytes; ++i) {
        std::snprintf(row, sizeof row,
                      "    <!-- row %d -->\n"
                      "    <ListContainerElement name=\"row%d\" height=\"32\" bkcolor=\"#FFF0F0F0\">\n"
                      "      <Label text=\"\xE4\xBC\x9A\xE8\xAE\xAE\xE5\xAE\xA4 %d &amp; &lt;%d&gt;\" "
                      "textcolor=\"#FF333333\" padding=\"8,0,8,0\" />\n"
                      "      <Button name=\"cast%d\" normalimage=\"file='res/btn.png' source='0,0,80,30'\" "
                      "text=\"Cast\"/>\n"
                      "    </ListContainerElement>\n",
                      i, i, i, i, i);
        skin += row;
    }
    skin += "  </List>\n</Window>\n";
    return skin;
}

const int kRounds = 7;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int Rows(SkinUI::CXmlDocument& doc)
{
    int rows = 0;
    for (SkinUI::CXmlNode n = doc.GetRoot().GetChild().GetSibling().GetChild(); n.IsValid(); n = n.GetSibling())
        ++rows;
    return rows;
}

} // namespace

int main()
{
    const std::string skin = GenerateSkin(32u << 20);
    const auto* data = reinterpret_cast<const unsigned char*>(skin.data());
    const double mb = skin.size() / 1e6;
    std::unique_ptr<wchar_t[]> decoded(new wchar_t[skin.size() + 1]);
    const int length = CodePageToWide(CodePage::Utf8, false, skin.data() + 3, static_cast<int>(skin.size() - 3),
                                      decoded.get(), static_cast<int>(skin.size() + 1));
    if (length <= 0) return 1;
    decoded[size_t(length)] = L'\0';

    BenchStats decode, copy, parse, load;
    SkinUI::CXmlDocument doc;
    int rows = -1;
    std::unique_ptr<wchar_t[]> copied;
    for (int round = 0; round < kRounds; ++round) {
        // Into a new buffer each time, as a load decodes: on this machine the
        // first touch of fresh pages costs more than the decoding itself.
        auto start = Clock::now();
        {
            std::unique_ptr<wchar_t[]> wide(new wchar_t[skin.size() + 1]);
            if (CodePageToWide(CodePage::Utf8, false, skin.data() + 3, static_cast<int>(skin.size() - 3), wide.get(),
                               static_cast<int>(skin.size() + 1)) != length)
                return 1;
        }
        decode.Add(mb / Seconds(start));
        start = Clock::now();
        {
            copied.reset(); // Load frees the document's earlier text first
            const size_t n = std::wcslen(decoded.get());
            copied.reset(new wchar_t[n + 1]);
            std::wmemcpy(copied.get(), decoded.get(), n + 1);
        }
        copy.Add(mb / Seconds(start));
        if (std::wmemcmp(copied.get(), decoded.get(), size_t(length) + 1) != 0) return 1;
        start = Clock::now();
        if (!doc.Load(decoded.get())) return 1;
        parse.Add(mb / Seconds(start));
        if (rows < 0) rows = Rows(doc);
        if (rows <= 0 || Rows(doc) != rows) return 1;
        start = Clock::now();
        if (!doc.LoadFromMem(data, skin.size())) return 1;
        load.Add(mb / Seconds(start));
        if (Rows(doc) != rows) return 1;
    }

    std::printf("skin: %.1f MB of UTF-8, %d list rows, %d rounds in turns (MB/s of the UTF-8 input; no reference):\n",
                mb, rows, kRounds);
    parse.Print("Load: copy and parse of decoded text", "MB/s", "%.1f");
    copy.Print("  of which: the copy alone, as Load makes it", "MB/s", "%.1f");
    load.Print("LoadFromMem: decode and parse", "MB/s", "%.1f");
    decode.Print("  of which: the UTF-8 decode alone", "MB/s", "%.1f");
    return 0;
}
