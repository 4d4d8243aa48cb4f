// Encoding and decoding of pm.dat records on one running RC6 chain per record.
#include "operations/passwordmanager/StoreRecord.h"

#include <algorithm>

#include "crypto/Wipe.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/hash/Sha1.h"

namespace vorn::operations {

StoreRecordBytes EncodeStoreRecord(std::string_view masterPassword, const StoreEntry& entry) {
    StoreRecordBytes record{};
    crypto::Rc6 cipher;
    // A fresh cipher for each record: its chain starts over, so records decode independently of
    // one another.
    cipher.InitFromPassphrase(masterPassword, crypto::HashKindOf<crypto::Sha1>());
    // The fields run in record order on one chain; DecodeStoreRecord must take them in the same
    // order to stay in step.
    for (std::size_t i = 0; i < kStoreFieldCount; ++i) {
        const StoreFieldLayout& f = kStoreFields[i];
        const std::string_view plain = std::string_view(entry.fields[i]).substr(0, f.keptWhole);
        std::string stored = cipher.EncryptText(plain);
        // The length byte says how many characters follow. The last field, at 175, ends at 175 + 1
        // + 100 = 276, the record size.
        const std::size_t length = std::min(stored.size(), f.width);
        record[f.offset] = static_cast<std::uint8_t>(length);
        std::copy_n(stored.begin(), length, record.begin() + f.offset + 1);
        crypto::SecureClear(stored);
    }
    cipher.Wipe();
    return record;
}

StoreEntry DecodeStoreRecord(std::string_view masterPassword,
                             std::span<const std::uint8_t, kStoreRecordSize> record) {
    StoreEntry entry;
    crypto::Rc6 cipher;
    cipher.InitFromPassphrase(masterPassword, crypto::HashKindOf<crypto::Sha1>());
    for (std::size_t i = 0; i < kStoreFieldCount; ++i) {
        const StoreFieldLayout& f = kStoreFields[i];
        // Clamped so a damaged length byte cannot reach into the next field: field 0 reads at most
        // bytes 1 ... 30, and field 1 starts at 31.
        const std::size_t length = std::min<std::size_t>(record[f.offset], f.width);
        const std::string stored(reinterpret_cast<const char*>(record.data()) + f.offset + 1,
                                 length);
        entry.fields[i] = cipher.DecryptText(stored);
    }
    cipher.Wipe();
    return entry;
}

std::array<bool, kStoreFieldCount> StoreFieldsTooLong(const StoreEntry& entry) {
    std::array<bool, kStoreFieldCount> tooLong{};
    for (std::size_t i = 0; i < kStoreFieldCount; ++i)
        tooLong[i] = entry.fields[i].size() > kStoreFields[i].keptWhole;
    return tooLong;
}

std::string_view StoreFieldName(std::size_t index) {
    static constexpr std::array<std::string_view, kStoreFieldCount> kNames = {
        "label", "user", "password", "url", "email", "other"};
    // An index beyond the six fields gives an empty view.
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

}  // namespace vorn::operations
