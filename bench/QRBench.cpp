// Prints the time to encode a typical pairing text and write its QR bitmap
// (QRGenerator::Generate), beside the time of libqrencode's encoding of the
// same text alone, measured in the same run.
#include "QRGenerator.h"

#include <qrencode.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
using Clock = std::chrono::steady_clock;

double MillisecondsPerRun(Clock::time_point since, int runs)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count() / runs;
}
} // namespace

int main()
{
    // As the pairing step builds it: the service's text and the main box.
    const std::string text = "https://cloud.pondra.example/pair/q/8f3a77c10d2e4b9a?boxip=192.168.100.254";
    const int runs = 300;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec) / "pondra-qrbench";
    std::filesystem::create_directories(folder, ec);

    int width = 0;
    auto start = Clock::now();
    for (int i = 0; i < runs; ++i) {
        QRcode* symbol = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_H, QR_MODE_8, 1);
        if (!symbol) {
            fprintf(stderr, "QRcode_encodeString failed\n");
            return 1;
        }
        width = symbol->width;
        QRcode_free(symbol);
    }
    const double encodeMs = MillisecondsPerRun(start, runs);

    QRGenerator generator;
    generator.SetPath(folder.string() + char(std::filesystem::path::preferred_separator));
    generator.SetText(text);
    start = Clock::now();
    for (int i = 0; i < runs; ++i) {
        if (!generator.Generate(std::to_string(i % 10))) {
            fprintf(stderr, "Generate failed\n");
            return 1;
        }
    }
    const double generateMs = MillisecondsPerRun(start, runs);
    const auto bytes = std::filesystem::file_size(folder / "0", ec);
    std::filesystem::remove_all(folder, ec);

    printf("pairing text of %u bytes, %d modules, bitmap of %u bytes; %d runs each\n", unsigned(text.size()), width,
           unsigned(bytes), runs);
    printf("libqrencode encoding alone: %8.3f ms per code\n", encodeMs);
    printf("encode and write the bitmap: %8.3f ms per code (%.1fx)\n", generateMs, generateMs / encodeMs);
    return 0;
}
