// Prints what the pairing QR code costs, in two parts timed apart, each
// beside a reference doing the same work, round by round in turn:
//   - the symbol and its bitmap in memory (QRGenerator::MakeBitmap) beside
//     libqrencode's encoding of the same text scaled by a plain loop into
//     the same bytes (checked equal before timing);
//   - the whole Generate (symbol, bitmap, file and log line) beside
//     MakeBitmap and one plain fwrite of its bytes to a file of the same
//     folder: the difference is the writing in parts and the log line
//     (both files are checked to hold the bitmap).
//   QRBench [rounds] [codes per round]   (defaults 9 and 100)
#include "BenchStats.h"
#include "LogWriter.h"
#include "QRGenerator.h"

#include <qrencode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace {
using Clock = std::chrono::steady_clock;

double MillisecondsPerCode(Clock::time_point since, int codes)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count() / codes;
}

// The bitmap file the pairing page shows, made the plain way: libqrencode's
// symbol, 4 x 4 black or white pixels a module, headers by hand.
bool PlainBitmap(const std::string& text, std::string& bitmap)
{
    QRcode* symbol = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_H, QR_MODE_8, 1);
    if (!symbol) return false;
    const int side = symbol->width * 4;
    const int rowBytes = side * 3;
    bitmap.assign(size_t(54 + rowBytes * side), char(255));
    unsigned char* b = reinterpret_cast<unsigned char*>(&bitmap[0]);
    auto put32 = [](unsigned char* at, long value) {
        for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(static_cast<unsigned long>(value) >> (8 * i));
    };
    memset(b, 0, 54);
    b[0] = 'B';
    b[1] = 'M';
    put32(b + 2, long(bitmap.size()));
    put32(b + 10, 54);
    put32(b + 14, 40);
    put32(b + 18, side);
    put32(b + 22, -side);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (symbol->data[(y / 4) * symbol->width + x / 4] & 1) memset(b + 54 + y * rowBytes + x * 3, 0, 3);
    QRcode_free(symbol);
    return true;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const int codes = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    // As the pairing step builds it: the service's text and the main box.
    const std::string text = "https://cloud.pondra.example/pair/q/8f3a77c10d2e4b9a?boxip=192.168.100.254";
    std::error_code ec;
    std::filesystem::create_directories(GetLogger()->LogFolder(), ec);
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec) / "pondra-qrbench";
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path plainFile = folder / "plain.bmp";

    QRGenerator generator;
    generator.SetPath(folder.string() + char(std::filesystem::path::preferred_separator));
    generator.SetText(text);

    // Each side once, its bytes checked, before any timing.
    std::string made, plain;
    if (!generator.MakeBitmap(made) || !PlainBitmap(text, plain)) {
        fprintf(stderr, "QRBench: the text does not encode\n");
        return 1;
    }
    if (made != plain) {
        fprintf(stderr, "QRBench: MakeBitmap's %u bytes differ from the plain bitmap's %u\n", unsigned(made.size()),
                unsigned(plain.size()));
        return 1;
    }

    BenchStats makeMs, plainMs, generateMs, writeMs;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        for (int i = 0; i < codes; ++i)
            if (!generator.MakeBitmap(made)) return fprintf(stderr, "QRBench: MakeBitmap failed\n"), 1;
        makeMs.Add(MillisecondsPerCode(start, codes));

        start = Clock::now();
        for (int i = 0; i < codes; ++i)
            if (!PlainBitmap(text, plain)) return fprintf(stderr, "QRBench: encoding failed\n"), 1;
        plainMs.Add(MillisecondsPerCode(start, codes));

        start = Clock::now();
        for (int i = 0; i < codes; ++i)
            if (!generator.Generate("generated.bmp")) return fprintf(stderr, "QRBench: Generate failed\n"), 1;
        generateMs.Add(MillisecondsPerCode(start, codes));

        start = Clock::now();
        for (int i = 0; i < codes; ++i) {
            if (!generator.MakeBitmap(made)) return fprintf(stderr, "QRBench: MakeBitmap failed\n"), 1;
            FILE* file = fopen(plainFile.string().c_str(), "wb");
            const bool written = file && fwrite(made.data(), 1, made.size(), file) == made.size();
            if (!file || fclose(file) != 0 || !written) return fprintf(stderr, "QRBench: fwrite failed\n"), 1;
        }
        writeMs.Add(MillisecondsPerCode(start, codes));

        if (made != plain || ReadAll(folder / "generated.bmp") != made || ReadAll(plainFile) != made) {
            fprintf(stderr, "QRBench: round %d: a side's bitmap or file is not the code's\n", round);
            return 1;
        }
    }
    std::filesystem::remove_all(folder, ec);

    const double tickMs = BenchStats::SteadyClockTick() * 1000.0 / codes;
    printf("pairing text of %u bytes, bitmap of %u bytes; %d rounds of %d codes a side, in turns (ms per code):\n",
           unsigned(text.size()), unsigned(made.size()), rounds, codes);
    makeMs.Print("symbol and bitmap (MakeBitmap)", "ms");
    plainMs.Print("libqrencode and a plain scaling loop (ref)", "ms");
    BenchStats::PrintRatio("MakeBitmap / plain", makeMs, plainMs, tickMs);
    generateMs.Print("Generate: symbol, bitmap, file and log", "ms");
    writeMs.Print("MakeBitmap and one fwrite, no log (ref)", "ms");
    BenchStats::PrintRatio("Generate / MakeBitmap and fwrite", generateMs, writeMs, tickMs);
    return 0;
}
