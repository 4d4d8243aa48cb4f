// Fuzzes the key-file readers: the service's own and the key information's step-by-step one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "operations/keyinfo/KeyInfo.h"
#include "service/KeyFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const service::KeyFileReading reading =
        service::ReadKeyFile(input, service::kBuiltInKeyFilePassphrase);
    const operations::KeyInfo info =
        operations::ReadKeyInfo(input, service::kBuiltInKeyFilePassphrase);
    // Both readers apply the same integrity test.
    if ((reading.status == service::KeyFileStatus::Ok) !=
            (info.outcome == operations::KeyInfoOutcome::Read) &&
        reading.status != service::KeyFileStatus::TooLarge)
        __builtin_trap();
    return 0;
}
