// The program's entries in the right-click menus of the desktop's file managers.
#include "platform/FileManagerMenus.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/ProgramIcon.h"
#include "platform/RegistrationFiles.h"

namespace vorn::platform {

namespace {

// Which paths an entry is offered for.
enum class Scope {
    FilesAndFolders,
    Files,
    Containers,  // *.enc, *.asc
    Signatures,  // *.fsig
};

struct Entry {
    std::string_view id;      // part of file names and identifiers
    std::string_view option;  // empty: the bare path, as "Open with" hands it over
    std::string_view nameRu;
    std::string_view nameEn;
    Scope scope;
};

constexpr Entry kEntries[] = {
    {"open", "", "Запустить [VORN XP]", "Open with VORN XP", Scope::Files},
    {"encrypt", "--encrypt", "Шифровать", "Encrypt", Scope::FilesAndFolders},
    {"decrypt", "--decrypt", "Расшифровать", "Decrypt", Scope::Containers},
    {"sign", "--sign", "Подписать", "Sign", Scope::Files},
    {"verify", "--verify", "Проверить подпись", "Verify signature", Scope::Signatures},
    {"shred", "--shred", "Уничтожить", "Destroy", Scope::FilesAndFolders},
};

constexpr Scope kScopes[] = {Scope::FilesAndFolders, Scope::Files, Scope::Containers,
                             Scope::Signatures};

constexpr FileManager kFileManagers[] = {FileManager::Dolphin, FileManager::Nautilus,
                                         FileManager::Caja,    FileManager::Nemo,
                                         FileManager::Thunar,  FileManager::PcmanfmQt};

constexpr std::string_view kSubmenu = "VORN XP";
// Thunar's unique-id of our actions starts so; removal goes by it.
constexpr std::string_view kThunarIdPrefix = "vorn-xp-";

std::string_view ScopeId(Scope scope) {
    switch (scope) {
        case Scope::FilesAndFolders:
            return "paths";
        case Scope::Files:
            return "files";
        case Scope::Containers:
            return "containers";
        case Scope::Signatures:
            return "signatures";
    }
    return {};
}

// The option and what stops option reading: a bare path must not be read as an option.
std::string Arguments(const Entry& entry) {
    return entry.option.empty() ? "--" : std::string(entry.option);
}

// A word for a POSIX shell and for GLib's command-line parser alike: single quotes, inside
// which nothing is special but the quote itself.
std::string ShellQuoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Nemo and Thunar read "%%" as one "%" in the command they expand.
std::string PercentsDoubled(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

// One item of a desktop-entry list (";"-separated): its ";" escaped as the key-file rules say.
std::string ListValue(std::string_view text) {
    std::string out;
    for (const char c : DesktopEntryValue(text)) {
        if (c == ';')
            out += '\\';
        out += c;
    }
    return out;
}

std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A script per entry, named by its caption, in the submenu's folder under scripts.
std::vector<std::string> ScriptPaths(const std::string& scripts, bool english) {
    std::vector<std::string> paths;
    for (const Entry& entry : kEntries)
        paths.push_back(scripts + std::string(kSubmenu) + "/" +
                        std::string(english ? entry.nameEn : entry.nameRu));
    return paths;
}

// The types an entry of this scope is offered for, as Dolphin and FileManager-Actions list them.
std::string MimeTypesOf(Scope scope) {
    switch (scope) {
        case Scope::FilesAndFolders:
            return "all/all;";
        case Scope::Files:
            return "all/allfiles;";
        case Scope::Containers:
            return MimeTypeOf("enc") + ";" + MimeTypeOf("asc") + ";";
        case Scope::Signatures:
            return MimeTypeOf("fsig") + ";";
    }
    return {};
}

std::string ServiceMenu(const std::string& program, Scope scope) {
    const std::string mime = MimeTypesOf(scope);
    std::string actions;
    std::string groups;
    for (const Entry& entry : kEntries) {
        if (entry.scope != scope)
            continue;
        actions += std::string(entry.id) + ";";
        groups += "\n[Desktop Action " + std::string(entry.id) + "]\n";
        groups += "Name=" + std::string(entry.nameRu) + "\n";
        groups += "Name[en]=" + std::string(entry.nameEn) + "\n";
        groups += "Icon=" + std::string(kProgramIconName) + "\n";
        groups += "Exec=" + QuoteExecArgument(program) + " " + Arguments(entry) + " %F\n";
    }
    // TryExec: KIO leaves out a service menu whose program is gone.
    return "[Desktop Entry]\n"
           "Type=Service\n"
           "Name=VORN XP\n"
           "TryExec=" +
           DesktopEntryValue(program) +
           "\n"
           "MimeType=" +
           mime +
           "\n"
           "Actions=" +
           actions +
           "\n"
           "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
           "X-KDE-Submenu=" +
           std::string(kSubmenu) + "\n" + groups;
}

std::string Script(const std::string& program, const Entry& entry, bool english) {
    const bool folders = entry.scope == Scope::FilesAndFolders;
    const std::string missing =
        english ? "VORN XP is not at " + program +
                      " any more. Run `vorn register-types` from its new place, or remove "
                      "these entries."
                : "VORN XP больше не находится в " + program +
                      ". Запустите `vorn register-types` из нового места или удалите эти пункты.";
    const std::string remote = english ? "VORN XP works on local folders only."
                                       : "VORN XP работает только с "
                                         "локальными папками.";
    // The file manager runs it in the shown folder with the chosen names as arguments; from
    // the folder's background it passes none and names the folder in an environment variable.
    std::string text =
        "#!/bin/sh\n"
        "# VORN XP: \"" +
        std::string(entry.nameRu) +
        "\" for the chosen files. Written by VORN XP; removed by\n"
        "# `vorn register-types --remove`.\n"
        "program=" +
        ShellQuoted(program) +
        "\n"
        "# Scripts cannot hide themselves: once the program is gone, say so where it is seen.\n"
        "if [ ! -x \"$program\" ]; then\n"
        "    message=" +
        ShellQuoted(missing) +
        "\n"
        "    if command -v notify-send >/dev/null 2>&1; then\n"
        "        notify-send -i dialog-error 'VORN XP' \"$message\"\n"
        "    fi\n"
        "    printf '%s\\n' \"$message\" >&2\n"
        "    exit 127\n"
        "fi\n";
    if (folders) {
        text +=
            "if [ $# -eq 0 ]; then\n"
            "    # The folder's background: the folder shown, from its file:// address.\n"
            "    uri=${NAUTILUS_SCRIPT_CURRENT_URI:-$CAJA_SCRIPT_CURRENT_URI}\n"
            "    case $uri in\n"
            "        file://*) ;;\n"
            "        *)\n"
            "            message=" +
            ShellQuoted(remote) +
            "\n"
            "            if command -v notify-send >/dev/null 2>&1; then\n"
            "                notify-send -i dialog-error 'VORN XP' \"$message\"\n"
            "            fi\n"
            "            printf '%s\\n' \"$message\" >&2\n"
            "            exit 1 ;;\n"
            "    esac\n"
            "    rest=${uri#file://}\n"
            "    rest=/${rest#*/}\n"
            "    # Each %XX becomes the byte it stands for (an octal escape for printf %b); a\n"
            "    # backslash is doubled so that %b leaves it as it is.\n"
            "    coded=\n"
            "    while [ -n \"$rest\" ]; do\n"
            "        case $rest in\n"
            "            %[0-9A-Fa-f][0-9A-Fa-f]*)\n"
            "                hex=${rest#%}\n"
            "                hex=${hex%\"${hex#??}\"}\n"
            "                coded=$coded$(printf '\\\\0%03o' \"0x$hex\")\n"
            "                rest=${rest#???} ;;\n"
            "            *)\n"
            "                char=${rest%\"${rest#?}\"}\n"
            "                [ \"$char\" = '\\' ] && char='\\\\'\n"
            "                coded=$coded$char\n"
            "                rest=${rest#?} ;;\n"
            "        esac\n"
            "    done\n"
            "    folder=$(printf '%b.' \"$coded\")\n"
            "    set -- \"${folder%.}\"\n"
            "fi\n";
    } else {
        text +=
            "# Nothing chosen (the folder's background): the program only comes up.\n"
            "[ $# -eq 0 ] && exec \"$program\"\n";
    }
    text +=
        "# The names come relative to the shown folder; \"./\" keeps one that starts with\n"
        "# \"-\" a name for every program that reads it.\n"
        "for name do\n"
        "    shift\n"
        "    case $name in\n"
        "        /*) set -- \"$@\" \"$name\" ;;\n"
        "        *) set -- \"$@\" \"./$name\" ;;\n"
        "    esac\n"
        "done\n"
        "exec \"$program\" " +
        Arguments(entry) + " \"$@\"\n";
    return text;
}

std::string NemoAction(const std::string& program, const Entry& entry) {
    std::string extensions;
    switch (entry.scope) {
        case Scope::FilesAndFolders:
        case Scope::Files:
            extensions = "any;";
            break;
        case Scope::Containers:
            extensions = "enc;asc;";
            break;
        case Scope::Signatures:
            extensions = "fsig;";
            break;
    }
    // Quote=single: Nemo puts each path in single quotes, its own quotes escaped, and parses
    // the line as a shell would; the program's path is quoted the same way here.
    return "[Nemo Action]\n"
           "Active=true\n"
           "Name=" +
           std::string(entry.nameRu) +
           "\n"
           "Name[en]=" +
           std::string(entry.nameEn) +
           "\n"
           "Comment=VORN XP\n"
           "Icon-Name=" +
           std::string(kProgramIconName) +
           "\n"
           "Exec=" +
           DesktopEntryValue(PercentsDoubled(ShellQuoted(program))) + " " + Arguments(entry) +
           " %F\n"
           "Selection=notnone\n"
           "Extensions=" +
           extensions +
           "\n"
           // Nemo leaves out an action whose dependency is missing; an absolute path is
           // looked at as it is.
           "Dependencies=" +
           ListValue(program) +
           ";\n"
           "Quote=single\n";
}

// The FileManager-Actions form (DES-EMA) that PCManFM-Qt and PCManFM read from
// file-manager/actions: an action with one profile; TryExec hides it once the program is gone.
// Both Exec and TryExec have their parameters (%F, ...) expanded, so a "%" of the path is
// written "%%".
std::string FileManagerAction(const std::string& program, const Entry& entry) {
    const std::string mime = MimeTypesOf(entry.scope);
    // Each path is put in quotes for %F and the line is split as a shell splits it.
    return "[Desktop Entry]\n"
           "Type=Action\n"
           "Name=" +
           std::string(entry.nameRu) +
           "\n"
           "Name[en]=" +
           std::string(entry.nameEn) +
           "\n"
           "Tooltip=VORN XP\n"
           "Icon=" +
           std::string(kProgramIconName) +
           "\n"
           "TryExec=" +
           DesktopEntryValue(PercentsDoubled(program)) +
           "\n"
           "Profiles=main;\n"
           "\n"
           "[X-Action-Profile main]\n"
           "Exec=" +
           DesktopEntryValue(PercentsDoubled(ShellQuoted(program))) + " " + Arguments(entry) +
           " %F\n"
           "MimeTypes=" +
           mime +
           "\n"
           "SelectionCount=>0\n";
}

// The submenu "VORN XP" that holds the actions above.
std::string FileManagerActionMenu(const std::string& program) {
    std::string items;
    for (const Entry& entry : kEntries)
        items += "vorn-xp-" + std::string(entry.id) + ";";
    return "[Desktop Entry]\n"
           "Type=Menu\n"
           "Name=" +
           std::string(kSubmenu) +
           "\n"
           "Icon=" +
           std::string(kProgramIconName) +
           "\n"
           "TryExec=" +
           DesktopEntryValue(PercentsDoubled(program)) +
           "\n"
           "ItemsList=" +
           items + "\n";
}

std::string ThunarAction(const std::string& program, const Entry& entry) {
    std::string patterns = "*";
    if (entry.scope == Scope::Containers)
        patterns = "*.enc;*.asc";
    else if (entry.scope == Scope::Signatures)
        patterns = "*.fsig";
    // Thunar quotes each path it puts for %F and parses the line as a shell would.
    const std::string command =
        PercentsDoubled(ShellQuoted(program)) + " " + Arguments(entry) + " %F";
    std::string xml = "<action>\n";
    xml += "\t<icon>" + std::string(kProgramIconName) + "</icon>\n";
    xml += "\t<name>" + XmlEscaped(entry.nameRu) + "</name>\n";
    xml += "\t<name xml:lang=\"en\">" + XmlEscaped(entry.nameEn) + "</name>\n";
    xml +=
        "\t<unique-id>" + std::string(kThunarIdPrefix) + std::string(entry.id) + "</unique-id>\n";
    xml += "\t<command>" + XmlEscaped(command) + "</command>\n";
    xml += "\t<description>VORN XP</description>\n";
    xml += "\t<patterns>" + XmlEscaped(patterns) + "</patterns>\n";
    if (entry.scope == Scope::FilesAndFolders)
        xml += "\t<directories/>\n";
    xml +=
        "\t<audio-files/>\n\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n"
        "\t<video-files/>\n";
    xml += "</action>\n";
    return xml;
}

// A file's text with, for each character (UTF-16 unit), the offset of the byte it starts at.
struct DecodedText {
    QString text;
    std::vector<qsizetype> byteAt;  // text.size() + 1 entries; the last is the file's size
};

// The encoding uca.xml is written in: a byte-order mark, else its XML declaration, else UTF-8.
QByteArray DeclaredEncoding(const QByteArray& bytes) {
    if (const std::optional<QStringConverter::Encoding> bom =
            QStringConverter::encodingForData(bytes, u'<');
        bom && *bom != QStringConverter::Utf8)
        return QStringConverter::nameForEncoding(*bom);
    static const QRegularExpression declaration(QStringLiteral(
        R"(^(?:\xEF\xBB\xBF)?\s*<\?xml\s[^>]*?encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(512)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray("UTF-8");
}

std::optional<DecodedText> Decode(const QByteArray& bytes, const QByteArray& encoding) {
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        return std::nullopt;
    DecodedText decoded;
    qsizetype charStart = 0;
    // The mark itself is no character of the text the reader sees.
    for (const QByteArray& mark :
         {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        if (bytes.startsWith(mark)) {
            charStart = mark.size();
            break;
        }
    }
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString piece = decoder.decode(QByteArrayView(bytes.constData() + i, 1));
        if (piece.isEmpty())
            continue;
        for (qsizetype k = 0; k < piece.size(); ++k)
            decoded.byteAt.push_back(charStart);
        decoded.text += piece;
        charStart = i + 1;
    }
    if (decoder.hasError())
        return std::nullopt;
    decoded.byteAt.push_back(bytes.size());
    return decoded;
}

// Our actions in the file's encoding: as they are in UTF-8, else every character beyond
// ASCII as a character reference, which any encoding carries.
QByteArray Encoded(const std::string& ours, const QByteArray& encoding) {
    const QString text = QString::fromStdString(ours);
    if (encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
        encoding.compare("UTF8", Qt::CaseInsensitive) == 0)
        return text.toUtf8();
    QString ascii;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : text.at(i).unicode();
        if (c > 0xFFFF)
            ++i;
        if (c < 0x80)
            ascii += QChar(char16_t(c));
        else
            ascii += QStringLiteral("&#%1;").arg(static_cast<unsigned>(c));
    }
    QStringEncoder encoder(encoding.constData());
    return encoder.encode(ascii);
}

struct ThunarMerge {
    std::optional<std::string> bytes;  // nullopt: leave the file as it is
    std::string problem;               // why, then
};

// uca.xml with our actions taken out and, when add, put back in at the end of <actions>;
// every other byte stays as it was, in the file's own encoding. A file that is not an
// <actions> document, or not valid in its encoding, is left alone.
ThunarMerge MergedThunarActions(const std::string& existing, const std::string& ours, bool add) {
    if (existing.empty()) {
        if (!add)
            return {std::string(), {}};
        return {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + ours + "</actions>\n",
                {}};
    }
    const QByteArray bytes = QByteArray::fromStdString(existing);
    const QByteArray encoding = DeclaredEncoding(bytes);
    const std::optional<DecodedText> decoded = Decode(bytes, encoding);
    if (!decoded)
        return {std::nullopt, "it is not readable as " + encoding.toStdString()};
    const QString& text = decoded->text;
    QXmlStreamReader xml(text);
    struct Range {
        qsizetype from, to;
    };
    // The reader checks the shape and finds our actions; the places are looked up in the text
    // itself, before the offset the reader gives after each token.
    std::vector<Range> cut;
    qsizetype actionStart = -1;  // of the <action> being read
    qsizetype rootStart = -1;
    qsizetype rootClose = -1;  // of </actions>; stays -1 for <actions/>
    bool ourAction = false;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const qsizetype after = xml.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                if (xml.name() != u"actions")
                    return {std::nullopt, "it is not a list of Thunar actions"};
                rootStart = text.lastIndexOf(u"<actions", after - 1);
            }
            if (depth == 2 && xml.name() == u"action") {
                actionStart = text.lastIndexOf(u"<action", after - 1);
                ourAction = false;
            }
            if (depth == 3 && xml.name() == u"unique-id") {
                const QString id = xml.readElementText();
                --depth;
                ourAction = id.startsWith(
                    QString::fromLatin1(kThunarIdPrefix.data(), qsizetype(kThunarIdPrefix.size())));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && xml.name() == u"action" && ourAction && actionStart >= 0) {
                const qsizetype close = text.lastIndexOf(u"</action", after - 1);
                if (close < actionStart)
                    return {std::nullopt, "it is not a list of Thunar actions"};
                const qsizetype end = text.indexOf(u'>', close);
                cut.push_back({actionStart, end + 1});
            }
            if (depth == 1) {
                const qsizetype close = text.lastIndexOf(u"</actions", after - 1);
                rootClose = close > rootStart ? close : -1;
            }
            --depth;
        }
    }
    if (xml.hasError())
        return {std::nullopt,
                "it is not well-formed XML (" + xml.errorString().toStdString() + ")"};
    if (rootStart < 0)
        return {std::nullopt, "it is not a list of Thunar actions"};

