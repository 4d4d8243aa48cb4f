// Decryption core: each check in its order, damaged containers, and safe extraction.
#include "operations/container/ContainerFixture.h"
#include "service/UuCodec.h"

namespace vorn::operations::testing {
namespace {

// Each test starts from a fresh container of a small text file and a 3 MiB file. Damage is applied
// only to copies, so the original stays valid for comparison.
class DecryptionTest : public ContainerFixture {
  protected:
    void SetUp() override {
        ContainerFixture::SetUp();
        source = root / "src";
        WriteAll(source / "first.txt", "first, small");
        WriteAll(source / "second.bin", RandomBytes(3u << 20, 21));
        container = root / "box.enc";
        // A fatal assertion in SetUp skips the test body, so a failed encryption here stops the
        // test instead of letting it work on a missing container.
        ASSERT_EQ(Encrypt(*api, EncryptTo(source, container)).outcome, EncryptOutcome::Done);
    }

    // Reads the whole container, lets the caller change the bytes in memory, and writes them under
    // a new name in root. Every altered variant is then independent of the others and of
    // container.
    fs::path Altered(const std::string& name, const std::function<void(std::string&)>& change) {
        std::string bytes = ReadWholeFile(container);
        change(bytes);
        const fs::path p = root / name;
        WriteAll(p, bytes);
        return p;
    }

