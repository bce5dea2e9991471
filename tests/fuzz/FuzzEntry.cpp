// libFuzzer's entry point for one target of targets/FuzzTargets.h, chosen when
// tests/fuzz/run compiles it (-DVOREX_FUZZ_TARGET=soapReader, ...).
#include "targets/FuzzTargets.h"

#ifdef VOREX_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::fuzz::VOREX_FUZZ_TARGET(data, size);
    return 0;
}
#endif