    // Our actions go in runs, with the blanks between them. Each action was put in followed by
    // one line break, so a run goes with the line break after it and nothing else: taking it
    // out gives back the bytes it was put into, blank lines before it included.
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (!text.at(i).isSpace())
                return false;
        return true;
    };
    std::vector<Range> runs;
    for (const Range& range : cut) {
        if (!runs.empty() && blank(runs.back().to, range.from))
            runs.back().to = range.to;
        else
            runs.push_back(range);
    }
    for (Range& run : runs) {
        if (run.to < text.size() && text.at(run.to) == u'\n')
            ++run.to;
    }
    cut = runs;

    const auto byteAt = [&](qsizetype character) {
        return decoded->byteAt[std::size_t(character)];
    };
    QByteArray result;
    qsizetype at = 0;  // in characters
    const auto copyTo = [&](qsizetype character) {
        result += bytes.mid(byteAt(at), byteAt(character) - byteAt(at));
        at = character;
    };
    const QByteArray added = add ? Encoded(ours, encoding) : QByteArray();
    for (const Range& range : cut) {
        copyTo(range.from);
        at = range.to;
    }
    if (add) {
        if (rootClose >= 0) {
            copyTo(rootClose);
            result += added;
        } else {
            // <actions/>: it has to open to take children.
            const qsizetype close = text.indexOf(u"/>", rootStart);
            copyTo(close);
            result += Encoded(">\n", encoding) + added + Encoded("</actions>", encoding);
            at = close + 2;
        }
    }
    copyTo(text.size());
    return {result.toStdString(), {}};
}

}  // namespace

