// Encryption core: round trips, the layout on disk, the options, and failures that leave nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <utility>

#include "crypto/random/SystemRandom.h"
#include "operations/container/ContainerFixture.h"

namespace vorn::operations::testing {
namespace {

using EncryptionTest = ContainerFixture;

// Each case encrypts one source and decrypts it again. A folder comes back as its tree, a single
// file as one entry of the same name, and an empty file as an empty entry.
TEST_F(EncryptionTest, FilesAndFoldersComeBackWhole) {
    const fs::path tree = MakeTree("tree");
    const fs::path single = root / "single/report.pdf";
    WriteAll(single, RandomBytes(70000, 9));
    const fs::path empty = root / "single/empty.txt";
    WriteAll(empty, "");
    struct Case {
        const char* label;
        fs::path source;
        std::map<std::string, std::string> expected;
    };
    for (const Case& c :
         {Case{"folder", tree, Snapshot(tree)},
          Case{"file", single, {{"report.pdf", Snapshot(single.parent_path())["report.pdf"]}}},
          Case{"empty file", empty, {{"empty.txt", "f:"}}}}) {
        SCOPED_TRACE(c.label);
        const fs::path target = root / (std::string(c.label) + ".enc");
        const EncryptResult enc = Encrypt(*api, EncryptTo(c.source, target));
        ASSERT_EQ(enc.outcome, EncryptOutcome::Done) << enc.detail;
        EXPECT_EQ(enc.output, target);
        // The label is the archive size in whole KiB, rounded down, followed by ".kb ". An archive
        // of 5000 bytes gives "4.kb ".
        EXPECT_EQ(enc.sizeLabel, std::to_string(enc.archiveSize / 1024) + ".kb ");
        // The container is one mask byte, the inner header and the archive, with nothing after it.
        EXPECT_EQ(fs::file_size(target), 1 + kInnerHeaderSize + enc.archiveSize);
        EXPECT_EQ(enc.transactionCode.size(), 40u);
        EXPECT_FALSE(enc.startTime.empty());
        EXPECT_FALSE(enc.finishTime.empty());

        const fs::path out = root / (std::string("out-") + c.label);
        const DecryptResult dec = Decrypt(*api, DecryptTo(target, out));
        ASSERT_EQ(dec.outcome, DecryptOutcome::Done) << dec.detail;
        // On decryption the label is the container size without the mask byte, as a plain decimal
        // number.
        EXPECT_EQ(dec.sizeLabel, std::to_string(fs::file_size(target) - 1));
        EXPECT_EQ(Snapshot(out), c.expected);
    }
    // A clean round trip shows nothing to the user.
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(EncryptionTest, LargeFileStreamsThrough) {
    const fs::path big = root / "big/video.bin";
    // Half incompressible, half runs: both paths of the deflater.
    WriteAll(big, RandomBytes(16u << 20, 4) + std::string(16u << 20, 'v'));
    const fs::path target = root / "big.enc";
    std::uint64_t lastDone = 0;
    std::uint64_t lastTotal = 0;
    EncryptHooks hooks;
    // Progress must never go back. Its last call reports the source's own byte count, not the
    // archive's, as both done and total.
    hooks.progress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
        return true;
    };
    ASSERT_EQ(Encrypt(*api, EncryptTo(big, target), hooks).outcome, EncryptOutcome::Done);
    EXPECT_EQ(lastDone, fs::file_size(big));
    EXPECT_EQ(lastTotal, fs::file_size(big));
    const fs::path out = root / "big-out";
    ASSERT_EQ(Decrypt(*api, DecryptTo(target, out)).outcome, DecryptOutcome::Done);
    EXPECT_EQ(ReadWholeFile(out / "video.bin"), ReadWholeFile(big));
}

// The bytes of the container, unmasked and decrypted by hand from the layout.
struct Opened {
    // The file's first byte, which is XORed into every later byte.
    std::uint8_t mask;
    // Every byte after the mask, unmasked but still encrypted.
    std::string inner;
    // The decrypted check block read as two 32-bit words in host byte order.
    std::uint32_t half[2];
    std::string body;  // the ZIP archive
};

// Undoes the layout by hand. It strips the mask with XOR and decrypts the 8 check bytes at offset
// 4 of the inner container. It then decrypts everything past the inner header with the same cipher
// object, in the order the writer encrypted them.
Opened OpenByHand(const fs::path& container, const std::string& password) {
    const std::string raw = ReadWholeFile(container);
    Opened o{};
    o.mask = static_cast<std::uint8_t>(raw.at(0));
    // XOR undoes itself, so applying the mask again restores the inner bytes. With K = 0 they
    // equal the file's bytes.
    for (std::size_t i = 1; i < raw.size(); ++i) {
        o.inner.push_back(static_cast<char>(raw[i] ^ static_cast<char>(o.mask)));
    }
    crypto::Rc6 cipher;
    cipher.InitFromPassphrase<crypto::Sha1>(password);
    std::string check = o.inner.substr(4, 8);
    cipher.Decrypt(check.data(), check.data(), 8);
    // memcpy keeps host byte order. On a little-endian host each word reads as CheckBlockPlain
    // wrote it.
    std::memcpy(o.half, check.data(), 8);
    o.body = o.inner.substr(kInnerHeaderSize);
    cipher.Decrypt(o.body.data(), o.body.data(), o.body.size());
    return o;
}

TEST_F(EncryptionTest, LayoutOnDiskWithFixedDraws) {
    const fs::path src = root / "doc.txt";
    WriteAll(src, "the quick brown fox jumps over the lazy dog\n");
    // Runs one encryption with fixed draws: the mask draw returns the given value, the check-half
    // draw returns 4321, and every other draw returns 0. Two runs then differ only in their mask.
    auto encryptWith = [&](std::uint32_t mask, const fs::path& target) {
        crypto::ScopedRandomOverride fixed([mask](std::uint32_t n) -> std::uint32_t {
            if (n == kMaskDraw) {
                return mask;
            }
            return n == kCheckHalfDraw ? 4321 : 0;
        });
        return Encrypt(*api, EncryptTo(src, target));
    };
    ASSERT_EQ(encryptWith(0, root / "k0.enc").outcome, EncryptOutcome::Done);
    ASSERT_EQ(encryptWith(0x1A5, root / "k5.enc").outcome, EncryptOutcome::Done);
    const std::string zero = ReadWholeFile(root / "k0.enc");
    const std::string five = ReadWholeFile(root / "k5.enc");

    // With K = 0 the file is a zero byte and the inner container as it stands.
    ASSERT_EQ(zero.size(), five.size());
    EXPECT_EQ(zero[0], '\0');
    EXPECT_EQ(static_cast<std::uint8_t>(five[0]), 0xA5);  // the low 8 bits of the draw
    // Every byte after the first differs between the two files by exactly 0xA5, because mask 0
    // leaves the inner container as it stands.
    for (std::size_t i = 1; i < zero.size(); ++i) {
        ASSERT_EQ(static_cast<std::uint8_t>(five[i]), static_cast<std::uint8_t>(zero[i] ^ 0xA5))
            << i;
    }
    const Opened o = OpenByHand(root / "k0.enc", password);
    // The inner container starts with these four bytes, then the check block, then the first 101
    // bytes of the key file as its stamp.
    EXPECT_EQ(o.inner.substr(0, 4), std::string("\x04\0\0\0", 4));
    EXPECT_EQ(o.inner.substr(12, 101), ReadWholeFile(key).substr(0, 101));
    // Both 16-bit halves were drawn as 4321, so the word is 4321 + 65536 x 4321 = 283185377.
    EXPECT_EQ(o.half[0], 4321u + 65536u * 4321u);
    EXPECT_EQ(o.half[1], o.half[0]);

    // The archive recovered by the engine alone is an ordinary ZIP.
    const fs::path zip = root / "inner.zip";
    WriteAll(zip, o.body);
    // Each outside tool checks the archive only when it is installed. A missing tool skips its
    // check instead of failing it.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("unzip -tq " + zip.string() + " >/dev/null").c_str()), 0);
    }
    if (std::system("command -v 7zz >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("7zz t " + zip.string() + " >/dev/null").c_str()), 0);
    }
}

// Fresh draws change each run's bytes, so two containers of the same content differ. The key stamp
// and the equal halves stay the same.
TEST_F(EncryptionTest, EveryRunDiffersButCarriesTheSameKeyStamp) {
    const fs::path src = root / "same.txt";
    WriteAll(src, "same content");
    ASSERT_EQ(Encrypt(*api, EncryptTo(src, root / "1.enc")).outcome, EncryptOutcome::Done);
    ASSERT_EQ(Encrypt(*api, EncryptTo(src, root / "2.enc")).outcome, EncryptOutcome::Done);
    EXPECT_NE(ReadWholeFile(root / "1.enc"), ReadWholeFile(root / "2.enc"));
    for (const char* name : {"1.enc", "2.enc"}) {
        const Opened o = OpenByHand(root / name, password);
        EXPECT_EQ(o.inner.substr(12, 101), ReadWholeFile(key).substr(0, 101));
        EXPECT_EQ(o.half[0], o.half[1]);
        // Each 16-bit half of the check value stays at or below 65534.
        EXPECT_LE(o.half[0] & 0xFFFF, 65534u);
        EXPECT_LE(o.half[0] >> 16, 65534u);
    }
}

// Each case supplies one field more than the one before, so the outcome names the first missing or
// bad field. A missing key file is reported before a missing source.
TEST_F(EncryptionTest, FieldsAreCheckedInOrder) {
    const fs::path src = root / "s.txt";
    WriteAll(src, "x");
    struct Case {
        fs::path source, keyFile, target;
        EncryptOutcome expected;
    };
    const fs::path t = root / "t.enc";
    for (const Case& c :
         {Case{"", "", "", EncryptOutcome::NoSource}, Case{src, "", "", EncryptOutcome::NoKey},
          Case{src, key, "", EncryptOutcome::NoTarget},
          Case{src, root / "none.pky", t, EncryptOutcome::KeyFileMissing},
          Case{root / "none.txt", key, t, EncryptOutcome::Failed}}) {
        EncryptRequest r;
        r.source = c.source;
        r.keyFile = c.keyFile;
        r.target = c.target;
        EXPECT_EQ(Encrypt(*api, r).outcome, c.expected) << c.source << " " << c.keyFile;
        // No case, failing at any check, creates t.
        EXPECT_FALSE(fs::exists(t));
    }
}

// Three bad inputs, each with deleteSource set, must fail without writing a target or touching the
// tree.
TEST_F(EncryptionTest, BadKeysAndTargetsWriteNothing) {
    const fs::path tree = MakeTree("tree");
    const auto before = Snapshot(tree);
    const fs::path shortKey = root / "keys/short.pky";
    // The key file is cut shorter than the 101 bytes that the header copies from it.
    WriteAll(shortKey, ReadWholeFile(key).substr(0, 100));
    std::string damaged = ReadWholeFile(key);
    damaged[damaged.size() - 3] ^= 0x55;  // inside the key body: the digest header no longer fits
    const fs::path damagedKey = root / "keys/damaged.pky";
    WriteAll(damagedKey, damaged);
    struct Case {
        const char* label;
        fs::path keyFile;
        fs::path target;
        EncryptOutcome expected;
    };
    for (const Case& c :
         {Case{"short key", shortKey, root / "out.enc", EncryptOutcome::Failed},
          Case{"damaged key", damagedKey, root / "out.enc", EncryptOutcome::DamagedKey},
          Case{"target inside source", key, tree / "nested/out.enc", EncryptOutcome::Failed}}) {
        SCOPED_TRACE(c.label);
        EncryptRequest r = EncryptTo(tree, c.target);
        r.keyFile = c.keyFile;
        r.deleteSource = true;
        const EncryptResult res = Encrypt(*api, r);
        EXPECT_EQ(res.outcome, c.expected) << res.detail;
        EXPECT_FALSE(fs::exists(c.target));
        EXPECT_FALSE(res.sourceDestroyed);
        EXPECT_EQ(Snapshot(tree), before);
        // A transaction code of 40 characters is handed out even for a failed run.
        EXPECT_EQ(res.transactionCode.size(), 40u);  // the receipt appears after any run
    }
    // Only the damaged key made the service speak.
    EXPECT_EQ(ui.Calls().size(), 2u);  // its message and its beep
    EXPECT_TRUE(Leftovers(root).empty());
}

TEST_F(EncryptionTest, FullDiskLeavesNoTargetAndTheSourceIntact) {
    const fs::path src = root / "src/large.bin";
    WriteAll(src, RandomBytes(6u << 20, 11));
    const std::string before = ReadWholeFile(src);
    const fs::path target = root / "full.enc";
    // The limit is set in a forked child so that it never applies to the test process. The child
    // reports back only through its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A 2 MB file size limit stands in for a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2u << 20, 2u << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const EncryptResult r = Encrypt(*api, EncryptTo(src, target));
        ::_exit(r.outcome == EncryptOutcome::Failed && !r.detail.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(Leftovers(root).empty());
    EXPECT_EQ(ReadWholeFile(src), before);
}

TEST_F(EncryptionTest, CancelLeavesNothing) {
    const fs::path src = root / "src/large.bin";
    WriteAll(src, RandomBytes(8u << 20, 12));
    EncryptHooks hooks;
    // Progress returns false once 2 MiB of the 8 MiB source is done. Even with deleteSource set,
    // the source stays and no container remains.
    hooks.progress = [](std::uint64_t done, std::uint64_t) { return done < (2u << 20); };
    EncryptRequest r = EncryptTo(src, root / "c.enc");
    r.deleteSource = true;
    const EncryptResult res = Encrypt(*api, r, hooks);
    EXPECT_EQ(res.outcome, EncryptOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(root / "c.enc"));
    EXPECT_TRUE(fs::exists(src));
    EXPECT_TRUE(Leftovers(root).empty());
}

TEST_F(EncryptionTest, SourceIsDestroyedOnlyAfterAGoodReRead) {
    const fs::path tree = MakeTree("tree");
    const auto before = Snapshot(tree);
    EncryptRequest r = EncryptTo(tree, root / "tree.enc");
    r.deleteSource = true;
    // The new container is damaged between writing and reading back.
    EncryptHooks hooks;
    // When verification begins, the fresh container is cut to two thirds of its size so the
    // re-read fails. The run still reports Done, but the source is kept with a reason.
    hooks.onStage = [&](EncryptStage stage) {
        if (stage == EncryptStage::Verifying) {
            std::string c = ReadWholeFile(r.target);
            c.resize(c.size() * 2 / 3);
            WriteAll(r.target, c);
        }
    };
    EncryptResult res = Encrypt(*api, r, hooks);
    EXPECT_EQ(res.outcome, EncryptOutcome::Done);
    EXPECT_FALSE(res.sourceDestroyed);
    EXPECT_NE(res.sourceKeptBecause, "");
    EXPECT_EQ(Snapshot(tree), before);

    // Replace lets the second run write over the damaged container. Its re-read succeeds, so the
    // tree is destroyed and the new container restores it whole.
    r.existing = service::ExistingTarget::Replace;  // the damaged container goes
    res = Encrypt(*api, r);
    ASSERT_EQ(res.outcome, EncryptOutcome::Done);
    EXPECT_TRUE(res.sourceDestroyed) << res.sourceKeptBecause;
    EXPECT_FALSE(fs::exists(tree));
    const fs::path out = root / "out";
    ASSERT_EQ(Decrypt(*api, DecryptTo(r.target, out)).outcome, DecryptOutcome::Done);
    EXPECT_EQ(Snapshot(out), before);
}

TEST_F(EncryptionTest, TwoRunsRacingForOneTargetNeverBothDestroyTheirSources) {
    const fs::path first = root / "src/first.txt";
    const fs::path second = root / "src/second.txt";
    WriteAll(first, "first source");
    WriteAll(second, "second source");
    const fs::path target = root / "shared.enc";
    EncryptRequest a = EncryptTo(first, target);
    a.deleteSource = true;
    EncryptRequest b = EncryptTo(second, target);
    b.deleteSource = true;
    // The second run finishes while the first reads its container back.
    EncryptResult resultB;
    EncryptHooks hooks;
    // The hook runs b on the same thread inside a's Verifying stage, so b starts and ends while
    // a's container is already in place.
    hooks.onStage = [&](EncryptStage stage) {
        if (stage == EncryptStage::Verifying) {
            resultB = Encrypt(*api, b);
        }
    };
    const EncryptResult resultA = Encrypt(*api, a, hooks);
    ASSERT_EQ(resultA.outcome, EncryptOutcome::Done) << resultA.detail;
    EXPECT_TRUE(resultA.sourceDestroyed) << resultA.sourceKeptBecause;
    // b finds the name taken and fails. Its source stays, and the target holds a's file.
    EXPECT_EQ(resultB.outcome, EncryptOutcome::Failed);
    EXPECT_NE(resultB.detail.find("exists already"), std::string::npos) << resultB.detail;
    EXPECT_EQ(ReadWholeFile(second), "second source");
    // Whatever was destroyed is in the target.
    ASSERT_EQ(Decrypt(*api, DecryptTo(target, root / "out")).outcome, DecryptOutcome::Done);
    EXPECT_EQ(ReadWholeFile(root / "out/first.txt"), "first source");
    EXPECT_TRUE(Leftovers(root).empty());
}

// The other order: the second run begins, the first one finishes whole (its source is gone
// and its run over, so no lock guards its container), then the second one would rename over
// it. A name free when a run began is never taken from whoever took it meanwhile.
TEST_F(EncryptionTest, ARunNeverReplacesAContainerMadeAfterItBegan) {
    const fs::path first = root / "src/first.txt";
    const fs::path second = root / "src/second.txt";
    WriteAll(first, "first source");
    WriteAll(second, "second source");
    const fs::path target = root / "shared.enc";
    EncryptRequest a = EncryptTo(first, target);
    a.deleteSource = true;
    EncryptRequest b = EncryptTo(second, target);
    b.deleteSource = true;
    EncryptResult resultB;
    bool ran = false;
    EncryptHooks hooks;
    // std::exchange returns false only on the first call, so b runs once, inside a's first entry
    // event, while a is still packing.
    hooks.onEntry = [&](const platform::zip::ZipWriteEvent&) {
        if (!std::exchange(ran, true)) {
            resultB = Encrypt(*api, b);
        }
    };
    const EncryptResult resultA = Encrypt(*api, a, hooks);
    ASSERT_TRUE(ran);
    ASSERT_EQ(resultB.outcome, EncryptOutcome::Done) << resultB.detail;
    EXPECT_TRUE(resultB.sourceDestroyed) << resultB.sourceKeptBecause;
    // a finds the name taken by b's finished container and fails. It replaces nothing and keeps
    // its own source.
    EXPECT_EQ(resultA.outcome, EncryptOutcome::Failed);
    EXPECT_NE(resultA.detail.find("appeared meanwhile"), std::string::npos) << resultA.detail;
    EXPECT_FALSE(resultA.sourceDestroyed);
    EXPECT_EQ(ReadWholeFile(first), "first source");
    ASSERT_EQ(Decrypt(*api, DecryptTo(target, root / "out")).outcome, DecryptOutcome::Done);
    EXPECT_EQ(ReadWholeFile(root / "out/second.txt"), "second source");
    EXPECT_TRUE(Leftovers(root).empty());
}

TEST_F(EncryptionTest, SourceIsKeptWhenTheTargetWasReplacedBeforeItsDestruction) {
    const fs::path other = root / "other.txt";
    WriteAll(other, "someone else's");
    // other.enc is a good container of the same key, so only the fact that the target was replaced
    // can keep the source.
    ASSERT_EQ(Encrypt(*api, EncryptTo(other, root / "other.enc")).outcome, EncryptOutcome::Done);
    const fs::path src = root / "src/mine.txt";
    WriteAll(src, "mine");
    EncryptRequest r = EncryptTo(src, root / "mine.enc");
    r.deleteSource = true;
    // Another program (which takes no lock) puts a good container of the same key in place.
    EncryptHooks hooks;
    hooks.onStage = [&](EncryptStage stage) {
        if (stage == EncryptStage::Verifying) {
            fs::rename(root / "other.enc", r.target);
        }
    };
    const EncryptResult res = Encrypt(*api, r, hooks);
    ASSERT_EQ(res.outcome, EncryptOutcome::Done) << res.detail;
    EXPECT_FALSE(res.sourceDestroyed);
    EXPECT_NE(res.sourceKeptBecause.find("replaced"), std::string::npos) << res.sourceKeptBecause;
    EXPECT_EQ(ReadWholeFile(src), "mine");
}

TEST_F(EncryptionTest, WhatChangedSincePackingIsKeptAndNamed) {
    const fs::path tree = MakeTree("tree");
    const fs::path log = tree / "nested/app.log";
    WriteAll(log, "line 1\n");
    const fs::path single = root / "single.log";
    WriteAll(single, "line 1\n");
    // The same late change is made to a folder source and to a single-file source.
    for (const fs::path& source : {tree, single}) {
        SCOPED_TRACE(source.string());
        const bool folder = source == tree;
        const fs::path appended = folder ? log : single;
        EncryptRequest r = EncryptTo(source, root / (source.filename().string() + ".enc"));
        r.deleteSource = true;
        // The log grows, and a new file appears, after they were packed.
        EncryptHooks hooks;
        // Between packing and the re-read the log gets a second line, and for the folder a new
        // file appears. Both must survive destruction and be listed in sourceKept.
        hooks.onStage = [&](EncryptStage stage) {
            if (stage == EncryptStage::Verifying) {
                std::ofstream(appended, std::ios::app) << "line 2, written later\n";
                if (folder) {
                    WriteAll(tree / "new.txt", "arrived while packing");
                }
            }
        };
        const EncryptResult res = Encrypt(*api, r, hooks);
        ASSERT_EQ(res.outcome, EncryptOutcome::Done) << res.detail;
        EXPECT_FALSE(res.sourceDestroyed);
        EXPECT_EQ(ReadWholeFile(appended), "line 1\nline 2, written later\n");
        std::vector<std::string> kept = res.sourceKept;
        // sourceKept's order is not relied on; sorting makes the comparison exact.
        std::sort(kept.begin(), kept.end());
        if (folder) {
            EXPECT_EQ(
                kept,
                (std::vector<std::string>{
                    (tree / "nested/app.log").string() + ": changed or added since it was packed",
                    (tree / "new.txt").string() + ": changed or added since it was packed"}));
            EXPECT_EQ(ReadWholeFile(tree / "new.txt"), "arrived while packing");
            // Everything else went: 6 files of the tree.
            EXPECT_EQ(res.sourceFilesDestroyed, 6u);
            EXPECT_EQ(Snapshot(tree).size(), 3u);  // the two files and the folder on their way
        } else {
            EXPECT_EQ(kept, std::vector<std::string>{single.string() +
                                                     ": changed or added since it was packed"});
            // A single-file source whose only file changed destroys nothing.
            EXPECT_EQ(res.sourceFilesDestroyed, 0u);
        }
    }
}

// Five ways the key could be overwritten or destroyed. Each must fail with a detail that mentions
// the key file, and the key's bytes must stay as they were.
TEST_F(EncryptionTest, KeyFileIsNeverTheTargetNorADestroyedSource) {
    const std::string keyBytes = ReadWholeFile(key);
    WriteAll(root / "src/doc.txt", "doc");
    // A link to the key, so a target that reaches the key only through a link is caught too.
    fs::create_symlink(key, root / "keylink.pky");
    struct Case {
        const char* label;
        fs::path source;
        fs::path target;
        bool deleteSource;
        bool armour;
    };
    for (const Case& c : {
             Case{"target is the key", root / "src/doc.txt", key, false, false},
             Case{"target is a link to the key", root / "src/doc.txt", root / "keylink.pky", false,
                  false},
             Case{"armour lands on the key", root / "src/doc.txt", key.parent_path() / "mine.enc",
                  false, true},
             Case{"source is the key", key, root / "k.enc", true, false},
             Case{"source folder holds the key", key.parent_path(), root / "keys.enc", true, false},
         }) {
        SCOPED_TRACE(c.label);
        EncryptRequest r = EncryptTo(c.source, c.target);
        r.deleteSource = c.deleteSource;
        r.armour = c.armour;
        if (c.armour) {
            // Only reachable with a key named like armour.
            fs::rename(key, key.parent_path() / "mine.asc");
            r.keyFile = key.parent_path() / "mine.asc";
        }
        const EncryptResult res = Encrypt(*api, r);
        EXPECT_EQ(res.outcome, EncryptOutcome::Failed);
        EXPECT_NE(res.detail.find("key file"), std::string::npos) << res.detail;
        EXPECT_EQ(ReadWholeFile(r.keyFile), keyBytes);
        if (c.armour) {
            // Restores the key's name, so later cases find the key under its usual path.
            fs::rename(r.keyFile, key);
        }
        EXPECT_EQ(ReadWholeFile(root / "src/doc.txt"), "doc");
    }
    EXPECT_TRUE(Leftovers(root).empty());
}

TEST_F(EncryptionTest, DeleteSourceRefusesALinkAndNamesWhatItPointsTo) {
    const fs::path real = root / "real/diary.txt";
    WriteAll(real, "plain text");
    fs::create_symlink(real, root / "diary-link.txt");
    fs::create_directory_symlink(real.parent_path(), root / "folder-link");
    // With deleteSource set, both a file link and a folder link are refused. The detail names the
    // path the link points to, the link stays, and no container is written.
    for (const fs::path& link : {root / "diary-link.txt", root / "folder-link"}) {
        SCOPED_TRACE(link.string());
        EncryptRequest r = EncryptTo(link, root / "linked.enc");
        r.deleteSource = true;
        const EncryptResult res = Encrypt(*api, r);
        EXPECT_EQ(res.outcome, EncryptOutcome::Failed);
        EXPECT_NE(res.detail.find(fs::read_symlink(link).string()), std::string::npos)
            << res.detail;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_FALSE(fs::exists(root / "linked.enc"));
    }
    EXPECT_EQ(ReadWholeFile(real), "plain text");
    // Without destruction a link is encrypted as what it points to.
    EXPECT_EQ(Encrypt(*api, EncryptTo(root / "diary-link.txt", root / "linked.enc")).outcome,
              EncryptOutcome::Done);
}

TEST_F(EncryptionTest, ArmourLeavesOnlyTheAscFile) {
    const fs::path src = root / "src/letter.txt";
    WriteAll(src, "dear diary");
    // With armour set, the .enc target gives way to a .asc file beside it. It holds uuencoded text
    // that starts with "begin 664 ".
    EncryptRequest r = EncryptTo(src, root / "letter.enc");
    r.armour = true;
    r.deleteSource = true;
    const EncryptResult res = Encrypt(*api, r);
    ASSERT_EQ(res.outcome, EncryptOutcome::Done) << res.detail;
    EXPECT_EQ(res.output, root / "letter.asc");
    EXPECT_FALSE(fs::exists(root / "letter.enc"));
    EXPECT_TRUE(res.sourceDestroyed) << res.sourceKeptBecause;
    EXPECT_EQ(ReadWholeFile(res.output).rfind("begin 664 ", 0), 0u);

    DecryptRequest d = DecryptTo(res.output, root / "out");
    // Decrypting armour with deleteSource removes both the .asc file and the container decoded
    // from it, leaving scratch empty.
    d.deleteSource = true;
    const DecryptResult dec = Decrypt(*api, d);
    ASSERT_EQ(dec.outcome, DecryptOutcome::Done) << dec.detail;
    EXPECT_EQ(ReadWholeFile(root / "out/letter.txt"), "dear diary");
    // The armour, and the container decoded from it, are gone.
    EXPECT_FALSE(fs::exists(res.output));
    EXPECT_FALSE(dec.decodedContainer.empty());
    EXPECT_FALSE(fs::exists(dec.decodedContainer));
    EXPECT_TRUE(fs::is_empty(scratch));
}

}  // namespace
}  // namespace vorn::operations::testing
