// Signing and verifying files with a real key: outcomes, verdicts, and what is written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "operations/signing/Signing.h"
#include "operations/verification/Verification.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

// The pass phrase that SetUp gives MakeKey and that Sign uses by default; tests pass other strings
// to get WrongPassword.
constexpr const char* kPassword = "correct horse battery";

using testsupport::ReadWholeFile;

// Binary mode keeps bytes such as CR LF and raw signature bytes unchanged; an existing file is
// overwritten, which the tests rely on to rewrite signatures in place.
void WriteFile(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
}

// Each test gets a new temporary folder holding a key made with kPassword and one small text file
// to sign.
class SigningTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-sign"};
    void SetUp() override {
        dir_ = temp_.path();
        key_ = dir_ / "me.pky";
        api_.MakeKey(key_, "Ivan Petrov", "work", "ivan@example.org", "http://example.org", "RSA",
                     kPassword);
        file_ = dir_ / "report.txt";
        WriteFile(file_, "the report, version 1\n");
    }

    // The fixed timestamp becomes the signedAt line, and Replace lets a second Sign overwrite
    // report.fsig, which the first test checks against an existing file.
    SignResult Sign(const fs::path& file, const std::string& password = kPassword,
                    const std::string& when = "16.12.2026 09:30:00") {
        // Signing again replaces the signature: the user agreed to it.
        return SignFile(
            api_, passphrases_,
            {file, key_, crypto::Secret::CopyOf(password), when, service::ExistingTarget::Replace});
    }
    // Only the signature path is given, so VerifySignature has to find the signed file by itself.
    VerifyResult Verify(const fs::path& signature) {
        return VerifySignature(api_, passphrases_, signature);
    }

    // Declared before api_ because members are built in declaration order and api_ takes
    // references to both.
    platform::MemorySettingsStore settings_;
    platform::RecordingUserInterface ui_;
    service::VornCryptoAPI api_{settings_, ui_};
    // Default pass phrases, shared by SignFile, VerifySignature and the direct OpenSignature
    // calls, so whatever these tests seal also opens here.
    SignaturePassphrases passphrases_;
    fs::path dir_, key_, file_;
};