const char* FileManagerName(FileManager manager) {
    switch (manager) {
        case FileManager::Dolphin:
            return "Dolphin (KDE)";
        case FileManager::Nautilus:
            return "Nautilus (GNOME Files)";
        case FileManager::Caja:
            return "Caja (MATE)";
        case FileManager::Nemo:
            return "Nemo (Cinnamon)";
        case FileManager::Thunar:
            return "Thunar (Xfce)";
        case FileManager::PcmanfmQt:
            return "PCManFM-Qt (LXQt)";
    }
    return "";
}

FileManagerPresence InstalledFileManagers(const DesktopFolders& folders) {
    return [folders](FileManager manager) {
        const auto onPath = [](const char* program) {
            return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
        };
        const auto folder = [](const std::string& path) {
            return QFileInfo(QString::fromStdString(path)).isDir();
        };
        switch (manager) {
            case FileManager::Dolphin:
                return onPath("dolphin") || onPath("konqueror") ||
                       folder(folders.dataHome + "/kio/servicemenus") ||
                       folder(folders.dataHome + "/dolphin");
            case FileManager::Nautilus:
                return onPath("nautilus") || folder(folders.dataHome + "/nautilus");
            case FileManager::Caja:
                return onPath("caja") || folder(folders.configHome + "/caja");
            case FileManager::Nemo:
                return onPath("nemo") || folder(folders.dataHome + "/nemo");
            case FileManager::Thunar:
                return onPath("thunar") || folder(folders.configHome + "/Thunar");
            case FileManager::PcmanfmQt:
                return onPath("pcmanfm-qt") || onPath("pcmanfm") ||
                       folder(folders.dataHome + "/file-manager/actions");
        }
        return false;
    };
}

