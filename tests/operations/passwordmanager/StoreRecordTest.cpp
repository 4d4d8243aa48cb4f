// Password store records: layout, the running chain across fields, cutting, and odd records.
#include <gtest/gtest.h>

#include <cryptopp/rc6.h>
#include <openssl/sha.h>

#include <cstring>
#include <string>

#include "crypto/encoding/Base64.h"
#include "operations/passwordmanager/StoreRecord.h"

namespace vorn::operations {
namespace {

// Fields are given in the order the record lays them out, indices 0 to 5.
StoreEntry Entry(std::string label, std::string user, std::string password, std::string url,
                 std::string email, std::string other) {
    StoreEntry e;
    e.fields = {std::move(label), std::move(user),  std::move(password),
                std::move(url),   std::move(email), std::move(other)};
    return e;
}

// Each field starts with a length byte at its offset and the stored text follows it; here the
// length is used as is, without clamping.
std::string FieldText(const StoreRecordBytes& record, std::size_t i) {
    const StoreFieldLayout& f = kStoreFields[i];
    return std::string(reinterpret_cast<const char*>(record.data()) + f.offset + 1,
                       record[f.offset]);
}

// RC6 in CFB-8 keyed by SHA-1 of the password, IV = E(0): the six fields laid end to end.
// Crypto++ checks RC6 key lengths against its own list, which lacks 20 bytes; the
// algorithm itself takes any length, so the key is set unchecked.
std::string OracleCfb8(const std::string& password, const std::string& plain) {
    unsigned char key[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key);
    CryptoPP::RC6::Encryption block;
    block.UncheckedSetKey(key, sizeof key, CryptoPP::g_nullNameValuePairs);
    CryptoPP::byte cv[16] = {};
    // Encrypting the zero block in place turns cv into the IV.
    block.ProcessBlock(cv);
    std::string out(plain.size(), '\0');
    for (std::size_t i = 0; i < plain.size(); ++i) {
        CryptoPP::byte t[16];
        // Each plain byte is XORed with the first byte of E(cv); cv then drops its first byte and
        // takes the cipher byte at its end.
        block.ProcessBlock(cv, t);
        out[i] = static_cast<char>(plain[i] ^ t[0]);
        std::memmove(cv, cv + 1, 15);
        cv[15] = static_cast<CryptoPP::byte>(out[i]);
    }
    return out;
}

TEST(StoreRecord, IsTwoHundredSeventySixBytesTheLastFieldEndingThere) {
    // pm.dat is nothing but records end to end: their size is the file format.
    ASSERT_EQ(sizeof(StoreRecordBytes), 276u);
    // 75 bytes in the other field encode to 100 Base64 characters; with the length byte at 175
    // they fill bytes 176 to 275, the last of the record.
    const StoreEntry entry = Entry("l", "u", "p", "w", "e", std::string(75, 'o'));
    const StoreRecordBytes record = EncodeStoreRecord("m", entry);
    EXPECT_EQ(record[175], 100) << "the other field's length byte";
    EXPECT_NE(record[275], 0) << "its Base64 text fills the record to the last byte";
    EXPECT_EQ(DecodeStoreRecord("m", record), entry);
}

TEST(StoreRecord, FieldsAreOneCfb8StreamEachBase64OnItsOwn) {
    // The empty email field takes no bytes from the stream.
    const StoreEntry entry = Entry("mail", "ivan", "s3cr3t pass", "https://example.org", "",
                                   "\xcf\xf0\xe8\xec\xe5\xf7\xe0\xed\xe8\xe5");
    const StoreRecordBytes record = EncodeStoreRecord("master key", entry);

    // All six fields run through one CFB-8 stream in order, so field i's cipher bytes are the
    // slice that starts after the earlier fields; at tracks that start.
    std::string plain;
    for (const std::string& f : entry.fields)
        plain += f;
    const std::string expected = OracleCfb8("master key", plain);
    std::size_t at = 0;
    for (std::size_t i = 0; i < kStoreFieldCount; ++i) {
        const std::string stored = FieldText(record, i);
        EXPECT_EQ(stored, crypto::Base64Encode(expected.substr(at, entry.fields[i].size())))
            << StoreFieldName(i);
        at += entry.fields[i].size();
        // Bytes after the text are zero.
        const StoreFieldLayout& f = kStoreFields[i];
        for (std::size_t b = f.offset + 1 + stored.size(); b < f.offset + 1 + f.width; ++b)
            EXPECT_EQ(record[b], 0) << StoreFieldName(i) << " byte " << b;
    }
    EXPECT_EQ(DecodeStoreRecord("master key", record), entry);
}

TEST(StoreRecord, LongTextsKeepTheirFirstBytesAndSpareTheNextField) {
    struct Case {
        std::size_t field;
        std::size_t length;
        std::size_t readBack;
    };
    // readBack is the most each field keeps: 21 bytes for fields 0, 1, 3 and 4, 36 for field 2 and
    // 75 for field 5. Longer texts keep their first bytes, so the Base64 fits the width and the
    // next field's length byte stays untouched.
    const Case cases[] = {
        {0, 21, 21}, {0, 22, 21}, {0, 30, 21}, {1, 21, 21}, {1, 200, 21}, {2, 36, 36},
        {2, 37, 36}, {3, 22, 21}, {4, 22, 21}, {5, 75, 75}, {5, 76, 75},
    };
    for (const Case& c : cases) {
        StoreEntry entry = Entry("label", "user", "pw", "url", "mail", "other");
        entry.fields[c.field] = std::string(c.length, 'x');
        const StoreRecordBytes record = EncodeStoreRecord("m", entry);
        EXPECT_LE(record[kStoreFields[c.field].offset], kStoreFields[c.field].width);
        // StoreFieldsTooLong flags exactly the fields that would lose bytes.
        EXPECT_EQ(StoreFieldsTooLong(entry)[c.field], c.length > c.readBack);

        StoreEntry expected = entry;
        expected.fields[c.field].resize(c.readBack);
        EXPECT_EQ(DecodeStoreRecord("m", record), expected)
            << StoreFieldName(c.field) << " of " << c.length;
    }
}

TEST(StoreRecord, EmptyFieldsAreStoredWithLengthZero) {
    const StoreEntry entry = Entry("", "user", "", "", "mail", "");
    const StoreRecordBytes record = EncodeStoreRecord("m", entry);
    for (std::size_t i : {0u, 2u, 3u, 5u})
        EXPECT_EQ(record[kStoreFields[i].offset], 0);
    EXPECT_EQ(DecodeStoreRecord("m", record), entry);
    // An all-zero record has every length at zero and decodes to the empty entry.
    EXPECT_EQ(DecodeStoreRecord("m", StoreRecordBytes{}), StoreEntry{});
}

TEST(StoreRecord, WrongPasswordReadsGarbageWithoutError) {
    const StoreEntry entry = Entry("label", "user", "password", "url", "mail", "other");
    // A wrong password makes no check fail: each field decodes to its original length, as garbage.
    const StoreEntry read = DecodeStoreRecord("other", EncodeStoreRecord("m", entry));
    EXPECT_NE(read, entry);
    for (std::size_t i = 0; i < kStoreFieldCount; ++i)
        EXPECT_EQ(read.fields[i].size(), entry.fields[i].size());
}

TEST(StoreRecord, LengthBytesBeyondTheFieldAreClamped) {
    StoreRecordBytes record{};
    // Every byte is a valid Base64 character and each length byte says 255, so only the clamp
    // limits the decoding: width / 4 * 3 bytes, 75 for the 100-wide other field.
    record.fill('A');
    for (const StoreFieldLayout& f : kStoreFields)
        record[f.offset] = 0xFF;
    const StoreEntry read = DecodeStoreRecord("m", record);
    for (std::size_t i = 0; i < kStoreFieldCount; ++i)
        EXPECT_EQ(read.fields[i].size(), kStoreFields[i].width / 4 * 3) << StoreFieldName(i);
}

}  // namespace
}  // namespace vorn::operations
