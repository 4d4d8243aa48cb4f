// The command line of vorn-xp: actions with their paths, bare paths by their ending, errors.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "shell/LaunchRequest.h"

namespace vorn::shell {
namespace {

using platform::Command;
using Kind = LaunchRequest::Kind;

TEST(LaunchRequest, ReadsEveryFormOfTheCommandLine) {
    const struct {
        std::vector<std::string> args;
        Kind kind;
        std::optional<Command> command;
        std::vector<std::string> paths;
    } cases[] = {
        {{}, Kind::Start, std::nullopt, {}},
        {{"-autostart"}, Kind::Start, std::nullopt, {}},
        // A bare path, as a double-click hands it over: the first alone opens what the file
        // list's double-click opens, the extension in any case.
        {{"/d/me.pky"}, Kind::Start, Command::KeyInfo, {"/d/me.pky"}},
        {{"box.enc", "/d/me.pky"}, Kind::Start, Command::Decrypt, {"/work/box.enc"}},
        {{"/d/ME.PKY"}, Kind::Start, Command::KeyInfo, {"/d/ME.PKY"}},
        {{"/d/UPPER.ENC"}, Kind::Start, Command::Decrypt, {"/d/UPPER.ENC"}},
        {{"/d/report.fsig"}, Kind::Start, Command::Verify, {"/d/report.fsig"}},
        {{"/d/Report.FSig"}, Kind::Start, Command::Verify, {"/d/Report.FSig"}},
        {{"/d/note.cred"}, Kind::Start, Command::OpenNote, {"/d/note.cred"}},
        {{"/d/key.asc"}, Kind::Start, Command::UuDecode, {"/d/key.asc"}},
        {{"/d/notes.txt"}, Kind::Start, std::nullopt, {"/d/notes.txt"}},
        {{"/d/.enc/notes"}, Kind::Start, std::nullopt, {"/d/.enc/notes"}},
        {{"-autostart", "/d/box.enc"}, Kind::Start, Command::Decrypt, {"/d/box.enc"}},
        {{"--", "-odd.enc"}, Kind::Start, Command::Decrypt, {"/work/-odd.enc"}},
        // Actions take every argument after them as a path, even one that looks like an option.
        {{"--encrypt", "/d/a", "b c"}, Kind::Start, Command::Encrypt, {"/d/a", "/work/b c"}},
        {{"--decrypt", "/d/x.asc"}, Kind::Start, Command::Decrypt, {"/d/x.asc"}},
        {{"--sign", "--help"}, Kind::Start, Command::Sign, {"/work/--help"}},
        {{"--verify", "/d/s.fsig"}, Kind::Start, Command::Verify, {"/d/s.fsig"}},
        {{"--key-info", "/d/k.pky"}, Kind::Start, Command::KeyInfo, {"/d/k.pky"}},
        {{"--hash", "/d/\xCF\n$`x"}, Kind::Start, Command::HashFile, {"/d/\xCF\n$`x"}},
        {{"--check-sums", "SHA256SUMS"}, Kind::Start, Command::CheckSums, {"/work/SHA256SUMS"}},
        {{"-autostart", "--shred", "/d"}, Kind::Start, Command::Shred, {"/d"}},
        {{"--help"}, Kind::Help, std::nullopt, {}},
        {{"-h", "--frobnicate"}, Kind::Help, std::nullopt, {}},
        {{"--version"}, Kind::Version, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const LaunchRequest request = ParseLaunchRequest(c.args, "/work");
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(request.kind, c.kind) << shown << " " << request.error;
        EXPECT_EQ(request.command, c.command) << shown;
        EXPECT_EQ(request.paths, c.paths) << shown;
    }
}

TEST(LaunchRequest, MistakesAreNamedClearly) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frobnicate", "/d/x"}, "vorn-xp: unknown option \"--frobnicate\"; see vorn-xp --help"},
        {{"-x"}, "vorn-xp: unknown option \"-x\"; see vorn-xp --help"},
        {{"--encrypt"}, "vorn-xp: --encrypt needs a path; see vorn-xp --help"},
        {{"--shred", ""}, "vorn-xp: an empty path after --shred; see vorn-xp --help"},
    };
    for (const auto& c : cases) {
        const LaunchRequest request = ParseLaunchRequest(c.args, "/work/");
        EXPECT_EQ(request.kind, Kind::Error) << c.args.front();
        EXPECT_EQ(request.error, c.error);
    }
    EXPECT_NE(LaunchHelp().find("--encrypt PATH..."), std::string_view::npos);
    // Before Qt took its own options they look unknown; those are left to Qt.
    EXPECT_EQ(ParseLaunchRequest({"-platform", "offscreen"}, "/").unknownOption, "-platform");
    for (const char* option : {"-platform", "--style=fusion", "-display", "-reverse"})
        EXPECT_TRUE(IsToolkitOption(option)) << option;
    for (const char* option : {"--frobnicate", "-x", "platform", "--encrypt", ""})
        EXPECT_FALSE(IsToolkitOption(option)) << option;
}

// Only toolkit options that lead the list reach Qt; a file manager's names never do, wherever
// they stand and whatever they look like.
TEST(LaunchRequest, OnlyLeadingToolkitOptionsGoToTheToolkit) {
    using Strings = std::vector<std::string>;
    const struct {
        Strings args;
        Strings toolkit;
        Strings ours;
    } cases[] = {
        {{"-platform", "offscreen", "--encrypt", "a"},
         {"-platform", "offscreen"},
         {"--encrypt", "a"}},
        {{"-style=fusion", "-reverse", "x.enc"}, {"-style=fusion", "-reverse"}, {"x.enc"}},
        {{"-autostart", "-platform", "xcb"}, {"-platform", "xcb"}, {"-autostart"}},
        {{"--shred", "-qwindowtitle", "report.txt", "notes.txt"},
         {},
         {"--shred", "-qwindowtitle", "report.txt", "notes.txt"}},
        {{"--", "-platform"}, {}, {"--", "-platform"}},
        {{"x.enc", "-style", "fusion"}, {}, {"x.enc", "-style", "fusion"}},
        // Without its value Qt would abort the program: left to us, who refuse it.
        {{"-platform"}, {}, {"-platform"}},
        {{"-reverse", "-qwindowtitle"}, {"-reverse"}, {"-qwindowtitle"}},
    };
    for (const auto& c : cases) {
        const SplitArguments split = SplitToolkitArguments(c.args);
        EXPECT_EQ(split.toolkit, c.toolkit) << c.args.front();
        EXPECT_EQ(split.ours, c.ours) << c.args.front();
    }
    const LaunchRequest shred = ParseLaunchRequest(
        SplitToolkitArguments({"--shred", "-qwindowtitle", "report.txt", "notes.txt"}).ours, "/w");
    EXPECT_EQ(shred.paths, (Strings{"/w/-qwindowtitle", "/w/report.txt", "/w/notes.txt"}));
}

// The program itself: a lone name that Qt would read as an option without its value is
// refused as an unknown option (status 2), not a toolkit abort.
TEST(LaunchRequest, TheProgramRefusesAToolkitOptionWithoutItsValue) {
    for (const char* argument : {"-platform", "-qwindowtitle", "-style"}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VORN_BIN_DIR "/vorn-xp"), {argument});
        ASSERT_TRUE(program.waitForFinished(60000)) << argument;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << argument;
        EXPECT_EQ(program.exitCode(), 2) << argument;
        EXPECT_TRUE(program.readAllStandardError().contains("unknown option")) << argument;
    }
}

}  // namespace
}  // namespace vorn::shell
