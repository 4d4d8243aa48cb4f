// The store file: read-next with wrap-around, append, change, partial tails and odd states.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "operations/passwordmanager/PasswordStore.h"
#include "support/TempDir.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

// Each test starts with path_ naming a pm.dat that does not exist yet, in its own temporary
// folder.
class PasswordStoreTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-pm"};
    void SetUp() override {
        dir_ = temp_.path();
        path_ = dir_ / "pm.dat";
    }

    // All three fields derive from the label, so entries with different labels differ in every
    // field.
    static StoreEntry Entry(const std::string& label) {
        StoreEntry e;
        e[StoreField::Label] = label;
        e[StoreField::UserName] = "user of " + label;
        e[StoreField::Password] = "pw-" + label;
        return e;
    }

    fs::path dir_;
    fs::path path_;
};

TEST_F(PasswordStoreTest, NewStoreIsCreatedEmptyAndPrivate) {
    PasswordStore store(path_);
    EXPECT_EQ(store.RecordCount(), 0u);
    ASSERT_TRUE(fs::exists(path_));
    EXPECT_EQ(fs::file_size(path_), 0u);
    // Masking with perms::all compares only the permission bits: owner read and write, nothing for
    // group or others.
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Reading an empty store is an outcome, not an I/O error.
    EXPECT_EQ(store.ReadNext("m").outcome, StoreReadOutcome::Empty);
    EXPECT_EQ(store.ChangeCurrent("m", Entry("x")), StoreChangeOutcome::NoCurrentRecord);
    EXPECT_EQ(fs::file_size(path_), 0u);
}

TEST_F(PasswordStoreTest, AppendThenReadNextReportsTheEndAndShowsRecordOne) {
    PasswordStore store(path_);
    // Append returns the new record's 1-based number.
    EXPECT_EQ(store.Append("m", Entry("one")), 1u);
    EXPECT_EQ(store.Append("m", Entry("two")), 2u);
    EXPECT_EQ(fs::file_size(path_), 2 * kStoreRecordSize);

    // Appending leaves the position at the end, so the next read wraps to record 1 and says so;
    // reading past record 2 wraps again.
    const StoreReadResult first = store.ReadNext("m");
    EXPECT_EQ(first.outcome, StoreReadOutcome::WrappedToStart);
    EXPECT_EQ(first.number, 1u);
    EXPECT_EQ(first.entry, Entry("one"));

    const StoreReadResult second = store.ReadNext("m");
    EXPECT_EQ(second.outcome, StoreReadOutcome::Read);
    EXPECT_EQ(second.number, 2u);
    EXPECT_EQ(second.entry, Entry("two"));

    EXPECT_EQ(store.ReadNext("m").outcome, StoreReadOutcome::WrappedToStart);
}

TEST_F(PasswordStoreTest, ChangeRewritesTheRecordLastReadOrAppended) {
    {
        PasswordStore store(path_);
        store.Append("m", Entry("one"));
        store.Append("m", Entry("two"));
        // Right after an append, the appended record is the current one.
        EXPECT_EQ(store.ChangeCurrent("m", Entry("two changed")), StoreChangeOutcome::Changed);
        EXPECT_EQ(store.RecordCount(), 2u);
        // After the append the position is at the end, so this read wraps to record one, which
        // becomes current.
        EXPECT_EQ(store.ReadNext("m").entry, Entry("one"));
        EXPECT_EQ(store.ChangeCurrent("m", Entry("one changed")), StoreChangeOutcome::Changed);
        // The position stays behind the changed record.
        EXPECT_EQ(store.ReadNext("m").entry, Entry("two changed"));
    }
    // A new PasswordStore starts before record 1 and sees both changes on disk.
    PasswordStore reopened(path_);
    EXPECT_EQ(reopened.RecordCount(), 2u);
    EXPECT_EQ(reopened.ReadNext("m").entry, Entry("one changed"));
    EXPECT_EQ(reopened.ReadNext("m").entry, Entry("two changed"));
}

TEST_F(PasswordStoreTest, PartialTailIsIgnoredAndOverwrittenByTheNextAppend) {
    {
        PasswordStore store(path_);
        store.Append("m", Entry("one"));
    }
    {
        std::ofstream out(path_, std::ios::binary | std::ios::app);
        // 100 bytes, less than a record, leave a partial tail after record 1.
        out << std::string(100, '\x07');
    }
    PasswordStore store(path_);
    EXPECT_EQ(store.RecordCount(), 1u);
    EXPECT_EQ(store.ReadNext("m").entry, Entry("one"));
    EXPECT_EQ(store.ReadNext("m").outcome, StoreReadOutcome::WrappedToStart);
    // The append is numbered 2 and the file is exactly two records long, so it overwrote the tail
    // instead of following it.
    EXPECT_EQ(store.Append("m", Entry("two")), 2u);
    EXPECT_EQ(fs::file_size(path_), 2 * kStoreRecordSize);
    // SeekBehind(n) puts the position after record n, so the next read returns record n + 1: here
    // record 2.
    store.SeekBehind(1);
    EXPECT_EQ(store.ReadNext("m").entry, Entry("two"));
}

