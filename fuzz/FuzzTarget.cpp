// The libFuzzer entry of one target, chosen when the program is built (QUORVEL_FUZZ_TARGET).
#include "fuzz/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const FuzzChecks::Target *const target = [] {
        const FuzzChecks::Target *named = FuzzChecks::targetNamed(QUORVEL_FUZZ_TARGET);
        if (!named) {
            std::fprintf(stderr, "no fuzz target %s\n", QUORVEL_FUZZ_TARGET);
            std::abort();
        }
        return named;
    }();
    target->check({data, size});
    return 0;
}
