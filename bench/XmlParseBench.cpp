// Prints the skin parser's throughput (MB/s of UTF-8 input) on a large
// generated skin, beside a plain UTF-8 decode of the same bytes (the first
// step of every load) in the same run: the difference is the parse itself.
// Build it optimised and without sanitizers for meaningful figures:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPONDRA_SANITIZE=OFF
//   cmake --build build/bench --target XmlParseBench && build/bench/bin/XmlParseBench
#include <chrono>
#include <cstdio>
#include <functional>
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

// The best of a few runs, in MB/s.
double Throughput(size_t bytes, const std::function<bool()>& run)
{
    double best = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        if (!run()) return -1;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double rate = bytes / 1e6 / seconds;
        if (rate > best) best = rate;
    }
    return best;
}

} // namespace

int main()
{
    const std::string skin = GenerateSkin(32u << 20);
    const auto* data = reinterpret_cast<const unsigned char*>(skin.data());
    // Into a new buffer each time, as a load decodes: on this machine the
    // first touch of fresh pages costs more than the decoding itself.
    const double decode = Throughput(skin.size(), [&] {
        std::unique_ptr<wchar_t[]> wide(new wchar_t[skin.size() + 1]);
        return CodePageToWide(CodePage::Utf8, false, skin.data() + 3, static_cast<int>(skin.size() - 3), wide.get(),
                              static_cast<int>(skin.size() + 1)) > 0;
    });
    SkinUI::CXmlDocument doc;
    const double parse = Throughput(skin.size(), [&] { return doc.LoadFromMem(data, skin.size()); });
    int rows = 0;
    for (SkinUI::CXmlNode n = doc.GetRoot().GetChild().GetSibling().GetChild(); n.IsValid(); n = n.GetSibling()) ++rows;

    std::printf("skin: %.1f MB of UTF-8, %d list rows\n", skin.size() / 1e6, rows);
    std::printf("%-34s %10.1f MB/s\n", "UTF-8 decode only", decode);
    std::printf("%-34s %10.1f MB/s\n", "CXmlDocument::LoadFromMem", parse);
    if (decode > 0 && parse > 0)
        std::printf("%-34s %10.1f MB/s\n", "parse alone (load less decode)", 1 / (1 / parse - 1 / decode));
    return parse > 0 && rows > 0 ? 0 : 1;
}
