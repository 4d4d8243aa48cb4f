// The settings dialog: its controls are the live options the rest of the program reads.
#include "shell/SettingsDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "gui/FirstField.h"
#include "operations/shredding/ui/FolderRefusalText.h"
#include "operations/shredding/ui/OverwriteReachText.h"
#include "platform/QtFileNames.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "service/SecureDelete.h"
#include "shell/AlarmFolder.h"
#include "shell/BuildInfo.h"
#include "shell/KeyCombination.h"
#include "ui_SettingsDialog.h"

namespace vorn {
namespace shell {

namespace names = platform::settings;

namespace {
// Text crosses to the store and to UserInterface messages as UTF-8 std::string.
std::string Utf8(const QString& text) {
    return text.toStdString();
}
QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

SettingsDialog::SettingsDialog(platform::SettingsStore& store, platform::UserInterface& ui,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::SettingsDialog>()),
      store_(store),
      ui_(ui),
      reach_([](const std::filesystem::path& path) { return operations::OverwriteReachOf(path); }) {
    form_->setupUi(this);
    // Ctrl+Alt+A is the accepted key until LoadSettings or the user sets another;
    // OnAlarmKeyChanged falls back to it.
    acceptedHotKey_ = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A);
    form_->alarmKeyEdit->setKeySequence(acceptedHotKey_);
    // The key-file chooser opens in the folder of the current default key, filtered to .pky files.
    chooseKeyFile_ = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QFileInfo(DefaultKey()).path(),
                                            tr("Файлы ключей VORN (*.pky)"));
    };
    chooseFolder_ = [this] {
        // The folder chooser starts at the alarm folder currently typed.
        return QFileDialog::getExistingDirectory(this, tr("Укажите папку..."), AlarmDir());
    };

    connect(form_->resetButton, &QPushButton::clicked, this, &SettingsDialog::OnResetClicked);
    connect(form_->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(form_->browseDefaultKeyButton, &QPushButton::clicked, this,
            &SettingsDialog::OnBrowseDefaultKeyClicked);
    connect(form_->browseAlarmDirButton, &QPushButton::clicked, this,
            &SettingsDialog::OnBrowseAlarmDirClicked);
    connect(form_->addAlarmKeyButton, &QPushButton::clicked, this,
            &SettingsDialog::OnAddAlarmKeyClicked);
    connect(form_->autostartBox, &QCheckBox::clicked, this, &SettingsDialog::OnAutostartClicked);
    connect(form_->acsSizeSpin, &QSpinBox::valueChanged, this, &SettingsDialog::OnAcsSizeChanged);
    connect(form_->alarmKeyEdit, &QKeySequenceEdit::keySequenceChanged, this,
            &SettingsDialog::OnAlarmKeyChanged);
    for (QCheckBox* b : {form_->registerEncBox, form_->registerPkyBox, form_->registerSigBox,
                         form_->registerUueBox})
        connect(b, &QCheckBox::clicked, this, &SettingsDialog::OnExtensionClicked);
    form_->alarmKeyEdit->installEventFilter(this);
    NameKeyField();
    // The spin box's children, such as its text field, are filtered too, so a press anywhere in it
    // shows the hint.
    form_->acsSizeSpin->installEventFilter(this);
    for (QObject* child : form_->acsSizeSpin->children())
        child->installEventFilter(this);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi resets the form's texts, so the inner field's accessible name is copied
        // again afterwards.
        form_->retranslateUi(this);
        NameKeyField();
    }
    QDialog::changeEvent(event);
}

