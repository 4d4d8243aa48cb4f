// `vorn note read|write`: the crypto editor's encrypted notes (.cred) from the command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "cli/Secret.h"
#include "cli/Targets.h"
#include "crypto/ConstantTime.h"
#include "crypto/Wipe.h"
#include "operations/notes/CryptoNote.h"
#include "operations/notes/NoteLines.h"
#include "platform/Cp1251.h"

namespace vorn::cli {
namespace {

constexpr const char* kHelp =
    "Usage: vorn note read NOTE.cred [--password-file F | --password-fd N]\n"
    "       vorn note write NOTE.cred [--force] [--password-file F | --password-fd N] < TEXT\n"
    "Reads or writes a crypto editor note: text encrypted with Rijndael under the note's\n"
    "password. `read` prints the note's text; `write` takes the text from standard input\n"
    "and saves it under the name given with the extension .cred; an existing note of that\n"
    "name is refused unless --force is given.\n"
    "The password is asked on the terminal without echo (twice for `write`), or read from\n"
    "the first line of --password-file or --password-fd.\n";

// The note's text from standard input, grown without leaving copies of it in freed memory.
std::string ReadNoteInput() {
    // 64 KiB (1 << 16 = 65536 bytes) is reserved up front so a typical note grows without
    // reallocating, and larger input grows through SecureAppend.
    std::string input;
    input.reserve(1 << 16);
    // Straight from the descriptor: a stream's buffer would keep a copy of the text.
    char chunk[4096];
    for (;;) {
        // read returns the byte count, 0 at end of input, or -1 with errno set. An interrupted
        // call (EINTR) is simply retried.
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is saved before wiping, since the wiping calls could change it before strerror
            // reads it.
            const int error = errno;
            crypto::SecureZero(chunk, sizeof chunk);
            crypto::SecureClear(input);
            throw std::runtime_error(std::string("cannot read the text: ") + std::strerror(error));
        }
        if (n == 0)
            break;
        crypto::SecureAppend(input, std::string_view(chunk, static_cast<std::size_t>(n)));
    }
    // The buffer is wiped on the normal path too, because it still holds the last piece of text.
    crypto::SecureZero(chunk, sizeof chunk);
    return input;
}

// The password is passed on as CP1251 bytes. A second entry is asked only when reading from the
// terminal, and the two answers are compared in constant time.
crypto::Secret NotePassword(const SecretSource& source, bool twice) {
    crypto::Secret password(platform::EncodeCp1251(ReadSecret(source, "Note password: ").View()));
    if (twice && SecretFromTerminal(source)) {
        const crypto::Secret again(
            platform::EncodeCp1251(ReadSecret(source, "Repeat the password: ").View()));
        if (!crypto::ConstantTimeEqual(again.View(), password.View()))
            throw std::runtime_error("the passwords do not match; nothing written");
    }
    return password;
}

int Read(const std::string& path, const SecretSource& source) {
    crypto::Secret password = NotePassword(source, false);
    const operations::NoteOpenResult opened = operations::OpenNoteFile(path, password.View(), "");
    // The password is cleared right after the open, before any text is printed.
    password.Clear();
    switch (opened.outcome) {
        case operations::NoteOpenOutcome::NoPassword:
            std::fprintf(stderr, "vorn note: a note opens only with its password\n");
            return kExitFailure;
        case operations::NoteOpenOutcome::WrongPassword:
            std::fprintf(stderr, "vorn note: wrong password for %s\n", Shown(path).c_str());
            return kExitFailure;
        case operations::NoteOpenOutcome::Opened:
            break;
    }
    // The stored body is CP1251 in the note's line form, so it is decoded to UTF-8 and turned back
    // into plain lines before printing.
    std::string text = operations::FromNoteLines(platform::DecodeCp1251(opened.body));
    std::fwrite(text.data(), 1, text.size(), stdout);
    // A final newline is added only when missing, so the shell prompt starts on its own line, and
    // an empty note prints nothing.
    if (!text.empty() && text.back() != '\n')
        std::fputc('\n', stdout);
    crypto::SecureClear(text);
    return kExitOk;
}

int Write(const std::string& path, const SecretSource& source, bool force) {
    // An existing target is refused before the text is read or a password is asked, so nothing is
    // typed in vain. NotePath gives the name the note will be saved under.
    RefuseExistingTarget(operations::NotePath(path), force);
    std::string input = ReadNoteInput();
    std::string text;
    try {
        // Text with characters CP1251 cannot hold raises Cp1251Error, and the raw input is wiped
        // before the error is rethrown.
        text = operations::ToNoteLines(platform::EncodeCp1251(input));
    } catch (const platform::Cp1251Error& e) {
        crypto::SecureClear(input);
        throw std::runtime_error(std::string("the text cannot be stored: ") + e.what());
    }
    crypto::SecureClear(input);
    // A text ending in a line break would gain an empty last line in the editor.
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    // This check runs after trailing "\r\n" pairs are stripped, so a text of only line breaks, say
    // "\r\n\r\n", becomes empty and is refused before any password is asked.
    if (text.empty()) {
        std::fprintf(stderr, "vorn note: the text is empty; nothing written\n");
        return kExitFailure;
    }
    crypto::Secret password = NotePassword(source, true);
    const operations::NoteSaveResult saved =
        operations::SaveNote(path, password.View(), text, TargetPolicy(force));
    password.Clear();
    crypto::SecureClear(text);
    // Only a missing password is reported. Otherwise saved.path, the path SaveNote reports, is
    // printed.
    if (saved.outcome == operations::NoteSaveOutcome::NoPassword) {
        std::fprintf(stderr, "vorn note: a note needs a password; nothing written\n");
        return kExitFailure;
    }
    std::printf("Note saved to %s\n", Shown(saved.path).c_str());
    return kExitOk;
}

int Run(const std::vector<std::string>& raw) {
    Args args(raw);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const SecretSource source = SecretSource::FromArgs(args);
    const bool force = args.Flag("--force", "-f");
    const std::vector<std::string> rest = args.Positionals();
    // Exactly two positionals are taken: the action and the note's path. The password options and
    // --force are read for both actions.
    if (rest.size() != 2)
        throw UsageError("expected `read NOTE.cred` or `write NOTE.cred`");
    if (rest[0] == "read")
        return Read(rest[1], source);
    if (rest[0] == "write")
        return Write(rest[1], source, force);
    throw UsageError("unknown action '" + rest[0] + "' (expected read or write)");
}

const CommandRegistration kRegistration({"note", "read or write an encrypted note (.cred)", &Run});

}  // namespace
}  // namespace vorn::cli
