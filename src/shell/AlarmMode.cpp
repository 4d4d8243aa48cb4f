// The alarm key: grabbed system-wide or given by the desktop's portal, it destroys the alarm
// folder and fills free space.
#include "shell/AlarmMode.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <thread>

#include "operations/alarm/AlarmAction.h"
#include "operations/shredding/ui/FolderRefusalText.h"
#include "platform/QtFileNames.h"
#include "platform/ShortcutsPortal.h"
#include "platform/UserInterface.h"
#include "service/VornCryptoAPI.h"
#include "shell/GlobalHotKeys.h"
#include "shell/KeyCombination.h"
#include "shell/PortalShortcuts.h"
#include "shell/SettingsDialog.h"

namespace vorn::shell {

// Picks where key presses come from: a portal on Wayland sessions, an X11 grab elsewhere. api_ is
// shared so a running alarm thread keeps it alive even after this object is gone. alive_ is a
// token whose weak copy tells a queued result whether this object still exists.
AlarmMode::AlarmMode(platform::SettingsStore& store, platform::UserInterface& ui,
                     SettingsDialog& settings, QObject* parent)
    : QObject(parent),
      ui_(ui),
      settings_(settings),
      api_(std::make_shared<service::VornCryptoAPI>(store, ui)),
      alive_(std::make_shared<int>(0)) {
    connect(&settings_, &SettingsDialog::alarmHotKeyAdded, this, &AlarmMode::AddHotKey);
    // Under Wayland (natively or through XWayland) only the desktop can give keys that work
    // in every window; an X11 grab under XWayland sees only the X11 programs' presses. Other
    // platforms (offscreen) ask no desktop.
    const QString platform = QGuiApplication::platformName();
    // For example, "wayland-egl" counts as Wayland, and so does "xcb" with WAYLAND_DISPLAY set
    // (XWayland); "xcb" without it, or "offscreen", takes the X11 grab.
    const bool wayland =
        platform.startsWith(QLatin1String("wayland")) ||
        (platform == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (!wayland) {
        UseX11Grab();
        return;
    }
    auto* portal = new PortalShortcuts(
        tr("Режим \"Тревога\" VORN XP: уничтожить каталог тревоги и затереть свободное место"),
        this);
    // keys_ points at the portal until it reports unavailable; the portal is a child of this, so
    // Qt deletes it with the object.
    keys_ = portal;
    connect(portal, &SystemKeys::pressed, this, &AlarmMode::Trigger);
    connect(portal, &PortalShortcuts::bindingChanged, this, &AlarmMode::ShowPortalBinding);
    connect(portal, &PortalShortcuts::available, this, [this] {
        settings_.SetAlarmKeyNote(
            tr("Клавиши тревоги назначает рабочий стол; ожидается его ответ..."));
    });
    // Fallback: the portal is deleted later rather than inside its own signal, keys_ becomes a new
    // grab, and every recorded combination is replayed into it. That is why AddHotKey records a
    // combination whatever its grab result; the replay's results are not reported.
    connect(portal, &PortalShortcuts::unavailable, this, [this, portal] {
        portal->deleteLater();
        UseX11Grab();
        for (QKeyCombination combination : combinations_)
            keys_->Add(combination);
    });
    // Started only after all four connections exist, so an answer emitted from within Start is not
    // missed.
    portal->Start();
}

void AlarmMode::UseX11Grab() {
    auto* grab = new GlobalHotKeys(this);
    keys_ = grab;
    connect(grab, &SystemKeys::pressed, this, &AlarmMode::Trigger);
    // The grab is kept and connected even when unsupported; only the note in the settings tells
    // the user.
    if (!GlobalHotKeys::Supported()) {
        settings_.SetAlarmKeyNote(
            tr("В этом сеансе (Wayland) программа не может перехватывать клавиши, а рабочий "
               "стол не предлагает глобальных комбинаций клавиш (портал GlobalShortcuts): режим "
               "\"Тревога\" недоступен. Войдите в сеанс X11 или в рабочий стол с таким "
               "порталом (KDE Plasma, GNOME 48 и новее), чтобы им пользоваться."));
    }
}

// Turns each portal outcome into the note beside the alarm key; Failed adds the portal's detail on
// a new line only when there is one.
void AlarmMode::ShowPortalBinding(platform::PortalBinding binding, const QStringList& triggers,
                                  const QString& detail) {
    switch (binding) {
        case platform::PortalBinding::Bound:
            settings_.SetAlarmKeyNote(
                tr("Рабочий стол назначил тревоге клавиши: %1. Изменить их можно в его "
                   "настройках комбинаций клавиш.")
                    .arg(triggers.join(QStringLiteral(", "))));
            break;
        case platform::PortalBinding::Unassigned:
            settings_.SetAlarmKeyNote(
                tr("Рабочий стол принял тревогу, но не назначил ей клавиш; назначьте их в его "
                   "настройках комбинаций клавиш."));
            break;
        case platform::PortalBinding::Refused:
            settings_.SetAlarmKeyNote(
                tr("Рабочий стол отказал в клавишах для тревоги: режим \"Тревога\" по "
                   "клавишам недоступен. Добавьте комбинацию снова, чтобы повторить запрос."));
            break;
        case platform::PortalBinding::Failed:
            settings_.SetAlarmKeyNote(
                tr("Рабочий стол не смог назначить клавиши для тревоги: режим \"Тревога\" по "
                   "клавишам недоступен.") +
                (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail));
            break;
    }
}

AlarmMode::~AlarmMode() = default;

// A duplicate is stored once but still passed to keys_ each time, so adding it again repeats the
// request, as the Refused note tells the user to do.
void AlarmMode::AddHotKey(QKeyCombination combination) {
    if (!combinations_.contains(combination))
        combinations_.append(combination);
    switch (keys_->Add(combination)) {
        case SystemKeys::GrabResult::Grabbed:
        case SystemKeys::GrabResult::Pending:      // the desktop's answer goes to the settings
        case SystemKeys::GrabResult::Unsupported:  // said in the settings dialog
            break;
        // Only these two results reach the user as a message box; they name the combination in its
        // readable form.
        case SystemKeys::GrabResult::Taken:
            ui_.Message(tr("Комбинация клавиш %1 уже занята другой программой; режим "
                           "\"Тревога\" на ней не сработает.")
                            .arg(KeyCombinationText(combination))
                            .toStdString(),
                        platform::MessageIcon::Warning);
            break;
        case SystemKeys::GrabResult::Invalid:
            ui_.Message(tr("Комбинация клавиш %1 не может быть назначена.")
                            .arg(KeyCombinationText(combination))
                            .toStdString(),
                        platform::MessageIcon::Warning);
            break;
    }
}

// running_ is set and cleared only on the UI thread; it is cleared by the queued result, so
// presses stay ignored until the worker has finished.
void AlarmMode::Trigger() {
    if (running_)
        return;
    running_ = true;
    if (raise_)
        raise_();
    // The folder is read on the UI thread before the worker starts and is captured by value, so a
    // settings change meanwhile does not affect this run.
    const std::filesystem::path folder = platform::ToPath(settings_.AlarmDir());
    // Removing a large folder and writing 100 MB take seconds; the window keeps working.
    // The service's messages ("Could NOT delete ") find the UI thread on their own.
    std::weak_ptr<int> alive = alive_;
    // The worker captures its own copy of api_, and it uses this only inside the queued lambda
    // after checking alive.
    std::thread([this, alive, api = api_, folder] {
        const operations::AlarmResult result = operations::RunAlarm(*api, folder);
        const bool ok = result.ok;
        const service::FolderRefusal refusal = result.folderRefusal;
        QMetaObject::invokeMethod(
            qApp,
            [this, alive, ok, refusal, folder] {
                // The result runs on the UI thread, where this object is destroyed, so a failed
                // lock reliably means the object is gone and this must not be touched.
                if (!alive.lock())
                    return;
                running_ = false;
                // A missing folder is not reported: there was nothing left to destroy.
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
                // Emitted after any messages, with running_ already cleared, so a listener may
                // trigger again.
                emit finished(ok);
            },
            Qt::QueuedConnection);
    }).detach();
}

}  // namespace vorn::shell