// The hot-key box takes the keys in a field of its own, the part a screen reader lands on.
void SettingsDialog::NameKeyField() {
    // When the key box has no inner QLineEdit, nothing is named.
    if (auto* typed = form_->alarmKeyEdit->findChild<QLineEdit*>())
        typed->setAccessibleName(form_->alarmKeyEdit->accessibleName());
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_->alarmKeyEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Bare Backspace or Delete empties the box and the accepted key. The event is consumed, so
        // the key box does not record that key as the combination; with a modifier, such as
        // Ctrl+Delete, it passes through.
        if ((key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) &&
            key->modifiers() == Qt::NoModifier) {
            form_->alarmKeyEdit->clear();
            acceptedHotKey_ = QKeySequence();
            return true;
        }
    }
    QSpinBox* acs = form_->acsSizeSpin;
    // A press on the spin box or on one of its direct children shows the hint. The event is not
    // consumed, so the press still works.
    if (event->type() == QEvent::MouseButtonPress && (watched == acs || watched->parent() == acs)) {
        Hint(
            tr("Область зачистки дискового пространства (mb), которую программа постоянно "
               "\"чистит\". Чем больше - тем лучше (но медленнее)"));
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsDialog::OnExtensionClicked() {
    Hint(
        tr("При включенных опция, файлы с таким расширением будут "
           "зарезервированны за системой VORN XP."));
}

void SettingsDialog::Hint(const QString& text) {
    // Hints are dropped when no hint_ target is set.
    if (hint_)
        hint_(text);
}

QList<QRadioButton*> SettingsDialog::HashButtons() const {
    // This order defines the stored Hash numbers: md4 is 1, and so on up to sha1 as 5.
    return {form_->md4Button, form_->md5Button, form_->ripemd128Button, form_->ripemd160Button,
            form_->sha1Button};
}

std::optional<int> SettingsDialog::HashNumber() const {
    // Returns the 1-based position of the checked button; with none checked, nullopt, and
    // SaveSettings then leaves the stored number alone.
    int number = 1;
    for (const QRadioButton* b : HashButtons()) {
        if (b->isChecked())
            return number;
        ++number;
    }
    return std::nullopt;
}

void SettingsDialog::SetHashNumber(int number) {
    // A number outside 1..5 leaves the current choice checked.
    if (number >= 1 && number <= 5)
        HashButtons()[number - 1]->setChecked(true);
}

QString SettingsDialog::AlarmText() const {
    const QKeySequence sequence = form_->alarmKeyEdit->keySequence();
    // Only the first combination counts. An empty box gives empty text, which SaveSettings stores
    // as the Alarm.
    return sequence.isEmpty() ? QString() : KeyCombinationText(sequence[0]);
}

bool SettingsDialog::CloseMinimises() const {
    return form_->closeMinimisesBox->isChecked();
}
void SettingsDialog::SetCloseMinimises(bool on) {
    form_->closeMinimisesBox->setChecked(on);
}
QString SettingsDialog::DefaultKey() const {
    return form_->defaultKeyEdit->text();
}
QString SettingsDialog::AlarmDir() const {
    return form_->alarmDirEdit->text();
}
int SettingsDialog::Acs() const {
    return form_->acsSizeSpin->value();
}
bool SettingsDialog::DefragmentMemory() const {
    return form_->defragmentMemoryBox->isChecked();
}
bool SettingsDialog::Tip() const {
    return form_->showTipsBox->isChecked();
}
void SettingsDialog::SetTip(bool on) {
    form_->showTipsBox->setChecked(on);
}
bool SettingsDialog::Vector() const {
    return form_->initVectorsBox->isChecked();
}
bool SettingsDialog::RegisterEnc() const {
    return form_->registerEncBox->isChecked();
}
bool SettingsDialog::RegisterPky() const {
    return form_->registerPkyBox->isChecked();
}
bool SettingsDialog::RegisterSig() const {
    return form_->registerSigBox->isChecked();
}
bool SettingsDialog::RegisterUue() const {
    return form_->registerUueBox->isChecked();
}

void SettingsDialog::showEvent(QShowEvent* event) {
    // The hash kind checked, not the first of its buttons: a Space there would change it.
    platform::FocusFirstField(this);
    // Runs on every show, so the version and the autostart box reflect the disk even if autostart
    // changed while the dialog was hidden.
    ShowVersionAndAutostart();
    QDialog::showEvent(event);
}

void SettingsDialog::ShowVersionAndAutostart() {
    form_->versionLabel->setText(ProgramVersion());
    if (autostartExists_)
        form_->autostartBox->setChecked(autostartExists_());
}

bool SettingsDialog::LoadSettings() {
    // Flags and numbers stop the reading when missing; texts read as empty.
    auto flag = [this](std::string_view name, QCheckBox* box) {
        const std::optional<bool> value = store_.ReadFlag(name);
        if (value)
            box->setChecked(*value);
        return value.has_value();
    };
    auto text = [this](std::string_view name) {
        return FromUtf8(store_.ReadText(name).value_or(std::string()));
    };
    // Fields are read in a fixed order, and the first missing flag or number stops there: earlier
    // fields are applied, later ones keep their current values. For example, a store without Hash
    // loads every flag but not Hash, ACS, Alarm or AlarmDir, and the first-run message is shown.
    const bool complete = [&] {
        if (!flag(names::DefragmentMemory, form_->defragmentMemoryBox))
            return false;
        form_->defaultKeyEdit->setText(text(names::DefaultKey));
        if (!flag(names::RegENC, form_->registerEncBox) ||
            !flag(names::RegPKY, form_->registerPkyBox) ||
            !flag(names::RegSIG, form_->registerSigBox) ||
            !flag(names::RegUUE, form_->registerUueBox) || !flag(names::Tip, form_->showTipsBox) ||
            !flag(names::Vector, form_->initVectorsBox) ||
            !flag(names::cb_close, form_->closeMinimisesBox))
            return false;
        const std::optional<std::int32_t> hash = store_.ReadNumber(names::Hash);
        if (!hash)
            return false;
        SetHashNumber(*hash);
        const std::optional<std::int32_t> acs = store_.ReadNumber(names::ACS);
        if (!acs)
            return false;
        form_->acsSizeSpin->setValue(*acs);
        // An empty or unparsable Alarm text means no hot key.
        const std::optional<QKeyCombination> alarm = ParseKeyCombination(text(names::Alarm));
        {
            // Blocking signals keeps the loaded key from passing through OnAlarmKeyChanged's beep
            // and refusal; it is announced once below instead.
            const QSignalBlocker block(form_->alarmKeyEdit);
            acceptedHotKey_ = alarm ? QKeySequence(*alarm) : QKeySequence();
            form_->alarmKeyEdit->setKeySequence(acceptedHotKey_);
        }
        if (alarm)
            emit alarmHotKeyAdded(*alarm);
        form_->alarmDirEdit->setText(text(names::AlarmDir));
        return true;
    }();
    if (!complete) {
        ui_.Message(Utf8(tr("Программа запущена впервые! Запустите модуль настройки.")),
                    platform::MessageIcon::Information);
    }
    return complete;
}

void SettingsDialog::SaveSettings() {
    // Every field is written each time; of the hash, only a checked choice is stored. A store
    // write that throws is caught in done.
    store_.WriteText(names::DefaultKey, Utf8(form_->defaultKeyEdit->text()));
    store_.WriteFlag(names::DefragmentMemory, form_->defragmentMemoryBox->isChecked());
    store_.WriteFlag(names::RegENC, form_->registerEncBox->isChecked());
    store_.WriteFlag(names::RegPKY, form_->registerPkyBox->isChecked());
    store_.WriteFlag(names::RegSIG, form_->registerSigBox->isChecked());
    store_.WriteFlag(names::RegUUE, form_->registerUueBox->isChecked());
    store_.WriteFlag(names::Tip, form_->showTipsBox->isChecked());
    store_.WriteFlag(names::Vector, form_->initVectorsBox->isChecked());
    store_.WriteFlag(names::cb_close, form_->closeMinimisesBox->isChecked());
    if (const std::optional<int> hash = HashNumber())
        store_.WriteNumber(names::Hash, *hash);
    store_.WriteNumber(names::ACS, form_->acsSizeSpin->value());
    store_.WriteText(names::Alarm, Utf8(AlarmText()));
    store_.WriteText(names::AlarmDir, Utf8(form_->alarmDirEdit->text()));
}

// accept and reject both end here, so closing the dialog by any route checks the alarm folder and
// saves.
void SettingsDialog::done(int result) {
    // An alarm folder the alarm would refuse is not stored: the dialog stays open on it.
    if (!AcceptAlarmFolder())
        return;
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        // A failed save is shown, but the dialog still closes.
        ui_.Message(e.what(), platform::MessageIcon::Error);
    }
    QDialog::done(result);
}

