// What the user asks the program to do: a menu item, a tool button, a tray entry, an entry of
// the file list's menus, or a path handed to the program (the command line, a second start, a
// file manager's right-click entry, a file dropped on the main window).
#pragma once

namespace vorn::platform {

// A command runs without a path (from the menus, the tool bar, the tray) or with one (a path
// handed over or chosen in the file list); a feature binds either or both.
enum class Command {
    // File
    Shred,     // a file (the selected one) or a folder, always after the window's own question
    HashFile,  // a file (the selected one), under the hash kind the settings name
    Exit,
    // Keys
    CreateKey,
    KeyInfo,  // with a path: a key file (.pky), read at once as "Получить" would
    ImportKey,
    ExportKey,
    // Crypto and signature
    Encrypt,  // with a path: a file or a folder into a container
    Decrypt,  // with a path: a container (.enc) or its armoured form
    Sign,
    Verify,  // with a path: a signature (.fsig)
    // Service
    Compress,  // the archiver; with a path: a folder to compress
    PasswordGenerator,
    HashingModule,
    UuDecode,  // the UU coder; with a path: an armoured file (.asc), "Декодировать" chosen
    PasswordManager,
    DiskCleaning,
    Settings,
    ActiveHints,  // switches the active hints on or off
    // Information and update
    ShowLaw,
    ShowManual,
    ShowLicence,
    ShowChanges,
    ShowOneTimePasswordRfc,
    ShowErrorCodes,
    UpdateFromWeb,
    RequestUpdateByMail,
    ReportBug,
    About,
    // The tray's
    RestoreWindow,
    // Only with a path
    OpenNote,       // an encrypted note (.cred) on the crypto editor page
    Md5Stamp,       // a file: its MD5 record beside it (the file list's "Подписать MD5")
    DestroyFolder,  // a folder (the folder list's "Уничтожить"), after its question
    CheckSums,      // a checksum list (SHA256SUMS, *.sha256, *.md5…): its files checked
};

}  // namespace vorn::platform
