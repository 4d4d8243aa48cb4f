// Crypto editor notes: the cipher text against OpenSSL, saving, opening, and foreign files.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "crypto/encoding/Base64.h"
#include "operations/notes/CryptoNote.h"
#include "operations/notes/Rtf.h"
#include "service/SmallFile.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

// Rijndael with a SHA-1 key is AES-192 with four zero bytes; IV = E(0); CFB-8.
std::string OracleCfb8(const std::string& password, const std::string& input, bool encrypt) {
    // SHA-1 fills the first 20 of the 24 key bytes; the zero initialiser supplies the last four.
    unsigned char key[24] = {};
    SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key);
    unsigned char iv[16] = {};
    int n = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // The IV is one zero block encrypted in ECB with padding off, so exactly 16 bytes come out
    // into iv.
    EVP_EncryptInit_ex(ctx, EVP_aes_192_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    unsigned char zero[16] = {};
    EVP_EncryptUpdate(ctx, iv, &n, zero, 16);
    EVP_CIPHER_CTX_free(ctx);
    ctx = EVP_CIPHER_CTX_new();
    // CFB-8 turns each input byte into one output byte, so out is sized to the input; the same
    // routine encrypts when a test builds a note as another editor would.
    EVP_CipherInit_ex(ctx, EVP_aes_192_cfb8(), nullptr, key, iv, encrypt ? 1 : 0);
    std::string out(input.size(), '\0');
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                     reinterpret_cast<const unsigned char*>(input.data()),
                     static_cast<int>(input.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

std::string OracleDecrypt(const std::string& password, const std::string& cipherText) {
    return OracleCfb8(password, cipherText, false);
}

using testsupport::ReadWholeFile;

// Binary mode writes line breaks exactly as given.
void WriteFile(const fs::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

class CryptoNoteTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-note"};
    void SetUp() override { dir_ = temp_.path(); }
    fs::path dir_;
};

TEST_F(CryptoNoteTest, CipherTextIsPasswordLineAndTextUnderAes192Cfb8) {
    // Mixed CR LF lines and bytes above 0x7F, which must come through the cipher unchanged.
    const std::string text = "first line\r\n\xcf\xf0\xe8\xe2\xe5\xf2\r\nlast";
    const std::string b = EncryptNoteText("pass word", text);
    // Decrypted, the note is the password, CR LF, then the text. NoteCipherText gives the same
    // Base64 for the same password and text, so the output carries no random part.
    EXPECT_EQ(OracleDecrypt("pass word", crypto::Base64Decode(b)), "pass word\r\n" + text);
    EXPECT_EQ(NoteCipherText(NoteDocument("pass word", text)), b);
}

TEST_F(CryptoNoteTest, NamesAreSavedWithTheCredExtension) {
    // Only the last extension is replaced, a missing one is added, and a name like .profile
    // becomes just .cred.
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"note.txt", "note.cred"},  {"note", "note.cred"},
        {"note.cred", "note.cred"}, {"archive.tar.gz", "archive.tar.cred"},
        {".profile", ".cred"},
    };
    for (const auto& c : cases) {
        const NoteSaveResult saved =
            SaveNote(dir_ / c.chosen, "pw", "text", service::ExistingTarget::Replace);
        EXPECT_EQ(saved.outcome, NoteSaveOutcome::Saved);
        EXPECT_EQ(saved.path, dir_ / c.written) << c.chosen;
        EXPECT_TRUE(fs::exists(dir_ / c.written)) << c.chosen;
    }
    // The chosen name note.txt is not written alongside note.cred.
    EXPECT_FALSE(fs::exists(dir_ / "note.txt"));
}

TEST_F(CryptoNoteTest, EachOpenAndSaveAddsOneDateLine) {
    const fs::path path = SaveNote(dir_ / "n.cred", "pw", "hello\r\nworld").path;
    // The third argument is the date line put on top: text carries it, body does not.
    const NoteOpenResult first = OpenNoteFile(path, "pw", "01.02.2026 10:00:00");
    ASSERT_EQ(first.outcome, NoteOpenOutcome::Opened);
    EXPECT_EQ(first.body, "hello\r\nworld");
    EXPECT_EQ(first.text, "01.02.2026 10:00:00\r\nhello\r\nworld");

    // Saving the opened text keeps the earlier date line, so each open adds one more above it,
    // newest first.
    SaveNote(path, "pw", first.text, service::ExistingTarget::Replace);
    const NoteOpenResult second = OpenNoteFile(path, "pw", "02.02.2026 11:00:00");
    EXPECT_EQ(second.text, "02.02.2026 11:00:00\r\n01.02.2026 10:00:00\r\nhello\r\nworld");
}