void SettingsDialog::OnResetClicked() {
    // Reset touches only the ACS size, the default key and the hash; other options keep their
    // values.
    form_->acsSizeSpin->setValue(30);
    ResetAcsColour();  // 30 is no longer a size to warn about
    form_->defaultKeyEdit->clear();
    form_->sha1Button->setChecked(true);
}

void SettingsDialog::ResetAcsColour() {
    // Gives the spin box the dialog's own text colour again, undoing OnAcsSizeChanged.
    QPalette pal = form_->acsSizeSpin->palette();
    pal.setColor(QPalette::Text, palette().color(QPalette::Text));
    form_->acsSizeSpin->setPalette(pal);
}

void SettingsDialog::OnBrowseDefaultKeyClicked() {
    const QString chosen = chooseKeyFile_ ? chooseKeyFile_() : QString();
    if (!chosen.isEmpty())
        form_->defaultKeyEdit->setText(QDir::toNativeSeparators(chosen));
}

void SettingsDialog::OnBrowseAlarmDirClicked() {
    const QString chosen = chooseFolder_ ? chooseFolder_() : QString();
    if (chosen.isEmpty())
        return;  // cancelled: the folder that was set stays
    // The chosen folder is checked at once. A missing folder, or a path that is not a folder,
    // empties the field; any other refusal keeps the previous text.
    const service::FolderRefusal refusal = service::CheckFolderToDestroy(platform::ToPath(chosen));
    if (refusal == service::FolderRefusal::Missing ||
        refusal == service::FolderRefusal::NotAFolder) {
        ui_.Beep();
        ui_.Message(Utf8(tr("Указанного каталога не существует!")), platform::MessageIcon::Warning);
        form_->alarmDirEdit->clear();
        return;
    }
    if (refusal != service::FolderRefusal::None) {
        RefuseAlarmFolder(chosen, refusal);  // the folder that was set stays
        return;
    }
    form_->alarmDirEdit->setText(chosen);
    NoteAlarmFolderReach(chosen);
}

