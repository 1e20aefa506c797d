/* A libFuzzer target for the fuzz step's own test (run-check-fuzz.sh):
 *   - it accepts every input, but for one longer than 1080 bytes whose
 *     byte 1080 is 'X', on which it crashes (a regression that only runs
 *     when it is read whole);
 *   - with PONDRA_PROBE_MODE=exit-first it ends the process with code 0 on
 *     its first input, past libFuzzer's exit handler, as code under test
 *     that calls _exit (or a library that ends the process) would;
 *     libFuzzer then prints no result of its own and exits with 0;
 *   - with PONDRA_PROBE_MODE=hold-64mib each input holds 64 MiB for a
 *     moment, in blocks of 1 MiB (none past a limit of libFuzzer's on one
 *     allocation);
 *   - built with FUZZ_PROBE_CRASHES it crashes on every input (a target
 *     whose first run finds something). */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* mode = getenv("PONDRA_PROBE_MODE");
    if (mode && strcmp(mode, "exit-first") == 0)
        _exit(0);
    if (mode && strcmp(mode, "hold-64mib") == 0) {
        char* blocks[64];
        for (int i = 0; i < 64; ++i) {
            blocks[i] = malloc(1 << 20);
            if (blocks[i]) memset(blocks[i], i + 1, 1 << 20);
        }
        for (int i = 0; i < 64; ++i) free(blocks[i]);
    }
#ifdef FUZZ_PROBE_CRASHES
    abort();
#endif
    if (size > 1080 && data[1080] == 'X')
        abort();
    return 0;
}
