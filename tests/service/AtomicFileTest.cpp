// The whole-or-nothing writer: the target appears complete or stays as it was, no leftovers.
#include "service/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::service {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

// Counts the entries directly in the folder, so a leftover temporary shows up as one extra.
std::size_t EntryCount(const fs::path& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// In Replace mode the temporary lives in the target's own folder, and the target keeps its old
// content until Commit. Afterwards only the target remains, so the temporary has been moved onto
// the name.
TEST(AtomicFile, CommitReplacesTheAgreedTargetAndLeavesNoTemporary) {
    TempDir dir;
    WriteWholeFile(dir / "t.enc", "old");
    {
        AtomicFile out(dir / "t.enc", 0666, ExistingTarget::Replace);
        EXPECT_EQ(out.TemporaryPath().parent_path(), dir.path());
        out.Write("new ");
        // Stream() and Write() append to the same temporary: "new ", then "content ", then 42 give
        // "new content 42".
        out.Stream() << "content " << 42;
        // Nothing shows under the target's name until the commit.
        EXPECT_EQ(ReadWholeFile(dir / "t.enc"), "old");
        out.Commit();
    }
    EXPECT_EQ(ReadWholeFile(dir / "t.enc"), "new content 42");
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

// Destroying the writer without Commit, during unwinding, discards the temporary, and the target
// keeps "old".
TEST(AtomicFile, AbandonedWriteKeepsTheOldTargetAndRemovesTheTemporary) {
    TempDir dir;
    WriteWholeFile(dir / "t.enc", "old");
    try {
        AtomicFile out(dir / "t.enc", 0666, ExistingTarget::Replace);
        out.Write(std::string(200000, 'x'));
        throw std::runtime_error("work failed half way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadWholeFile(dir / "t.enc"), "old");
    EXPECT_EQ(EntryCount(dir.path()), 1u);

    {
        // With default arguments and no Commit, "fresh" never appears, so the count stays at 1.
        AtomicFile out(dir / "fresh");
        out.Write("x");
    }
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

// A writer that has committed and is still alive blocks another writer's Commit on the same name
// with device_or_resource_busy. The blocked writer's temporary is removed and the first content
// stays.
TEST(AtomicFile, ALiveWriterKeepsItsTargetFromAnotherWriter) {
    TempDir dir;
    auto first = std::make_unique<AtomicFile>(dir / "t.enc");
    first->Write("first");
    first->Commit();
    EXPECT_TRUE(first->IsStillTarget());
    {
        // A second run told to replace the first one's file while the first still acts on it.
        AtomicFile second(dir / "t.enc", 0666, ExistingTarget::Replace);
        second.Write("second");
        try {
            second.Commit();
            ADD_FAILURE() << "the second writer replaced a target still held";
        } catch (const fs::filesystem_error& e) {
            EXPECT_EQ(e.code(), std::errc::device_or_resource_busy);
        }
    }
    EXPECT_EQ(ReadWholeFile(dir / "t.enc"), "first");
    EXPECT_EQ(EntryCount(dir.path()), 1u);
    // Destroying the first writer releases the name, so an agreed replacement succeeds again.
    first.reset();
    // Once the first is done, replacing what the user agreed to is allowed as always.
    WriteFileAtomically(dir / "t.enc", "third", 0666, ExistingTarget::Replace);
    EXPECT_EQ(ReadWholeFile(dir / "t.enc"), "third");
}

// Refusals come from the constructor, before any temporary exists. An existing file with Refuse
// gives file_exists, and a folder gives is_a_directory even when replacement is agreed.
TEST(AtomicFile, ATakenNameIsRefusedUnlessTheUserAgreed) {
    TempDir dir;
    WriteWholeFile(dir / "t.enc", "old");
    fs::create_directory(dir / "folder.enc");
    struct Case {
        const char* target;
        ExistingTarget existing;
        std::errc error;
    };
    for (const Case& c : {Case{"t.enc", ExistingTarget::Refuse, std::errc::file_exists},
                          Case{"folder.enc", ExistingTarget::Refuse, std::errc::is_a_directory},
                          Case{"folder.enc", ExistingTarget::Replace, std::errc::is_a_directory}}) {
        try {
            AtomicFile out(dir / c.target, 0666, c.existing);
            ADD_FAILURE() << c.target << " was accepted";
        } catch (const fs::filesystem_error& e) {
            EXPECT_EQ(e.code(), c.error) << c.target;
        }
    }
    EXPECT_EQ(ReadWholeFile(dir / "t.enc"), "old");
    // Only t.enc and folder.enc remain, so no refused attempt left a temporary.
    EXPECT_EQ(EntryCount(dir.path()), 2u);
}

// Two runs aimed at one target: the one that finishes first keeps its file, whether or not
// it still runs when the other one finishes (its source may be destroyed by then).
TEST(AtomicFile, AFileThatCameAfterTheRunBeganIsNeverReplaced) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: the name is free when both runs begin
        bool outsideRename;  // the other file is put there by a plain rename, not a writer
    };
    for (const Case& c :
         {Case{"free name", nullptr, false}, Case{"agreed replacement", "old", false},
          Case{"agreed replacement, outside rename", "old", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Refuse is used when the name is free, and Replace when an old file was agreed to be
        // replaced.
        const ExistingTarget existing = c.before ? ExistingTarget::Replace : ExistingTarget::Refuse;
        if (c.before)
            WriteWholeFile(dir / "t.enc", c.before);
        AtomicFile slow(dir / "t.enc", 0666, existing);
        slow.Write("slow");
        if (c.outsideRename) {
            WriteWholeFile(dir / "other", "fast");
            fs::rename(dir / "other", dir / "t.enc");
        } else {
            // In this inner scope the fast writer commits and is destroyed before the slow one
            // commits.
            AtomicFile fast(dir / "t.enc", 0666, existing);
            fast.Write("fast");
            fast.Commit();
        }  // the fast run is over: no lock guards its file any more
        try {
            slow.Commit();
            ADD_FAILURE() << "the slow run replaced a file that came after it began";
        } catch (const fs::filesystem_error& e) {
            // With an agreed replacement, the slow commit reports device_or_resource_busy. On a
            // free name the newcomer counts as an existing file, which gives file_exists.
            EXPECT_EQ(e.code(),
                      c.before ? std::errc::device_or_resource_busy : std::errc::file_exists);
        }
        EXPECT_EQ(ReadWholeFile(dir / "t.enc"), "fast");
        // The slow writer sees that the file now under the name was not placed by it.
        EXPECT_FALSE(slow.IsStillTarget());
        EXPECT_EQ(EntryCount(dir.path()), 1u);
    }
}

// When the agreed old file is deleted before Commit, the name is free and the run takes it.
// IsStillTarget is then true.
TEST(AtomicFile, AnAgreedTargetThatWentAwayLeavesTheNameToTheRun) {
    TempDir dir;
    WriteWholeFile(dir / "t.enc", "old");
    AtomicFile out(dir / "t.enc", 0666, ExistingTarget::Replace);
    out.Write("new");
    fs::remove(dir / "t.enc");
    out.Commit();
    EXPECT_EQ(ReadWholeFile(dir / "t.enc"), "new");
    EXPECT_TRUE(out.IsStillTarget());
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

// IsStillTarget is false before any Commit, true right after it, and false once another file is
// renamed over the name.
TEST(AtomicFile, IsStillTargetSeesAReplacement) {
    TempDir dir;
    AtomicFile out(dir / "t.enc");
    EXPECT_FALSE(out.IsStillTarget());  // nothing committed yet
    out.Write("mine");
    out.Commit();
    EXPECT_TRUE(out.IsStillTarget());
    WriteWholeFile(dir / "other", "theirs");
    fs::rename(dir / "other", dir / "t.enc");
    EXPECT_FALSE(out.IsStillTarget());
}

// Number mode keeps existing files. CommitAsNew inserts " (n)" before the extension with the next
// free n, so key.pky becomes key (1).pky and then key (2).pky. A name starting with a dot gets the
// suffix at its end, and a free name is used as it is. Target() reports the chosen name.
TEST(AtomicFile, CommitAsNewNumbersInsteadOfReplacing) {
    TempDir dir;
    WriteWholeFile(dir / "key.pky", "old key");
    WriteWholeFile(dir / ".profile", "dot file");
    struct Case {
        const char* target;
        const char* expected;
    };
    for (const Case& c : {Case{"key.pky", "key (1).pky"}, Case{"key.pky", "key (2).pky"},
                          Case{".profile", ".profile (1)"}, Case{"fresh.txt", "fresh.txt"}}) {
        AtomicFile out(dir / c.target, 0666, ExistingTarget::Number);
        out.Write(c.expected);
        EXPECT_EQ(out.CommitAsNew(), dir / c.expected);
        EXPECT_EQ(out.Target(), dir / c.expected);
        EXPECT_EQ(ReadWholeFile(dir / c.expected), c.expected);
    }
    EXPECT_EQ(ReadWholeFile(dir / "key.pky"), "old key");
    EXPECT_EQ(ReadWholeFile(dir / ".profile"), "dot file");
    // The two originals plus four new files make six entries.
    EXPECT_EQ(EntryCount(dir.path()), 6u);
}

TEST(AtomicFile, ModeIsHonoured) {
    TempDir dir;
    WriteFileAtomically(dir / "secret.pky", "k", 0600);
    // Masking with perms::all ignores set-uid, set-gid and sticky bits, so 0600 must come out as
    // owner read and write only.
    EXPECT_EQ(fs::status(dir / "secret.pky").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Missing parent folders are not created; the constructor throws instead.
TEST(AtomicFile, MissingFolderIsAClearError) {
    TempDir dir;
    EXPECT_THROW(AtomicFile(dir / "no" / "such" / "file"), fs::filesystem_error);
}

TEST(AtomicFile, FullDiskRaisesAndLeavesTheOldTarget) {
    TempDir dir;
    WriteWholeFile(dir / "t.enc", "old");
    // Runs in a child process so the file size limit never applies to the test process itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Ignoring SIGXFSZ turns a write past the 100000-byte limit into an EFBIG error instead of
        // killing the child. The 300000-byte write below is sure to exceed the limit.
        const rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child exits 0 only for file_too_large, 1 if Commit succeeded and 2 for any other
        // filesystem error. _exit skips the test framework's exit handling in the child.
        try {
            AtomicFile out(dir / "t.enc", 0666, ExistingTarget::Replace);
            out.Write(std::string(300000, 'x'));
            out.Commit();
            ::_exit(1);
        } catch (const fs::filesystem_error& e) {
            ::_exit(e.code() == std::errc::file_too_large ? 0 : 2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have exited normally. After that, the old target must be intact and no
    // temporary may be left.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadWholeFile(dir / "t.enc"), "old");
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

}  // namespace
}  // namespace vorn::service