// The stale report.fsig shows that Replace overwrites it, and the signature name is the file's
// name with its extension replaced by .fsig.
TEST_F(SigningTest, SignsBesideTheFileAndVerifiesUnchanged) {
    WriteFile(dir_ / "report.fsig", "an old signature");
    const SignResult signed_ = Sign(file_);
    ASSERT_EQ(signed_.outcome, SignOutcome::Signed) << signed_.error;
    EXPECT_EQ(signed_.signature, dir_ / "report.fsig");

    const VerifyResult v = Verify(signed_.signature);
    EXPECT_EQ(v.outcome, VerifyOutcome::ContentSame);
    EXPECT_TRUE(v.Intact());
    EXPECT_EQ(v.lines.owner, "Ivan Petrov | E-mail.: ivan@example.org | RSA");
    EXPECT_EQ(v.lines.digest, api_.HashFile(file_, 2));
    EXPECT_EQ(v.lines.fileName, "report.txt");
    EXPECT_EQ(v.lines.signedAt, "16.12.2026 09:30:00");
    EXPECT_EQ(v.original, dir_ / "report.txt");
    EXPECT_TRUE(ui_.Messages().empty());
    // No scratch or temporary file is left: the folder holds key, file and signature.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

// The whole name ".profile" is taken as the extension, so the signature is ".fsig" and not
// ".profile.fsig".
TEST_F(SigningTest, HiddenFileSignsAsItsExtensionChanged) {
    WriteFile(dir_ / ".profile", "settings");
    const SignResult s = Sign(dir_ / ".profile");
    ASSERT_EQ(s.outcome, SignOutcome::Signed) << s.error;
    EXPECT_EQ(s.signature, dir_ / ".fsig");
    EXPECT_EQ(Verify(s.signature).outcome, VerifyOutcome::ContentSame);
}

// Both calls replace the same report.fsig, so each read has to happen before the next Sign call;
// only signedAt is given different values.
TEST_F(SigningTest, SigningTwiceGivesDifferentFilesWithEqualLines) {
    const std::string first = ReadWholeFile(Sign(file_, kPassword, "one").signature);
    const std::string second = ReadWholeFile(Sign(file_, kPassword, "two").signature);
    EXPECT_NE(first, second);
    const OpenedSignature a = OpenSignature(passphrases_, first);
    const OpenedSignature b = OpenSignature(passphrases_, second);
    EXPECT_EQ(a.lines.owner, b.lines.owner);
    EXPECT_EQ(a.lines.digest, b.lines.digest);
    EXPECT_EQ(a.lines.fileName, b.lines.fileName);
    EXPECT_NE(a.lines.signedAt, b.lines.signedAt);
}

// Neither a missing path nor a folder counts as a file; an empty password is WrongPassword, not
// its own case. The last call leaves out ExistingTarget and uses its default.
TEST_F(SigningTest, RefusalsWriteNothing) {
    EXPECT_EQ(Sign(dir_ / "missing.txt").outcome, SignOutcome::NoFile);
    EXPECT_EQ(Sign(dir_).outcome, SignOutcome::NoFile);
    EXPECT_EQ(Sign(file_, "wrong password").outcome, SignOutcome::WrongPassword);
    EXPECT_EQ(Sign(file_, "").outcome, SignOutcome::WrongPassword);
    EXPECT_EQ(SignFile(api_, passphrases_,
                       {file_, dir_ / "none.pky", crypto::Secret::CopyOf(kPassword), "x"})
                  .outcome,
              SignOutcome::NoKeyFile);
    EXPECT_FALSE(fs::exists(dir_ / "report.fsig"));
}

// Signing doc.fsig would give a signature name equal to the file itself, so SignFile refuses and
// the document keeps its bytes.
TEST_F(SigningTest, ASignatureNeverReplacesWhatItSignsOrTheKey) {
    const fs::path doc = dir_ / "doc.fsig";
    WriteFile(doc, "a document that happens to end in .fsig");
    SignResult r = Sign(doc);
    EXPECT_EQ(r.outcome, SignOutcome::Failed);
    EXPECT_NE(r.error.find("file it signs"), std::string::npos) << r.error;
    EXPECT_EQ(ReadWholeFile(doc), "a document that happens to end in .fsig");

    // A key whose signature name is the key itself.
    const fs::path keyAsSig = dir_ / "me.fsig";
    // Naming the key me.fsig makes the signature for me.txt land on the key, which must also be
    // refused.
    fs::copy_file(key_, keyAsSig);
    const std::string keyBytes = ReadWholeFile(keyAsSig);
    WriteFile(dir_ / "me.txt", "text");
    r = SignFile(api_, passphrases_,
                 {dir_ / "me.txt", keyAsSig, crypto::Secret::CopyOf(kPassword), "now"});
    EXPECT_EQ(r.outcome, SignOutcome::Failed);
    EXPECT_NE(r.error.find("key file"), std::string::npos) << r.error;
    EXPECT_EQ(ReadWholeFile(keyAsSig), keyBytes);
}

// Flipping the last key byte gives DamagedKey for both passwords, so the key damage is reported
// before any password is judged.
TEST_F(SigningTest, DamagedKeySignsNothingEvenWithAnEmptyPassword) {
    std::string key = ReadWholeFile(key_);
    key[key.size() - 1] = static_cast<char>(key.back() ^ 0x55);
    WriteFile(key_, key);
    for (const char* password : {"", kPassword}) {
        EXPECT_EQ(Sign(file_, password).outcome, SignOutcome::DamagedKey) << password;
    }
    EXPECT_FALSE(fs::exists(dir_ / "report.fsig"));
    EXPECT_FALSE(ui_.Messages().empty());  // the service said why
}

// The signature is rewritten in place at each step, and good is restored before the signed file's
// content is changed.
TEST_F(SigningTest, VerdictsOfAlteredSignaturesAndFiles) {
    const fs::path sig = Sign(file_).signature;
    const std::string good = ReadWholeFile(sig);

    std::string body = good;
    // Byte size-3 lies in the body after byte 13, which the check block does not cover.
    body[good.size() - 3] = static_cast<char>(body[good.size() - 3] ^ 0x10);
    WriteFile(sig, body);
    EXPECT_TRUE(Verify(sig).Intact()) << "a changed body byte keeps the verdict";

    std::string check = good;
    // Byte 7 lies inside the 8-byte check block at bytes 5 to 12, so the verdict turns to Damaged.
    check[7] = static_cast<char>(check[7] ^ 0x10);
    WriteFile(sig, check);
    EXPECT_EQ(Verify(sig).outcome, VerifyOutcome::Damaged);

    WriteFile(sig, good);
    WriteFile(file_, "the report, version 2\n");
    EXPECT_EQ(Verify(sig).outcome, VerifyOutcome::ContentChanged);

    // Once the signature is moved, the lookup beside it finds no report.txt, yet the signature
    // still opens and its lines stay readable.
    fs::create_directory(dir_ / "elsewhere");
    fs::rename(sig, dir_ / "elsewhere" / "report.fsig");
    const VerifyResult moved = Verify(dir_ / "elsewhere" / "report.fsig");
    EXPECT_EQ(moved.outcome, VerifyOutcome::OriginalNotFound);
    EXPECT_TRUE(moved.Intact());
    EXPECT_EQ(moved.lines.fileName, "report.txt");

    EXPECT_EQ(Verify(dir_ / "none.fsig").outcome, VerifyOutcome::NoSignatureFile);
    // Three bytes are fewer than the 13-byte header, so this is Damaged rather than ReadError.
    WriteFile(dir_ / "short.fsig", "abc");
    EXPECT_EQ(Verify(dir_ / "short.fsig").outcome, VerifyOutcome::Damaged);
}

// The digest is that of outside/target.txt, so ContentChanged here shows that the differing
// sigs/target.txt was read and the relative path was not followed.
TEST_F(SigningTest, PathsInTheFileLineAreNeverFollowed) {
    // A signature naming a file elsewhere is looked up by its base name beside itself.
    fs::create_directory(dir_ / "outside");
    WriteFile(dir_ / "outside" / "target.txt", "outside");
    fs::create_directory(dir_ / "sigs");
    WriteFile(dir_ / "sigs" / "target.txt", "beside");
    const SignatureLines lines{"x", api_.HashFile(dir_ / "outside" / "target.txt", 2),
                               "../outside/target.txt", "now"};
    WriteFile(dir_ / "sigs" / "t.fsig", SealSignature(passphrases_, lines));
    const VerifyResult v = Verify(dir_ / "sigs" / "t.fsig");
    EXPECT_EQ(v.original, dir_ / "sigs" / "target.txt");
    EXPECT_EQ(v.outcome, VerifyOutcome::ContentChanged);

    // Both slash kinds separate folders; a name that is only dots, ends with a separator or is
    // empty leaves an empty base name.
    const struct {
        const char* line;
        const char* base;
    } cases[] = {{"a.txt", "a.txt"},
                 {"c:\\docs\\a.txt", "a.txt"},
                 {"/etc/passwd", "passwd"},
                 {"..", ""},
                 {"dir/", ""},
                 {"", ""},
                 {"x/..", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(SignedFileBaseName(c.line), c.base) << c.line;
}

// An empty digest, a 24-character prefix and a string that is not hex each compare as changed.
TEST_F(SigningTest, ShortOrOddDigestLinesCountAsChanged) {
    for (const std::string& digest :
         {std::string(), api_.HashFile(file_, 2).substr(0, 24), std::string("not a digest")}) {
        WriteFile(dir_ / "d.fsig", SealSignature(passphrases_, {"x", digest, "report.txt", "now"}));
        EXPECT_EQ(Verify(dir_ / "d.fsig").outcome, VerifyOutcome::ContentChanged) << digest;
    }
    // Exactly the first 25 characters are compared: index 24 counts, index 25 and later not.
    const std::string fresh = api_.HashFile(file_, 2);
    // Swapping between 'A' and 'B' always changes the character. Index 24 is the 25th character,
    // the last one compared, while 25 and 30 are outside it; this needs a digest longer than 30
    // characters.
    for (const auto& [index, expected] :
         {std::pair{24, VerifyOutcome::ContentChanged}, std::pair{25, VerifyOutcome::ContentSame},
          std::pair{30, VerifyOutcome::ContentSame}}) {
        std::string digest = fresh;
        digest[static_cast<std::size_t>(index)] =
            digest[static_cast<std::size_t>(index)] == 'A' ? 'B' : 'A';
        WriteFile(dir_ / "d.fsig", SealSignature(passphrases_, {"x", digest, "report.txt", "now"}));
        EXPECT_EQ(Verify(dir_ / "d.fsig").outcome, expected) << "changed at " << index;
    }
}

// With no permission bits the file cannot be opened, yet the signature still opens, so the verdict
// stays intact while the content counts as changed.
TEST_F(SigningTest, UnreadableSignedFileKeepsTheVerdictAndCountsAsChanged) {
    const SignResult s = Sign(file_);
    ASSERT_EQ(s.outcome, SignOutcome::Signed);
    fs::permissions(file_, fs::perms::none);
    // Root reads any file: the check runs in a child without root's rights.
    const bool root = ::geteuid() == 0;
    // The child drops to an unprivileged user, which must still be able to enter the temporary
    // folder.
    if (root)
        fs::permissions(dir_, fs::perms(0755));
    // Forking keeps the test process's rights; the child reports through exit-status bits and uses
    // _exit to skip the test framework's cleanup in the copy.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group must change first: once the user ID is dropped, the process may no longer
        // change its group.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        const VerifyResult v = Verify(s.signature);
        int failures = 0;
        failures |= v.outcome != VerifyOutcome::ContentChanged ? 1 : 0;
        failures |= !v.Intact() ? 2 : 0;
        failures |= v.lines.owner.find("Ivan Petrov") == std::string::npos ? 4 : 0;
        // The child's copy of ui_ must have recorded exactly this one message.
        failures |= ui_.Messages() != std::vector<std::string>{"Unable to open file!"} ? 8 : 0;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 outcome, 2 verdict, 4 lines, 8 message, 10 no child";
}

// One byte over kSignatureFileMaxSize gives ReadError with "too large" rather than Damaged, so the
// size is checked before the content is parsed.
TEST_F(SigningTest, SignatureLargerThanAnySignatureIsNotRead) {
    WriteFile(dir_ / "huge.fsig", std::string(kSignatureFileMaxSize + 1, 's'));
    const VerifyResult v = Verify(dir_ / "huge.fsig");
    EXPECT_EQ(v.outcome, VerifyOutcome::ReadError);
    EXPECT_FALSE(v.Intact());
    EXPECT_NE(v.error.find("too large"), std::string::npos) << v.error;
}

// A name with characters outside CP1251 still signs and verifies.
TEST_F(SigningTest, NonCp1251NamesRoundTrip) {
    const fs::path odd = dir_ / "日本.txt";
    WriteFile(odd, "data");
    const SignResult s = Sign(odd);
    ASSERT_EQ(s.outcome, SignOutcome::Signed) << s.error;
    EXPECT_EQ(Verify(s.signature).outcome, VerifyOutcome::ContentSame);

    const fs::path cyrillic = dir_ / "отчёт.txt";
    WriteFile(cyrillic, "data");
    const SignResult c = Sign(cyrillic);
    ASSERT_EQ(c.outcome, SignOutcome::Signed);
    const VerifyResult v = Verify(c.signature);
    EXPECT_EQ(v.outcome, VerifyOutcome::ContentSame);
    // The Cyrillic name is kept as CP1251 bytes, and ContentSame shows that verification still
    // finds the file by its own name.
    EXPECT_EQ(v.lines.fileName, "\xee\xf2\xf7\xb8\xf2.txt");  // stored as CP1251
}

// Only the file pass phrase comes from settings while the line pass phrase stays built in, and
// that one change is enough to stop the default pass phrases from opening the file.
TEST_F(SigningTest, SettingsReplaceTheBuiltInPassPhrases) {
    settings_.WriteText("SignFilePassphrase", "11111111-2222-3333-4444-555555555555");
    const SignaturePassphrases fromSettings = SignaturePassphrases::FromSettings(settings_);
    EXPECT_EQ(fromSettings.file, "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(fromSettings.line, kBuiltInSignLinePassphrase);
    const std::string sealed = SealSignature(fromSettings, {"a", "b", "c", "d"});
    EXPECT_FALSE(OpenSignature(passphrases_, sealed).intact);
    EXPECT_TRUE(OpenSignature(fromSettings, sealed).intact);
}

}  // namespace
}  // namespace vorn::operations
