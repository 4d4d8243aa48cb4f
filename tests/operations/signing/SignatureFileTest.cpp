// Signature file bytes: layout against an independent RC6, the mask, and damaged files.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cryptopp/rc6.h>

#include <cstring>
#include <string>

#include "crypto/cipher/FormatOracles.h"
#include "crypto/encoding/Base64.h"
#include "crypto/random/SystemRandom.h"
#include "operations/signing/SignatureFile.h"

namespace vorn::operations {
namespace {

const SignatureLines kLines{"Ivan | E-mail.: ivan@example.org | RSA",
                            "0123456789ABCDEF0123456789ABCDEF", "report.pdf",
                            "16.12.2026 09:30:00"};

std::uint32_t Le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// Fixes every draw: check halves and the mask byte.
crypto::ScopedRandomOverride FixedDraws(std::uint32_t value) {
    return crypto::ScopedRandomOverride([value](std::uint32_t) { return value; });
}

TEST(SignatureFile, LayoutMatchesAnIndependentRc6) {
    const crypto::ScopedRandomOverride draws([](std::uint32_t n) {
        return n == 65535 ? 0x1234u : 0u;  // L = H = 0x1234; mask byte 0
    });
    const SignaturePassphrases passphrases;
    const std::string file = SealSignature(passphrases, kLines);

    // With K = 0 the file is a zero byte followed by the unmasked content.
    ASSERT_EQ(file[0], '\0');
    EXPECT_EQ(Le32(file, 1), 4u);

    // File cipher: RC6 keyed with MD5 of the pass phrase, IV = E(0). An 8-byte call is
    // the plaintext xor E(IV), leaving CV = E(IV); the body is CBC from there.
    unsigned char key[16];
    EVP_Digest(passphrases.file.data(), passphrases.file.size(), key, nullptr, EVP_md5(), nullptr);
    CryptoPP::RC6::Decryption dec(key, sizeof key);
    CryptoPP::RC6::Encryption enc(key, sizeof key);
    CryptoPP::byte cv[16] = {};
    enc.ProcessBlock(cv);  // IV
    enc.ProcessBlock(cv);  // E(IV)
    std::string check = file.substr(5, 8);
    for (int i = 0; i < 8; ++i)
        check[i] = static_cast<char>(check[i] ^ cv[i]);
    EXPECT_EQ(Le32(check, 0), 0x1234u + 65536u * 0x1234u);
    EXPECT_EQ(Le32(check, 4), Le32(check, 0));

    std::string body = file.substr(13);
    std::size_t at = 0;
    for (; at + 16 <= body.size(); at += 16) {
        CryptoPP::byte block[16];
        std::memcpy(block, body.data() + at, 16);
        CryptoPP::byte plain[16];
        dec.ProcessBlock(block, plain);
        for (int i = 0; i < 16; ++i)
            plain[i] ^= cv[i];
        std::memcpy(cv, block, 16);
        std::memcpy(body.data() + at, plain, 16);
    }
    if (at < body.size()) {
        enc.ProcessBlock(cv);
        for (std::size_t i = at; i < body.size(); ++i)
            body[i] = static_cast<char>(body[i] ^ cv[i - at]);
    }
    // Four Base64 lines, CR LF after each: the line file.
    std::size_t lines = 0, base64 = 0;
    for (std::size_t p = 0; p < body.size();) {
        const std::size_t end = body.find("\r\n", p);
        ASSERT_NE(end, std::string::npos) << body;
        const std::string line = body.substr(p, end - p);
        EXPECT_EQ(line.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        base64 += line.size();
        ++lines;
        p = end + 2;
    }
    EXPECT_EQ(lines, 4u);
    EXPECT_EQ(body.size(), base64 + 8);
}

TEST(SignatureFile, WholeFileEqualsOneAssembledFromOutsidePrimitives) {
    // Everything built here from OpenSSL and Crypto++ by the layout's recipe: the line layer
    // (SignLinePassphrase, MD5 key, CFB-8 running over the four lines in their order), the
    // file layer with its check block, and a mask that is not zero, over every later byte.
    using namespace crypto::testing;
    const SignaturePassphrases passphrases;
    const std::uint32_t low = 0x1234, high = 0x0BCD;
    const std::uint8_t mask = 0xA7;
    int halfDraws = 0;
    const crypto::ScopedRandomOverride draws([&](std::uint32_t n) -> std::uint32_t {
        if (n == 65535)
            return halfDraws++ == 0 ? low : high;
        EXPECT_EQ(n, 4294966784u) << "the mask byte's draw";
        return 0x3300u | mask;
    });
    const std::string sealed = SealSignature(passphrases, kLines);

    ModeModel lineCipher =
        FreshlyKeyed(CryptoppRc6Block(PassphraseKey(EVP_md5(), passphrases.line, 16)));
    std::string lineFile;
    for (const std::string* text :
         {&kLines.owner, &kLines.digest, &kLines.fileName, &kLines.signedAt})
        lineFile += OracleEncryptText(lineCipher, *text) + "\r\n";

    ModeModel fileCipher =
        FreshlyKeyed(CryptoppRc6Block(PassphraseKey(EVP_md5(), passphrases.file, 16)));
    const std::uint32_t v = low + 65536u * high;
    Bytes check;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 4; ++i)
            check.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    // One call after the other on the running chain: the check block first.
    std::string inner = std::string("\x04\0\0\0", 4);
    inner += ToString(fileCipher.Run(crypto::cmCBC, true, check));
    inner += ToString(fileCipher.Run(crypto::cmCBC, true, ToBytes(lineFile)));
    std::string expected(1, static_cast<char>(mask));
    for (char c : inner)
        expected += static_cast<char>(c ^ mask);

    EXPECT_EQ(sealed.size(), expected.size());
    for (std::size_t i = 0; i < std::min(sealed.size(), expected.size()); ++i)
        ASSERT_EQ(sealed[i], expected[i]) << "first difference at byte " << i;
    EXPECT_EQ(OpenSignature(passphrases, expected).lines, kLines);
}

TEST(SignatureFile, SealedLinesOpenAgain) {
    const SignaturePassphrases passphrases;
    for (std::uint32_t draw : {0u, 1u, 0x7Fu, 0xFFu}) {
        const auto draws = FixedDraws(draw);
        const OpenedSignature opened =
            OpenSignature(passphrases, SealSignature(passphrases, kLines));
        EXPECT_TRUE(opened.intact) << draw;
        EXPECT_EQ(opened.lines, kLines) << draw;
    }
    const SignatureLines empty{};
    const OpenedSignature opened = OpenSignature(passphrases, SealSignature(passphrases, empty));
    EXPECT_TRUE(opened.intact);
    EXPECT_EQ(opened.lines, empty);
}

TEST(SignatureFile, OnlyTheCheckBlockDecidesIntegrity) {
    const SignaturePassphrases passphrases;
    const std::string file = SealSignature(passphrases, kLines);
    for (std::size_t at : {std::size_t{13}, file.size() / 2, file.size() - 1}) {
        std::string changed = file;
        changed[at] = static_cast<char>(changed[at] ^ 0x40);
        EXPECT_TRUE(OpenSignature(passphrases, changed).intact) << "body byte " << at;
    }
    // The Id is not checked either.
    std::string otherId = file;
    otherId[1] = static_cast<char>(otherId[1] ^ 0x01);
    EXPECT_TRUE(OpenSignature(passphrases, otherId).intact);
    for (std::size_t at = 5; at < 13; ++at) {
        std::string changed = file;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_FALSE(OpenSignature(passphrases, changed).intact) << "check byte " << at;
    }
    // Signatures made with other pass phrases do not open.
    SignaturePassphrases other;
    other.file = "00000000-0000-0000-0000-000000000000";
    EXPECT_FALSE(OpenSignature(other, file).intact);
}

TEST(SignatureFile, ShortFilesAreNotIntact) {
    const SignaturePassphrases passphrases;
    const std::string file = SealSignature(passphrases, kLines);
    for (std::size_t size = 0; size < 13; ++size)
        EXPECT_FALSE(OpenSignature(passphrases, file.substr(0, size)).intact) << size;
    // The header alone is intact with four empty lines; a cut body gives what is left.
    const OpenedSignature headerOnly = OpenSignature(passphrases, file.substr(0, 13));
    EXPECT_TRUE(headerOnly.intact);
    EXPECT_EQ(headerOnly.lines, SignatureLines{});
}

TEST(SignatureFile, BuiltInPassPhrasesAreDistinctGuids) {
    for (std::string_view p : {kBuiltInSignLinePassphrase, kBuiltInSignFilePassphrase}) {
        ASSERT_EQ(p.size(), 36u);
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23)
                EXPECT_EQ(p[i], '-');
            else
                EXPECT_NE(std::string_view("0123456789ABCDEF").find(p[i]), std::string_view::npos)
                    << p;
        }
    }
    EXPECT_NE(kBuiltInSignLinePassphrase, kBuiltInSignFilePassphrase);
}

}  // namespace
}  // namespace vorn::operations
