// libFuzzer harness: any bytes, parsed as a .mb file, must open or fail with a message.

#include "SceneReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzSceneReader(data, size, "fuzz.mb", host::readMayaBinary);
}