TEST_F(PasswordStoreTest, RecordsOfDifferentPasswordsLiveSideBySide) {
    PasswordStore store(path_);
    store.Append("first", Entry("a"));
    store.Append("second", Entry("b"));
    store.SeekBehind(1);
    EXPECT_EQ(store.ReadNext("second").entry, Entry("b"));
    // This read wraps to record 1, and decoding it with the other password yields something other
    // than a.
    EXPECT_NE(store.ReadNext("second").entry, Entry("a"));
}

TEST_F(PasswordStoreTest, AppendKeepsRecordsAnotherProgramAdded) {
    PasswordStore mine(path_);
    mine.Append("m", Entry("mine 1"));
    {
        PasswordStore other(path_);
        other.Append("m", Entry("theirs"));
    }
    // The count of 3 includes the record the other store added, so Append works from the file as
    // it is now.
    EXPECT_EQ(mine.Append("m", Entry("mine 2")), 3u);
    mine.SeekBehind(1);
    EXPECT_EQ(mine.ReadNext("m").entry, Entry("theirs"));
}

TEST_F(PasswordStoreTest, RecordsLieEveryTwoHundredSeventySixBytes) {
    {
        PasswordStore store(path_);
        store.Append("m", Entry("one"));
        store.Append("m", Entry("two"));
    }
    // Two records of 276 bytes make 552.
    EXPECT_EQ(fs::file_size(path_), 552u);
    // The second record starts at byte 276: decoded from there alone, it is "two".
    std::ifstream in(path_, std::ios::binary);
    in.seekg(276);
    StoreRecordBytes second{};
    in.read(reinterpret_cast<char*>(second.data()), 276);
    ASSERT_EQ(in.gcount(), 276);
    EXPECT_EQ(DecodeStoreRecord("m", second), Entry("two"));
    // A file one byte short of two records holds one.
    fs::resize_file(path_, 551);
    EXPECT_EQ(PasswordStore(path_).RecordCount(), 1u);
}

TEST_F(PasswordStoreTest, ManyAddingAtOnceLoseNothing) {
    // Each writer opens the store itself, as separate `vorn pm add` runs do.
    constexpr int kWriters = 16;
    constexpr int kEach = 12;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // w is captured by value because the loop variable moves on; path_ is shared by reference.
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                PasswordStore store(path_);
                store.Append("m", Entry(std::to_string(w) + "/" + std::to_string(i)));
            }
        });
    }
    for (std::thread& t : writers)
        t.join();

    PasswordStore store(path_);
    ASSERT_EQ(store.RecordCount(), static_cast<std::size_t>(kWriters * kEach));
    std::set<std::string> labels;
    // 192 reads over 192 records; 192 distinct labels in the set mean no append was lost or
    // overwritten by a concurrent one.
    for (int n = 0; n < kWriters * kEach; ++n)
        labels.insert(store.ReadNext("m").entry[StoreField::Label]);
    EXPECT_EQ(labels.size(), static_cast<std::size_t>(kWriters * kEach));
}

TEST_F(PasswordStoreTest, SeekingToTheStartLeavesNoCurrentRecord) {
    PasswordStore store(path_);
    store.Append("m", Entry("one"));
    // With one record, positions 0 and 1 exist and 2 is out of range.
    EXPECT_THROW(store.SeekBehind(2), std::out_of_range);
    // Behind record 0 nothing is current, and the next read returns record 1 as a plain Read, not
    // a wrap.
    store.SeekBehind(0);
    EXPECT_EQ(store.ChangeCurrent("m", Entry("x")), StoreChangeOutcome::NoCurrentRecord);
    const StoreReadResult read = store.ReadNext("m");
    EXPECT_EQ(read.outcome, StoreReadOutcome::Read);
    EXPECT_EQ(read.entry, Entry("one"));
}

TEST_F(PasswordStoreTest, UnopenableStoreThrowsWithItsName) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores file modes";
    ::chmod(dir_.c_str(), 0500);
    try {
        PasswordStore store(path_);
        ADD_FAILURE() << "opened a store in a read-only folder";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("pm.dat"), std::string::npos);
    }
    ::chmod(dir_.c_str(), 0700);
}

}  // namespace
}  // namespace vorn::operations