TEST_F(CryptoNoteTest, WrongOrEmptyPasswordOpensNothing) {
    const fs::path path = SaveNote(dir_ / "n.cred", "right", "secret text").path;
    const NoteOpenResult wrong = OpenNoteFile(path, "wrong", "now");
    EXPECT_EQ(wrong.outcome, NoteOpenOutcome::WrongPassword);
    EXPECT_TRUE(wrong.text.empty());
    EXPECT_TRUE(wrong.body.empty());
    // A password that is only the start of the right one is still wrong.
    EXPECT_EQ(OpenNoteFile(path, "righ", "now").outcome, NoteOpenOutcome::WrongPassword);
    // An empty password is its own outcome, kept apart from a wrong one.
    EXPECT_EQ(OpenNoteFile(path, "", "now").outcome, NoteOpenOutcome::NoPassword);
    // Text that is not a note at all reports WrongPassword rather than a format error.
    EXPECT_EQ(OpenNote("not a note at all", "right", "now").outcome,
              NoteOpenOutcome::WrongPassword);
}

TEST_F(CryptoNoteTest, FirstLineMayEndInAnyLineBreak) {
    // Notes from other editors: the password line ends in LF or CR alone as well.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const std::string note =
            crypto::Base64Encode(OracleCfb8("pw", std::string("pw") + end + "body", true));
        const NoteOpenResult opened = OpenNote(note, "pw", "now");
        ASSERT_EQ(opened.outcome, NoteOpenOutcome::Opened) << testing::PrintToString(end);
        EXPECT_EQ(opened.body, "body");
    }
}

TEST_F(CryptoNoteTest, FileLargerThanAnyNoteIsRefusedUnread) {
    {
        std::ofstream out(dir_ / "huge.cred", std::ios::binary);
        // One byte over kNoteFileMaxSize is enough for the file to be refused with FileTooLarge.
        out << std::string(kNoteFileMaxSize + 1, 'A');
    }
    EXPECT_THROW(OpenNoteFile(dir_ / "huge.cred", "pw", "now"), service::FileTooLarge);
}

TEST_F(CryptoNoteTest, BareBase64FilesOpen) {
    const std::string b = EncryptNoteText("pw", "plain note");
    // A trailing CR LF or LF after the Base64 is accepted, as well as none.
    for (const std::string& content : {b, b + "\r\n", b + "\n"}) {
        WriteFile(dir_ / "bare.cred", content);
        const NoteOpenResult opened = OpenNoteFile(dir_ / "bare.cred", "pw", "now");
        ASSERT_EQ(opened.outcome, NoteOpenOutcome::Opened);
        EXPECT_EQ(opened.body, "plain note");
    }
}

TEST_F(CryptoNoteTest, RtfFromOtherWritersOpens) {
    const std::string b = EncryptNoteText("pw", "rich note");
    // The RTF below cuts b at characters 0, 1, 2 to 6, 7 to 9 and 10 onward.
    ASSERT_GT(b.size(), 12u);
    // B split over groups, a hex escape and a Unicode escape with its fallback.
    std::ostringstream rtf;
    rtf << "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fswiss Arial;}}"
        << "{\\*\\generator Other writer;}\\pard\\f0\\fs20 "
        << "\\'" << std::hex << static_cast<int>(static_cast<unsigned char>(b[0])) << "\\uc1\\u"
        << std::dec << static_cast<int>(b[1]) << "?"
        << "{\\b " << b.substr(2, 5) << "}" << b.substr(7, 3) << "\r\n"
        << b.substr(10) << "\\par\r\n}";
    WriteFile(dir_ / "rich.cred", rtf.str());
    const NoteOpenResult opened = OpenNoteFile(dir_ / "rich.cred", "pw", "now");
    ASSERT_EQ(opened.outcome, NoteOpenOutcome::Opened) << rtf.str();
    EXPECT_EQ(opened.body, "rich note");
}

TEST_F(CryptoNoteTest, NothingIsWrittenWithoutTextOrPassword) {
    // Empty text and empty password each return an outcome before anything is written, so the
    // folder stays empty.
    EXPECT_EQ(SaveNote(dir_ / "a.cred", "pw", "").outcome, NoteSaveOutcome::EmptyText);
    EXPECT_EQ(SaveNote(dir_ / "b.cred", "", "text").outcome, NoteSaveOutcome::NoPassword);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(CryptoNoteTest, FailedSaveKeepsTheOldNoteAndLeavesNoScraps) {
    const fs::path path = SaveNote(dir_ / "n.cred", "pw", "old").path;
    const std::string before = ReadWholeFile(path);
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores file modes";
    // With read and execute only, no file can be created in the folder, so the replacing save must
    // fail.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(SaveNote(path, "pw", "new", service::ExistingTarget::Replace), std::system_error);
    // Write permission comes back before the checks so the old note can be read and the temporary
    // folder removed.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(path), before);
    // One entry left means the failed save left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(CryptoNoteTest, MissingFileThrows) {
    // A missing file throws rather than returning an outcome.
    EXPECT_THROW(OpenNoteFile(dir_ / "none.cred", "pw", "now"), std::system_error);
}

}  // namespace
}  // namespace vorn::operations
