// Fuzzes the key-file reader, whole and as the key information reads it (no password line).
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
    // Both apply the same integrity test, and the key information never holds the password.
    if ((reading.status == service::KeyFileStatus::Ok) !=
        (info.outcome == operations::KeyInfoOutcome::Read))
        __builtin_trap();
    return 0;
}
