/* A libFuzzer target for the fuzz step's own test (run-checked-test.sh): it
 * accepts every input, and with PONDRA_PROBE_MODE=exit-first ends the
 * process with code 0 on its first input, past libFuzzer's exit handler, as
 * code under test that calls _exit (or a library that ends the process)
 * would. libFuzzer then prints no result of its own and exits with 0. */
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
    (void)data;
    (void)size;
    return 0;
}