FileManagerMenus::FileManagerMenus(std::string programPath, DesktopFolders folders,
                                   FileManagerPresence presence)
    : programPath_(std::move(programPath)),
      folders_(std::move(folders)),
      presence_(std::move(presence)) {
    if (programPath_.empty() || programPath_.front() != '/')
        throw DesktopIntegrationError("the program path must be absolute: \"" + programPath_ +
                                      "\"");
    (void)QuoteExecArgument(programPath_);  // refuses what no entry can hold
}

std::vector<std::string> FileManagerMenus::ServiceMenuPaths() const {
    std::vector<std::string> paths;
    for (const Scope scope : kScopes)
        paths.push_back(folders_.dataHome + "/kio/servicemenus/vorn-xp-" +
                        std::string(ScopeId(scope)) + ".desktop");
    return paths;
}

std::vector<std::string> FileManagerMenus::NautilusScriptPaths() const {
    return ScriptPaths(folders_.dataHome + "/nautilus/scripts/", englishScripts_);
}

std::vector<std::string> FileManagerMenus::CajaScriptPaths() const {
    return ScriptPaths(folders_.configHome + "/caja/scripts/", englishScripts_);
}

std::vector<std::string> FileManagerMenus::NemoActionPaths() const {
    std::vector<std::string> paths;
    for (const Entry& entry : kEntries)
        paths.push_back(folders_.dataHome + "/nemo/actions/vorn-xp-" + std::string(entry.id) +
                        ".nemo_action");
    return paths;
}

