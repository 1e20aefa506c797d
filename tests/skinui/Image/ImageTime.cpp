// The image fuzz target's body (ImageFuzz.cpp, linked in) run once on each
// file named, timed: built without sanitizers or coverage by
// scripts/image-times.sh, it gives the release build's time for an input
// the fuzz target takes seconds over. Prints each file's wall and
// processor time (the second is the steadier on a busy machine) and the
// process's peak resident memory after it.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProcessMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

double CpuMs()
{
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail()) {
            fprintf(stderr, "%s: cannot read\n", argv[i]);
            status = 1;
            continue;
        }
        const double cpu = CpuMs();
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        printf("%10.2f ms wall %10.2f ms cpu  peak %6ld MiB  %s\n", ms, CpuMs() - cpu, PeakKiB() / 1024, argv[i]);
    }
    return status;
}
