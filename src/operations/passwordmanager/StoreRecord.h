// One record of the password store pm.dat: six encrypted, length-prefixed text fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorn::operations {

constexpr std::size_t kStoreRecordSize = 276;
constexpr std::size_t kStoreFieldCount = 6;

enum class StoreField : std::size_t { Label, UserName, Password, Url, Email, Other };

struct StoreFieldLayout {
    std::size_t offset;     // of the length byte within the record
    std::size_t width;      // Base64 characters the field holds
    std::size_t keptWhole;  // longest plaintext whose Base64 form fits the width
};

inline constexpr std::array<StoreFieldLayout, kStoreFieldCount> kStoreFields = {{
    {0, 30, 21},
    {31, 30, 21},
    {62, 50, 36},
    {113, 30, 21},
    {144, 30, 21},
    {175, 100, 75},
}};

using StoreRecordBytes = std::array<std::uint8_t, kStoreRecordSize>;

// The six texts of an entry, 8-bit ANSI, in record order.
struct StoreEntry {
    std::array<std::string, kStoreFieldCount> fields;

    std::string& operator[](StoreField f) { return fields[static_cast<std::size_t>(f)]; }
    const std::string& operator[](StoreField f) const {
        return fields[static_cast<std::size_t>(f)];
    }
    bool operator==(const StoreEntry&) const = default;
};

// Encrypts an entry under the master password: one fresh RC6 keyed with SHA-1, the six
// fields one after the other on its running chain, each Base64 text in its field, unused
// bytes zero. A text longer than its field keeps its first keptWhole bytes: cutting the
// plaintext (not the Base64 text) keeps the chain of the following fields in step, so they
// read back whole.
StoreRecordBytes EncodeStoreRecord(std::string_view masterPassword, const StoreEntry& entry);

// Decrypts a record under the master password. A wrong password gives arbitrary bytes, not
// an error; a length byte above the field's width is read as the width.
StoreEntry DecodeStoreRecord(std::string_view masterPassword,
                             std::span<const std::uint8_t, kStoreRecordSize> record);

// The fields of an entry that EncodeStoreRecord would shorten.
std::array<bool, kStoreFieldCount> StoreFieldsTooLong(const StoreEntry& entry);

// The field names as the CLI shows them ("label", "user", "password", "url", "email", "other").
std::string_view StoreFieldName(std::size_t index);

}  // namespace vorn::operations
