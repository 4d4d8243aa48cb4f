// What the file manager's file list does with a path: the window its double-click opens,
// which of its menu items are live, and the size line a click shows. No Qt here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::operations {

// The window a double-clicked file goes to, chosen by its lower-cased extension.
enum class FileDispatch {
    KeyInfo,   // .pky
    Decrypt,   // .enc
    UuDecode,  // .asc
    Verify,    // .fsig
    OpenNote,  // .cred, on the crypto editor page
    Desktop,   // anything else: the desktop's own application for the type
};

// The extension of the path's last component: its last "." and what follows, as written;
// empty when the name has no ".".
std::string FileExtension(std::string_view path);

FileDispatch DispatchFor(std::string_view path);

// The enabled state of the file list's menu items.
struct FileMenuState {
    bool md5Stamp = true;    // "Подписать MD5"
    bool sign = true;        // "Подписать"
    bool hash = true;        // "Хэш-сумма"
    bool encrypt = true;     // "Шифровать"
    bool decrypt = true;     // "Расшифровать"
    bool deleteFile = true;  // "Удалить"
    bool refresh = true;     // "Обновить"

    bool operator==(const FileMenuState&) const = default;
};

// The menu as it opens, from its state at the last opening: an existing file enables the
// file commands; only a path ending exactly in ".enc" (case counts here) keeps
// "Расшифровать", and then it is the only command. With no file, "Шифровать" and "Обновить"
// keep whatever state they had.
FileMenuState FileMenuEnabling(FileMenuState previous, bool fileExists, std::string_view path);

// The information line's figure: bytes below 1024, whole kilobytes (rounded down) from 1024.
struct SizeFigure {
    enum class Unit { Bytes, Kilobytes };
    Unit unit;
    std::uint64_t number;

    bool operator==(const SizeFigure&) const = default;
};

SizeFigure SizeFigureFor(std::uint64_t bytes);

// Opens the file for reading and takes its size; nullopt when it cannot be opened (no
// access, gone, not a plain file). Never waits on a pipe.
std::optional<std::uint64_t> ReadableFileSize(const std::filesystem::path& file);

}  // namespace vorn::operations