std::string FileManagerMenus::ThunarActionsPath() const {
    return folders_.configHome + "/Thunar/uca.xml";
}

std::string FileManagerMenus::SystemThunarActions() const {
    for (const std::string& dir : folders_.configDirs) {
        std::string text;
        const std::string path = dir + "/Thunar/uca.xml";
        if (QFileInfo::exists(QString::fromStdString(path)) && ReadFileIfPresent(path, text))
            return text;
    }
    return {};
}

std::vector<std::string> FileManagerMenus::FileManagerActionPaths() const {
    std::vector<std::string> paths;
    for (const Entry& entry : kEntries)
        paths.push_back(folders_.dataHome + "/file-manager/actions/vorn-xp-" +
                        std::string(entry.id) + ".desktop");
    paths.push_back(folders_.dataHome + "/file-manager/actions/vorn-xp.desktop");
    return paths;
}

FileManagerMenus::Report FileManagerMenus::Install() {
    Report report;
    for (const FileManager manager : kFileManagers) {
        if (presence_ && presence_(manager) && Write(manager, true, report))
            report.installed.push_back(manager);
    }
    return report;
}

FileManagerMenus::Report FileManagerMenus::Remove() {
    Report report;
    for (const FileManager manager : kFileManagers)
        Write(manager, false, report);
    return report;
}

