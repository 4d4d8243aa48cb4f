// The main window's "Экспорт" and "Импорт" of the Keys menu.
#include "operations/keyexport/ui/KeyExporter.h"

#include <QFileDialog>
#include <QStringList>

#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "gui/TargetQuestion.h"
#include "operations/keyexport/KeyArmour.h"
#include "platform/DisplayText.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace {
// QString::toStdString gives UTF-8 bytes, and ui.Message takes its text as std::string.
std::string Utf8(const QString& text) {
    return text.toStdString();
}
}  // namespace

KeyExporter::KeyExporter(platform::DialogContext& context, platform::CommandHost& host,
                         QObject* parent)
    : QObject(parent), context_(context), host_(host) {
    // The filter number is 1-based, so value(filter - 1) maps 1 to 4 onto this list. For example,
    // 4 preselects "Файлы ключа (ASCII) (*.asc)". A number outside 1 to 4 gives an empty selected
    // filter, because QStringList::value returns an empty string out of range.
    chooseKeyFile_ = [this](int filter) {
        const QStringList filters = {tr("Файл ключа (*.pky)"), tr("Текстовые файлы (*.txt)"),
                                     tr("Все файлы (*)"), tr("Файлы ключа (ASCII) (*.asc)")};
        QString selected = filters.value(filter - 1);
        return QFileDialog::getOpenFileName(host_.HostWindow(), QString(), QString(),
                                            filters.join(";;"), &selected);
    };
}

void KeyExporter::ExportKey() {
    platform::UserInterface& ui = context_.ui;
    // When no chooser is set or the user cancels, chosen is empty and the replace question is
    // never asked. An empty optional, whether from that or from AskToReplace, skips the export.
    const QString chosen = chooseKeyFile_ ? chooseKeyFile_(1) : QString();
    const auto existing = chosen.isEmpty()
                              ? std::nullopt
                              : platform::AskToReplace(ui, KeyArmourPath(platform::ToPath(chosen)));
    if (existing) {
        try {
            const std::filesystem::path armour =
                ExportKeyArmour(platform::ToPath(chosen), *existing);
            // The message names the armour's full path, which is the key's name with ".asc",
            // followed by a beep.
            ui.Message(Utf8(tr("Экспорт произведен успешно. Файл ключа сохранен как: ")) +
                           platform::DisplayPath(armour),
                       platform::MessageIcon::Information);
            ui.Beep();
        } catch (const std::exception&) {
            ui.Message(Utf8(tr("Ошибка экспорта!")), platform::MessageIcon::Error);
        }
    }
    // Refresh runs on every path through, including a cancelled choice, a declined replacement or
    // a failed export.
    host_.Refresh();
}

void KeyExporter::ImportKey() {
    platform::UserInterface& ui = context_.ui;
    // Filter 4 opens the dialog on ASCII armoured keys (*.asc).
    const QString chosen = chooseKeyFile_ ? chooseKeyFile_(4) : QString();
    if (!chosen.isEmpty()) {
        try {
            // The key is decoded into the folder that api.SetTemp() returns. A name already taken
            // there gets a number instead of being overwritten.
            const std::filesystem::path key =
                ImportKeyArmour(platform::ToPath(chosen), context_.api.SetTemp());
            // The full path: on this system "the current folder" tells the user nothing.
            ui.Message(Utf8(tr("Импорт ключа успешно произведен в текущий каталог с именем: ")) +
                           platform::DisplayPath(key),
                       platform::MessageIcon::Information);
        } catch (const std::exception&) {
            // As with export, any std::exception gives one error message without detail.
            ui.Message(Utf8(tr("Ошибка импорта!")), platform::MessageIcon::Error);
        }
    }
    // Refresh runs whether the import was cancelled, failed or succeeded.
    host_.Refresh();
}

}  // namespace vorn::operations
