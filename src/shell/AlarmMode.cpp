// The alarm key: grabbed system-wide, it destroys the alarm folder and fills free space.
#include "shell/AlarmMode.h"

#include <QCoreApplication>
#include <thread>

#include "operations/alarm/AlarmAction.h"
#include "operations/shredding/ui/FolderRefusalText.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "service/VornCryptoAPI.h"
#include "shell/GlobalHotKeys.h"
#include "shell/KeyCombination.h"
#include "shell/SettingsDialog.h"

namespace vorn::shell {

AlarmMode::AlarmMode(platform::SettingsStore& store, platform::UserInterface& ui,
                     SettingsDialog& settings, QObject* parent)
    : QObject(parent),
      ui_(ui),
      settings_(settings),
      api_(std::make_shared<service::VornCryptoAPI>(store, ui)),
      keys_(new GlobalHotKeys(this)),
      alive_(std::make_shared<int>(0)) {
    connect(&settings_, &SettingsDialog::alarmHotKeyAdded, this, &AlarmMode::AddHotKey);
    connect(keys_, &GlobalHotKeys::pressed, this, &AlarmMode::Trigger);
    if (!GlobalHotKeys::Supported()) {
        settings_.SetAlarmKeyNote(
            tr("В этом сеансе (Wayland) программа не может перехватывать клавиши: режим "
               "\"Тревога\" недоступен. Войдите в сеанс X11, чтобы им пользоваться."));
    }
}

AlarmMode::~AlarmMode() = default;

void AlarmMode::AddHotKey(QKeyCombination combination) {
    switch (keys_->Add(combination)) {
        case GlobalHotKeys::GrabResult::Grabbed:
        case GlobalHotKeys::GrabResult::Unsupported:  // said in the settings dialog
            break;
        case GlobalHotKeys::GrabResult::Taken:
            ui_.Message(tr("Комбинация клавиш %1 уже занята другой программой; режим "
                           "\"Тревога\" на ней не сработает.")
                            .arg(KeyCombinationText(combination))
                            .toStdString(),
                        platform::MessageIcon::Warning);
            break;
        case GlobalHotKeys::GrabResult::Invalid:
            ui_.Message(tr("Комбинация клавиш %1 не может быть назначена.")
                            .arg(KeyCombinationText(combination))
                            .toStdString(),
                        platform::MessageIcon::Warning);
            break;
    }
}

void AlarmMode::Trigger() {
    if (running_)
        return;
    running_ = true;
    if (raise_)
        raise_();
    const std::filesystem::path folder = platform::ToPath(settings_.AlarmDir());
    // Removing a large folder and writing 100 MB take seconds; the window keeps working.
    // The service's messages ("Could NOT delete ") find the UI thread on their own.
    std::weak_ptr<int> alive = alive_;
    std::thread([this, alive, api = api_, folder] {
        const operations::AlarmResult result = operations::RunAlarm(*api, folder);
        const bool ok = result.ok;
        const service::FolderRefusal refusal = result.folderRefusal;
        QMetaObject::invokeMethod(
            qApp,
            [this, alive, ok, refusal, folder] {
                if (!alive.lock())
                    return;
                running_ = false;
                if (refusal != service::FolderRefusal::None &&
                    refusal != service::FolderRefusal::Missing) {
                    ui_.Message(tr("Каталог режима тревоги не уничтожен: %1\n%2")
                                    .arg(platform::DisplayName(folder),
                                         operations::FolderRefusalText(refusal))
                                    .toStdString(),
                                platform::MessageIcon::Error);
                }
                if (!ok) {
                    ui_.Message(tr("Сбой работы режима тревоги!").toStdString(),
                                platform::MessageIcon::Error);
                }
                emit finished(ok);
            },
            Qt::QueuedConnection);
    }).detach();
}

}  // namespace vorn::shell
