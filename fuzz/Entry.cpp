// libFuzzer's entry point for one target, chosen when the target is built.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    morvane::fuzz::MORVANE_FUZZ_TARGET(std::span<const uint8_t>(data, size));
    return 0;
}
