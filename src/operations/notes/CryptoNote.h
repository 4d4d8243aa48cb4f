// The crypto editor's note file (.cred): password line plus text, Rijndael CFB-8, Base64, RTF.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "service/AtomicFile.h"

namespace vorn::operations {

// The note's path as saved: its extension replaced by ".cred", or ".cred" appended.
std::filesystem::path NotePath(const std::filesystem::path& chosen);

// B: the Base64 text of the note. Plaintext = password, CR LF, text; Rijndael keyed from the
// password with SHA-1; EncryptText. Texts are 8-bit ANSI.
std::string EncryptNoteText(std::string_view password, std::string_view text);

// The note's file content: a small RTF document whose only text is B.
std::string NoteDocument(std::string_view password, std::string_view text);

// B from a file's content: the plain text of an RTF document, or the bytes themselves when the
// file is not RTF (bare Base64 text).
std::string NoteCipherText(std::string_view fileContent);

enum class NoteOpenOutcome {
    Opened,
    WrongPassword,  // the first decrypted line is not the password
    NoPassword,     // an empty password opens nothing
};

struct NoteOpenResult {
    NoteOpenOutcome outcome = NoteOpenOutcome::NoPassword;
    // The note's text below its password line.
    std::string body;
    // What the editor shows: the password line replaced by the opening date and time.
    std::string text;
};

// Decrypts a note's file content. `openedAt` is the date and time text that takes the
// password line's place (short date, a blank, long time, in the user's format).
NoteOpenResult OpenNote(std::string_view fileContent, std::string_view password,
                        std::string_view openedAt);

enum class NoteSaveOutcome {
    Saved,
    EmptyText,   // nothing to save; nothing written
    NoPassword,  // a note needs a password; nothing written
};

struct NoteSaveResult {
    NoteSaveOutcome outcome = NoteSaveOutcome::NoPassword;
    std::filesystem::path path;  // where the note was written (".cred")
};

// Saves a note beside `chosen` under its ".cred" name; a file there is replaced only when
// `existing` says the user agreed. The file is complete or untouched: it is written under a
// temporary name and renamed when flushed. File errors throw std::system_error.
NoteSaveResult SaveNote(const std::filesystem::path& chosen, std::string_view password,
                        std::string_view text,
                        service::ExistingTarget existing = service::ExistingTarget::Refuse);

// The largest note file read: millions of typed characters, far beyond any note; a larger
// file is refused before it is read into memory.
inline constexpr std::size_t kNoteFileMaxSize = 16u << 20;

// Reads a note file and opens it. File errors throw std::system_error; a file beyond
// kNoteFileMaxSize throws service::FileTooLarge.
NoteOpenResult OpenNoteFile(const std::filesystem::path& path, std::string_view password,
                            std::string_view openedAt);

}  // namespace vorn::operations