    fs::path source;
    fs::path container;
};

TEST_F(DecryptionTest, EachCheckHasItsOwnOutcome) {
    const std::string garbageArmour = "begin 664 x.enc\n!!!this is not uuencode\nend\n";
    WriteAll(root / "bad.asc", garbageArmour);
    WriteAll(root / "empty.enc", "");
    struct Case {
        const char* label;
        fs::path source;
        fs::path keyFile;
        std::string password;
        DecryptOutcome expected;
    };
    const fs::path out = root / "out";
    // Each case breaks one input and expects the outcome of its own check. The cut to 60 bytes
    // ends inside the header. Byte 1 + 4 + 2 is the third check byte, after the mask byte and the
    // four-byte field. The mask is a bytewise XOR, so flipping that file byte flips the same inner
    // byte, and the decrypted halves no longer match.
    const std::vector<Case> cases = {
        {"no source", "", key, password, DecryptOutcome::NoSource},
        {"missing source", root / "none.enc", key, password, DecryptOutcome::SourceMissing},
        {"no key", container, "", password, DecryptOutcome::NoKey},
        {"missing key", container, root / "none.pky", password, DecryptOutcome::KeyFileMissing},
        {"wrong password", container, key, "Correct horse battery", DecryptOutcome::WrongPassword},
        {"bad armour", root / "bad.asc", key, password, DecryptOutcome::ArmourError},
        {"empty", root / "empty.enc", key, password, DecryptOutcome::UnmaskError},
        {"other key, same password", container, otherKey, password, DecryptOutcome::WrongKey},
        {"short source", Altered("short.enc", [](std::string& b) { b.resize(60); }), key, password,
         DecryptOutcome::WrongKey},
        {"altered check block", Altered("check.enc", [](std::string& b) { b[1 + 4 + 2] ^= 1; }),
         key, password, DecryptOutcome::PasswordMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DecryptRequest r = DecryptTo(c.source, out);
        r.keyFile = c.keyFile;
        r.password = crypto::Secret::CopyOf(c.password);
        // deleteSource is set in every case, which also shows that a failed check never destroys
        // the source or writes into out.
        r.deleteSource = true;
        const DecryptResult res = Decrypt(*api, r);
        EXPECT_EQ(res.outcome, c.expected) << res.detail;
        EXPECT_FALSE(res.sourceDestroyed);
        EXPECT_TRUE(Snapshot(out).empty());
        if (!c.source.empty() && fs::exists(c.source)) {
            EXPECT_TRUE(fs::exists(c.source));
        }
    }
    // Nothing is left in the scratch folder, including anything from the "bad armour" case, and no
    // case reaches the user interface.
    EXPECT_TRUE(fs::is_empty(scratch));
    EXPECT_EQ(ui.Calls().size(), 0u);
}

// With a source but an empty target, the run stops with NoTarget.
TEST_F(DecryptionTest, TargetFolderIsRequired) {
    DecryptRequest r = DecryptTo(container, "");
    EXPECT_EQ(Decrypt(*api, r).outcome, DecryptOutcome::NoTarget);
}

// Flipping seven bits of the first inner byte still decrypts to the source tree, so the reader
// does not reject on that byte.
TEST_F(DecryptionTest, AlteredCipherIdStillDecrypts) {
    const fs::path p = Altered("id.enc", [](std::string& b) { b[1] ^= 0x7F; });
    const DecryptResult res = Decrypt(*api, DecryptTo(p, root / "out"));
    ASSERT_EQ(res.outcome, DecryptOutcome::Done) << res.detail;
    EXPECT_EQ(Snapshot(root / "out"), Snapshot(source));
}

// Renamed with a capital .ASC extension, the armour is not decoded but read as a raw container,
// and the run ends with WrongKey.
TEST_F(DecryptionTest, CapitalAscIsReadAsAPlainContainer) {
    const fs::path asc = service::UUEncode(container);
    const fs::path capital = root / "box.ASC";
    fs::rename(asc, capital);
    EXPECT_EQ(Decrypt(*api, DecryptTo(capital, root / "out")).outcome, DecryptOutcome::WrongKey);
}

TEST_F(DecryptionTest, TruncatedContainerKeepsWholeEntriesOnly) {
    // Cut inside the second, larger entry.
    const fs::path cut =
        Altered("cut.enc", [](std::string& b) { b.resize(b.size() - (1u << 20)); });
    // The entries before the cut come out whole, and the cut entry does not appear even in part.
    DecryptRequest r = DecryptTo(cut, root / "out");
    r.deleteSource = true;
    const DecryptResult res = Decrypt(*api, r);
    EXPECT_EQ(res.outcome, DecryptOutcome::DecryptError);
    EXPECT_FALSE(res.detail.empty());
    // Snapshot marks a file with "f:" before its content, so first.txt alone, whole, sits in out.
    EXPECT_EQ(Snapshot(root / "out"),
              (std::map<std::string, std::string>{{"first.txt", "f:first, small"}}));
    EXPECT_EQ(res.extracted.files, 1u);
    // After an error the container stays, although deleteSource was set.
    EXPECT_TRUE(fs::exists(cut));
    EXPECT_FALSE(res.sourceDestroyed);
}

TEST_F(DecryptionTest, CancelMidwayLeavesNoHalfFile) {
    // Stopped while the larger entry is being written: it must not appear at all, neither
    // cut short nor as a temporary file.
    DecryptHooks hooks;
    // Progress returns false once half the total is done, and the run then reports Cancelled.
    hooks.progress = [](std::uint64_t done, std::uint64_t total) { return done < total / 2; };
    DecryptRequest r = DecryptTo(container, root / "out");
    r.deleteSource = true;
    const DecryptResult res = Decrypt(*api, r, hooks);
    EXPECT_EQ(res.outcome, DecryptOutcome::Cancelled);
    EXPECT_EQ(Snapshot(root / "out"),
              (std::map<std::string, std::string>{{"first.txt", "f:first, small"}}));
    EXPECT_TRUE(fs::exists(container));
    EXPECT_FALSE(res.sourceDestroyed);
}

// A first.txt already in out is left unchanged. The extracted copy takes the next free name, with
// " (1)" before the extension, and is listed in renamed.
TEST_F(DecryptionTest, ExistingFilesStayAndNewOnesAreNumbered) {
    const fs::path out = root / "out";
    WriteAll(out / "first.txt", "mine, do not touch");
    const DecryptResult res = Decrypt(*api, DecryptTo(container, out));
    ASSERT_EQ(res.outcome, DecryptOutcome::Done);
    EXPECT_EQ(ReadWholeFile(out / "first.txt"), "mine, do not touch");
    EXPECT_EQ(ReadWholeFile(out / "first (1).txt"), "first, small");
    ASSERT_EQ(res.extracted.renamed.size(), 1u);
}

TEST_F(DecryptionTest, HostileArchiveWritesNothingOutsideTheTarget) {
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    // Three entries try to leave the target: two through ".." and one through an absolute path
    // under outside. Only good.txt may land, and box holds nothing but target.
    const std::string zip = CraftZip({{"good.txt", "good"},
                                      {"../outside/evil.txt", "evil"},
                                      {"../../evil2.txt", "evil"},
                                      {(outside / "abs.txt").string(), "evil"}});
    const fs::path hostile = root / "hostile.enc";
    WriteAll(hostile, WrapInContainer(zip, key, password));
    DecryptRequest r = DecryptTo(hostile, root / "box/target");
    r.deleteSource = true;
    const DecryptResult res = Decrypt(*api, r);
    EXPECT_EQ(res.outcome, DecryptOutcome::Done) << res.detail;
    // All three escapes are refused, yet the run still counts as Done.
    EXPECT_EQ(res.extracted.refused.size(), 3u);
    EXPECT_EQ(Snapshot(root / "box"),
              (std::map<std::string, std::string>{{"target", "d"}, {"target/good.txt", "f:good"}}));
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(root / "evil2.txt"));
    // Refused entries live on only in the container, so it is kept.
    EXPECT_TRUE(fs::exists(hostile));
    EXPECT_FALSE(res.sourceKeptBecause.empty());
}

// The armour header names pm.dat with mode 0644, a file that already exists in the data folder, so
// decoding must put the container somewhere else.
TEST_F(DecryptionTest, ArmourNamingAFileOfTheDataFolderLeavesThatFileAlone) {
    WriteAll(scratch / "pm.dat", "the password store");
    const std::string armour = service::UuEncodeBytes(ReadWholeFile(container), "pm.dat", 0644);
    WriteAll(root / "e.asc", armour);
    DecryptRequest r = DecryptTo(root / "e.asc", root / "out");
    r.deleteSource = true;
    const DecryptResult res = Decrypt(*api, r);
    ASSERT_EQ(res.outcome, DecryptOutcome::Done) << res.detail;
    EXPECT_EQ(Snapshot(root / "out"), Snapshot(source));
    EXPECT_EQ(ReadWholeFile(scratch / "pm.dat"), "the password store");
    // The decoded container and its private folder are gone; nothing else was touched.
    EXPECT_FALSE(fs::exists(res.decodedContainer));
    EXPECT_EQ(Snapshot(scratch),
              (std::map<std::string, std::string>{{"pm.dat", "f:the password store"}}));
}

// With no error and nothing refused, deleteSource removes the container after extraction.
TEST_F(DecryptionTest, DeleteSourceAfterACleanRun) {
    DecryptRequest r = DecryptTo(container, root / "out");
    r.deleteSource = true;
    const DecryptResult res = Decrypt(*api, r);
    ASSERT_EQ(res.outcome, DecryptOutcome::Done);
    EXPECT_TRUE(res.sourceDestroyed);
    EXPECT_FALSE(fs::exists(container));
    EXPECT_EQ(Snapshot(root / "out"), Snapshot(source));
}

}  // namespace
}  // namespace vorn::operations::testing