void SettingsDialog::NoteAlarmFolderReach(const QString& folder) {
    // The warning is shown once per folder. It is skipped when this folder was the last one noted,
    // when it is the AlarmDir already stored, or when reach_ is unset.
    if (folder == notedAlarmFolder_ || !reach_ ||
        store_.ReadText(names::AlarmDir) == std::optional<std::string>(Utf8(folder)))
        return;
    // The folder counts as noted even when the note turns out empty and no message is shown.
    notedAlarmFolder_ = folder;
    const QString note = operations::OverwriteReachText(reach_(platform::ToPath(folder)),
                                                        operations::ReachScope::Files);
    if (note.isEmpty())
        return;
    ui_.Message(Utf8(operations::WithReachNote(
                    tr("По тревоге каталог \"%1\" будет уничтожен, но перезапись может не "
                       "достать прежних данных:")
                        .arg(platform::DisplayName(platform::ToPath(folder))),
                    note)),
                platform::MessageIcon::Warning);
}

bool SettingsDialog::AcceptAlarmFolder() {
    const QString typed = form_->alarmDirEdit->text();
    if (typed.isEmpty())
        return true;  // no alarm folder: the alarm only overwrites free space
    // "~/secret" means the home folder's "secret", as it would in a shell.
    const QString folder = ExpandHomeFolder(typed);
    const service::FolderRefusal refusal = service::CheckFolderToDestroy(platform::ToPath(folder));
    if (refusal != service::FolderRefusal::None) {
        RefuseAlarmFolder(folder, refusal);
        form_->alarmDirEdit->setFocus();
        form_->alarmDirEdit->selectAll();
        return false;
    }
    // The expanded path is written back, so SaveSettings stores the full path rather than the "~"
    // form.
    if (folder != typed)
        form_->alarmDirEdit->setText(folder);
    NoteAlarmFolderReach(folder);
    return true;
}

void SettingsDialog::RefuseAlarmFolder(const QString& folder, service::FolderRefusal refusal) {
    ui_.Beep();
    ui_.Message(Utf8(tr("Каталог \"%1\" не может быть уничтожаемым каталогом.\n%2")
                         .arg(platform::DisplayName(platform::ToPath(folder)),
                              operations::FolderRefusalText(refusal))),
                platform::MessageIcon::Warning);
}

