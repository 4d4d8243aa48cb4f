// Fuzzes the password store's record reader with arbitrary 276-byte records.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "operations/passwordmanager/StoreRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::operations;
    StoreRecordBytes record{};
    std::copy_n(data, std::min(size, record.size()), record.begin());
    const StoreEntry entry = DecodeStoreRecord("master", record);

    // What was read, written again under the same password, reads back as far as it fits.
    const StoreEntry again = DecodeStoreRecord("master", EncodeStoreRecord("master", entry));
    for (std::size_t i = 0; i < kStoreFieldCount; ++i)
        if (again.fields[i] != entry.fields[i].substr(0, kStoreFields[i].keptWhole))
            __builtin_trap();
    return 0;
}
