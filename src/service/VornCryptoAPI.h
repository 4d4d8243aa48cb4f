// The crypto service the dialogs and the `vorn` tool reach files through: keys, digests, shredding.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "crypto/Secret.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "service/AtomicFile.h"
#include "service/Progress.h"

namespace vorn::service {

// What a typed password is to a personal key.
enum class KeyPasswordCheck {
    Match,       // the key's own password, whole
    Mismatch,    // any other text, an empty one and a beginning of the right one included
    NoKey,       // no key file at the path
    DamagedKey,  // the key cannot be read or holds no password (the service has said why)
};

// The service holds no state of its own: every call works on its arguments, the settings and
// the scratch folder, so one long-lived object and many short-lived ones behave alike. It
// speaks to the user only through the UserInterface it is given.
//
// Texts that end up in files or keys (names, e-mail, passwords, digest input) are 8-bit
// CP1251 bytes, as the stored formats hold them; convert UI text with platform/Cp1251.h first.
// Paths are ordinary file-system paths; messages to the user are UTF-8.
class VornCryptoAPI {
  public:
    VornCryptoAPI(platform::SettingsStore& settings, platform::UserInterface& ui);

    // --- Secure deletion --------------------------------------------------------------
    // Overwrites the file's records 0..N, flushes and deletes it; true when it returns.
    // A missing file is no error; a link is removed, not followed. Throws on I/O failure.
    bool Shred(const std::filesystem::path& file, const Progress& progress = {});
    // Removes a folder depth first without following links; shows "Could NOT delete " and
    // the full name for each entry that will not go, then goes on. True when it returns.
    bool DeleteDir(const std::filesystem::path& folder);
    // Fills megabytes x 1,000,000 bytes of free space in the scratch folder and removes the
    // fill again (on every path). Progress counts megabytes and may cancel. A full disk is
    // raised as an error after the fill file is gone. True when it returns.
    bool DiskCleanSystem(int megabytes, const Progress& progress = {});
    // Overwrites the file with spaces (records 0..N+2), flushes and deletes it.
    void WipeFile(const std::filesystem::path& file, const Progress& progress = {});

    // --- Digests -----------------------------------------------------------------------
    // Upper-case hex digest of the whole file under number 1 MD4, 2 MD5, 3 RIPEMD-128,
    // 4 RIPEMD-160, 5 SHA-1. A file that cannot be opened shows "Unable to open file!" and
    // yields "". Another number: std::out_of_range. A read error later is raised.
    std::string HashFile(const std::filesystem::path& file, int number);
    // The sum of the digest's bytes; -1 (after its message) when the file cannot be opened.
    int SignFile(const std::filesystem::path& file, int number);
    // Digest of the text's bytes under "sha1", "haval", "md4", "md5", "rmd128", "rmd160" or
    // "tiger" (exactly so), as upper-case hex; "hash error!" for anything that goes wrong.
    static std::string Hash(std::string_view text, std::string_view algorithm);

    // --- Personal key file ---------------------------------------------------------------
    // Writes the key file (whole or not at all, mode 0600) and returns
    // "Key create sucsessful.". An existing key is replaced only when `existing` says the
    // user agreed (AtomicFile). Failures are raised.
    std::string MakeKey(const std::filesystem::path& keyFile, std::string_view ownerName,
                        std::string_view keyLabel, std::string_view email, std::string_view www,
                        std::string_view keyType, std::string_view password,
                        ExistingTarget existing = ExistingTarget::Refuse);
    // On success result := the key's password. No such file: result := "false". Any other
    // failure shows its message and leaves result as it was.
    void UserPassword(const std::filesystem::path& keyFile, std::string& result);
    // The one check of a typed password (CP1251 bytes) against the key's own, for every
    // command that asks it. Both are compared whole and in constant time.
    KeyPasswordCheck CheckKeyPassword(const std::filesystem::path& keyFile, std::string_view typed);
    // The key's password for keying a cipher: Match with password filled, NoKey or DamagedKey
    // (password left empty).
    KeyPasswordCheck ReadKeyPassword(const std::filesystem::path& keyFile,
                                     crypto::Secret& password);
    // As UserPassword, with result := name + " | " + "E-mail.: " + e-mail + " | " + key type.
    void UserData(const std::filesystem::path& keyFile, std::string& result);

    // --- Export, import, file types --------------------------------------------------
    // Writes one decimal line per byte of the file to the same name with ".txt"; returns
    // "Key export sucsessful. File saved as: " and that name. Failures are raised.
    // An existing text is replaced only when `existing` says the user agreed.
    std::string ExportKey(const std::filesystem::path& file,
                          ExistingTarget existing = ExistingTarget::Refuse);
    // Reads such a text (the first three characters of each line, low 8 bits) into the same
    // name with ".pky", or "name (1).pky" ... when that is taken; a line that is no number
    // raises KeyImportError. Returns "Key import sucsessful. File saved as: " and the name.
    std::string ImportKey(const std::filesystem::path& file);
    // Makes the desktop open files named *.extension (no dot) with the program at programPath:
    // a MIME type for it and the program's desktop entry in the user's data folder.
    void RegisterFileType(std::string_view extension, const std::string& programPath);

    // --- Core --------------------------------------------------------------------------
    // A random password of count characters between "#" and "o" (77 kinds, uniformly, from
    // the operating system's cryptographic source); "" for count <= 0.
    static std::string GenPassword(int count);
    // The scratch folder: "Install_Dir" when it names a folder; otherwise creates the user's
    // data folder (mode 0700), stores and returns it, with the recovery message only when the
    // stored folder is gone (an absent or empty value is a new user). The process's current
    // directory is left alone: callers build their paths on the result.
    std::filesystem::path SetTemp();
    static std::string Version() { return "6.55 | 20.04.2004"; }

  private:
    // The twin of Shred for the service's own scratch files.
    void ShredScratch(const std::filesystem::path& file) { Shred(file); }
    // Reads and checks a key file as UserPassword does; false after the message.
    bool ReadKey(const std::filesystem::path& keyFile, std::string& result, bool wantPassword);

    platform::SettingsStore& settings_;
    platform::UserInterface& ui_;
};

// The contact e-mail and web address that stand in for empty ones in a new key (UTF-8).
std::string DefaultContactEmail(const platform::SettingsStore& settings);
std::string DefaultContactWww(const platform::SettingsStore& settings);

}  // namespace vorn::service
