/* What one fuzz input holds at once, checked against the allowance its
 * target declares (pondra_fuzz_target's INPUT_MIB): the bytes allocated
 * and not yet freed, counted from the input's start by the sanitizer
 * allocator's hooks, which is what the release build's heap holds for the
 * same calls. The process's resident size is no measure of one input in a
 * long run: AddressSanitizer keeps the blocks earlier inputs freed in
 * quarantine (256 MiB of them), with their shadow, so the peak a run
 * reaches is its history's as much as the input's; and a block freed
 * within the input is counted as given back, as the release build gives
 * it back.
 *
 * The target's own LLVMFuzzerTestOneInput is compiled under another name
 * (PondraFuzzOneInput, a definition the CMake function gives the whole
 * target); this one wraps it. An input
 * over its allowance is reported and the process aborts, which libFuzzer
 * records as a crash with the input kept. At exit the most any input held
 * is printed beside libFuzzer's final statistics. */
#include <sanitizer/allocator_interface.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#ifndef PONDRA_FUZZ_INPUT_MIB
#error "PONDRA_FUZZ_INPUT_MIB: the most one input may hold, in MiB"
#endif
#undef LLVMFuzzerTestOneInput

int PondraFuzzOneInput(const uint8_t* data, size_t size);

/* The hooks run on whichever thread allocates (libFuzzer has threads of
 * its own): every count is atomic. */
static int64_t g_held;
static int64_t g_start;
static int64_t g_peak;
static int g_counting;
static int64_t g_most;

static void MallocHook(const volatile void* block, size_t size)
{
    (void)block;
    const int64_t held = __atomic_add_fetch(&g_held, (int64_t)size, __ATOMIC_RELAXED);
    if (!__atomic_load_n(&g_counting, __ATOMIC_RELAXED)) return;
    const int64_t above = held - __atomic_load_n(&g_start, __ATOMIC_RELAXED);
    int64_t peak = __atomic_load_n(&g_peak, __ATOMIC_RELAXED);
    while (above > peak && !__atomic_compare_exchange_n(&g_peak, &peak, above, 1, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
    }
}

static void FreeHook(const volatile void* block)
{
    /* Called before the block is freed: its size is still known. */
    if (block)
        __atomic_sub_fetch(&g_held, (int64_t)__sanitizer_get_allocated_size((const void*)block), __ATOMIC_RELAXED);
}

static void ReportMost(void)
{
    printf("stat::input_peak_mb: %lld\n", (long long)((g_most + (1 << 20) - 1) >> 20));
    fflush(stdout);
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int installed;
    if (!installed) {
        installed = 1;
        if (!__sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook)) {
            fprintf(stderr, "==%d== ERROR: pondra: the allocator's hooks could not be installed\n", (int)getpid());
            abort();
        }
        atexit(ReportMost);
    }
    __atomic_store_n(&g_start, __atomic_load_n(&g_held, __ATOMIC_RELAXED), __ATOMIC_RELAXED);
    __atomic_store_n(&g_peak, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&g_counting, 1, __ATOMIC_RELAXED);
    const int rc = PondraFuzzOneInput(data, size);
    __atomic_store_n(&g_counting, 0, __ATOMIC_RELAXED);
    const int64_t peak = __atomic_load_n(&g_peak, __ATOMIC_RELAXED);
    if (peak > g_most) g_most = peak;
    if (peak > (int64_t)PONDRA_FUZZ_INPUT_MIB << 20) {
        fprintf(stderr, "==%d== ERROR: pondra: one input held %.1f MiB at once, over its allowance of %d MiB\n",
                (int)getpid(), (double)peak / (1 << 20), PONDRA_FUZZ_INPUT_MIB);
        abort();
    }
    return rc;
}
