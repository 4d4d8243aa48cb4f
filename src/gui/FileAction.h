// What a path handed to the program asks for: the command line, a second start, a file
// manager's right-click entry, the file list's menu or a file dropped on the main window.
#pragma once

namespace vorn::platform {

enum class FileAction {
    Encrypt,   // a file or a folder into a container
    Decrypt,   // a container (.enc) or its armoured form
    Sign,      // a file
    Verify,    // a signature (.fsig)
    KeyInfo,   // a key file (.pky), read at once as "Получить" would
    Hash,      // a file, under the hash kind the settings name
    Shred,     // a file or a folder, always after the window's own question
    OpenNote,  // an encrypted note (.cred) on the crypto editor page
    UuDecode,  // an armoured file (.asc) in the UU coder, "Декодировать" chosen
    Compress,  // a folder in the archiver
};

}  // namespace vorn::platform