void SettingsDialog::SetAlarmKeyNote(const QString& note) {
    // The label is created on the first note, below every existing row of alarmLayout and spanning
    // all columns; later calls find it again by its object name.
    auto* label = form_->alarmBox->findChild<QLabel*>("alarmKeyNote");
    if (!label) {
        label = new QLabel(form_->alarmBox);
        label->setObjectName("alarmKeyNote");
        label->setWordWrap(true);
        form_->alarmLayout->addWidget(label, form_->alarmLayout->rowCount(), 0, 1, -1);
    }
    label->setText(note);
    // Screen readers get the same note as the key box's description.
    form_->alarmKeyEdit->setAccessibleDescription(note);
}

void SettingsDialog::OnAlarmKeyChanged(const QKeySequence& sequence) {
    if (sequence.isEmpty())
        return;
    // One combination, not a sequence of several.
    const QKeyCombination combination = sequence[0];
    // Usable means at least one of Ctrl, Alt or Meta plus a key with a name: Shift+F5 is refused,
    // Ctrl+Shift+X is accepted. A refused or reserved key puts the last accepted one back in the
    // box.
    constexpr auto kModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool usable = (combination.keyboardModifiers() & kModifiers) &&
                        !KeyCombinationText(combination).isEmpty();
    const bool reserved = usable && ReservedBySystem(combination);
    const QKeySequence wanted = usable && !reserved ? QKeySequence(combination) : acceptedHotKey_;
    if (usable && !reserved)
        acceptedHotKey_ = wanted;
    else
        ui_.Beep();  // a bare key would fire on every key press, a kept one never
    // The box is rewritten only when it differs, for instance when several combinations were
    // typed. Blocking signals stops this from re-entering the handler.
    if (wanted != sequence) {
        const QSignalBlocker block(form_->alarmKeyEdit);
        form_->alarmKeyEdit->setKeySequence(wanted);
    }
    if (reserved)
        RefuseReservedKey(combination);
}

void SettingsDialog::RefuseReservedKey(QKeyCombination combination) {
    ui_.Message(Utf8(tr("Сочетание %1 занято системой: Ctrl+Alt+F1…F12 переключают консоли, "
                        "Ctrl+Alt+Backspace и Ctrl+Alt+Delete перехватывают X-сервер и "
                        "консоль. Тревога по нему не сработает; выберите другое сочетание.")
                         .arg(KeyCombinationText(combination))),
                platform::MessageIcon::Warning);
}

void SettingsDialog::OnAddAlarmKeyClicked() {
    const QKeySequence sequence = form_->alarmKeyEdit->keySequence();
    // The key is checked again on Add, because the box may hold a key that was loaded rather than
    // typed.
    if (sequence.isEmpty() || KeyCombinationText(sequence[0]).isEmpty()) {
        ui_.Message(Utf8(tr("Клавиши не определены.")), platform::MessageIcon::Warning);
        return;
    }
    if (ReservedBySystem(sequence[0])) {
        RefuseReservedKey(sequence[0]);
        return;
    }
    emit alarmHotKeyAdded(sequence[0]);
}

void SettingsDialog::OnAutostartClicked() {
    // Without a setter, a click only toggles the box.
    if (!setAutostart_)
        return;
    try {
        setAutostart_(form_->autostartBox->isChecked());
    } catch (const std::exception& e) {
        // The box shows what is really on the disk, not what was wished.
        ui_.Message(e.what(), platform::MessageIcon::Error);
        if (autostartExists_)
            form_->autostartBox->setChecked(autostartExists_());
    }
}

void SettingsDialog::OnAcsSizeChanged(int value) {
    QColor colour;
    // Sizes above 200 turn red, 101 to 200 maroon, and 51 to 100 blue; so 150 gives maroon. At 50
    // or below the colour is left as it is, which is why Reset restores it explicitly.
    if (value > 200)
        colour = Qt::red;
    else if (value > 100)
        colour = QColor(0x80, 0x00, 0x00);  // maroon
    else if (value > 50)
        colour = Qt::blue;
    else
        return;  // a lower value keeps the last colour
    QPalette pal = form_->acsSizeSpin->palette();
    pal.setColor(QPalette::Text, colour);
    form_->acsSizeSpin->setPalette(pal);
}

}  // namespace shell
}  // namespace vorn
