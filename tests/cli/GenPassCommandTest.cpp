// `vorn genpass`: length bounds and the character set.
#include <gtest/gtest.h>

#include "cli/SettingsCliRun.h"

namespace vorn::cli {
namespace {

// The default length and each explicit one must give exactly that many characters plus one line
// end, each between '#' and 'o' in ASCII order.
TEST(GenPassCommand, LengthWithinBoundsAndCharactersFromHashToO) {
    VornHome home;
    const struct {
        QStringList args;
        std::size_t length;
    } cases[] = {{{}, 10}, {{"-n", "10"}, 10}, {{"-n", "64"}, 64}, {{"--length", "128"}, 128}};
    for (const auto& c : cases) {
        const VornResult r = home.Run(QStringList{"genpass"} + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.out.size(), c.length + 1);
        EXPECT_EQ(r.out.back(), '\n');
        for (std::size_t i = 0; i < c.length; ++i)
            EXPECT_TRUE(r.out[i] >= '#' && r.out[i] <= 'o');
    }
}

TEST(GenPassCommand, OutOfRangeOrNotANumberIsAUsageError) {
    VornHome home;
    // Lengths below 10 or above 128, zero, negative, non-numeric or with trailing letters are
    // usage errors with status 2.
    for (const char* bad : {"9", "129", "0", "-5", "ten", "12x"})
        EXPECT_EQ(home.Run({"genpass", "-n", bad}).exitCode, 2) << bad;
}

}  // namespace
}  // namespace vorn::cli