bool FileManagerMenus::Write(FileManager manager, bool on, Report& report) {
    bool& changed = report.changed;
    const auto put = [&](const std::string& path, const std::string& text, bool executable,
                         bool wanted) {
        changed =
            (wanted ? ReplaceFileIfChanged(path, text, executable) : RemoveFileIfPresent(path)) ||
            changed;
    };
    // A folder of our own goes with its last entry; one holding the user's files stays.
    const auto dropFolder = [&](const std::vector<std::string>& paths) {
        if (!on && !paths.empty())
            QDir().rmdir(QFileInfo(QString::fromStdString(paths.front())).absolutePath());
    };
    switch (manager) {
        case FileManager::Dolphin: {
            const std::vector<std::string> paths = ServiceMenuPaths();
            for (std::size_t i = 0; i < paths.size(); ++i)
                put(paths[i], ServiceMenu(programPath_, kScopes[i]), true, on);
            return true;
        }
        case FileManager::Nautilus:
        case FileManager::Caja: {
            const std::string scripts = manager == FileManager::Nautilus
                                            ? folders_.dataHome + "/nautilus/scripts/"
                                            : folders_.configHome + "/caja/scripts/";
            // The names of the other language go: the program may have spoken it last time.
            for (const bool english : {!englishScripts_, englishScripts_}) {
                const std::vector<std::string> paths = ScriptPaths(scripts, english);
                for (std::size_t i = 0; i < paths.size(); ++i)
                    put(paths[i], Script(programPath_, kEntries[i], english), true,
                        on && english == englishScripts_);
                dropFolder(paths);
            }
            return true;
        }
        case FileManager::Nemo: {
            const std::vector<std::string> paths = NemoActionPaths();
            for (std::size_t i = 0; i < paths.size(); ++i)
                put(paths[i], NemoAction(programPath_, kEntries[i]), false, on);
            return true;
        }
        case FileManager::PcmanfmQt: {
            const std::vector<std::string> paths = FileManagerActionPaths();
            for (std::size_t i = 0; i < paths.size(); ++i)
                put(paths[i],
                    i < std::size(kEntries) ? FileManagerAction(programPath_, kEntries[i])
                                            : FileManagerActionMenu(programPath_),
                    false, on);
            return true;
        }
        case FileManager::Thunar: {
            std::string ours;
            for (const Entry& entry : kEntries)
                ours += ThunarAction(programPath_, entry);
            const std::string path = ThunarActionsPath();
            // The user's own file: one we cannot read is never taken for none.
            std::string existing;
            if (!ReadFileIfPresent(path, existing)) {
                report.problems.push_back(path + " cannot be read; left as it is");
                return false;
            }
            // Thunar reads the user's file alone once there is one: a user who never changed
            // the stock actions (in the system's folder) keeps them in the file we write.
            if (on && existing.empty() && !QFileInfo::exists(QString::fromStdString(path)))
                existing = SystemThunarActions();
            ThunarMerge merged = MergedThunarActions(existing, ours, on);
            if (!merged.bytes && !QFileInfo::exists(QString::fromStdString(path)))
                merged = MergedThunarActions({}, ours, on);  // a stock file we cannot take
            if (!merged.bytes) {
                report.problems.push_back(path + ": " + merged.problem + "; left as it is");
                return false;
            }
            if (!merged.bytes->empty())
                changed = ReplaceFileIfChanged(path, *merged.bytes) || changed;
            return true;
        }
    }
    return false;
}

}  // namespace vorn::platform
