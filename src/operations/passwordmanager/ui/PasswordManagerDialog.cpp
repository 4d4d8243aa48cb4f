// "Менеджер паролей": the window over the password store, one record at a time.
#include "operations/passwordmanager/ui/PasswordManagerDialog.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <array>
#include <exception>
#include <utility>

#include "crypto/Wipe.h"
#include "gui/DesktopOpen.h"
#include "gui/DialogContext.h"
#include "gui/SecretClipboard.h"
#include "operations/passwordmanager/PasswordStore.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Qt.h"
#include "platform/DisplayText.h"
#include "platform/UserInterface.h"
#include "service/VornCryptoAPI.h"
#include "ui_PasswordManagerDialog.h"

namespace vorn::tools {

using operations::kStoreFieldCount;
using operations::kStoreFields;

namespace {

// The six line edits are returned in the same order as kStoreFields and StoreEntry::fields. Index
// i therefore names the same field in all three, and ShowFieldLimits, ReadFields, FieldName and
// OnReadNextClicked all depend on that order.
std::array<QLineEdit*, kStoreFieldCount> RecordFields(Ui::PasswordManagerDialog& f) {
    return {f.titleEdit, f.userNameEdit, f.passwordEdit, f.urlEdit, f.emailEdit, f.notesEdit};
}

// The store keeps each text in CP1251, one byte a character, and no more of it than the
// field's width holds. A field shows how much of that it uses, so a text too long is seen as
// it is typed or pasted, and refused at saving rather than cut.
void ShowFieldLimits(Ui::PasswordManagerDialog& f, QWidget* owner) {
    const auto fields = RecordFields(f);
    for (std::size_t i = 0; i < kStoreFieldCount; ++i) {
        QLineEdit* field = fields[i];
        // keptWhole counts bytes, and CP1251 uses one byte per character, so comparing it with the
        // QString length counts the same thing. For example, with a limit of 64, a 70-character
        // title shows "70/64" in red.
        const int limit = static_cast<int>(kStoreFields[i].keptWhole);
        auto* counter = new QLabel(owner);
        counter->setObjectName(field->objectName() + "Count");
        counter->setMinimumWidth(counter->fontMetrics().horizontalAdvance("000/00"));
        // The counter goes in column 4 of row i of the form's grid. Row number equals field index
        // here, and FieldName makes the same assumption for the caption in column 0.
        f.fields->addWidget(counter, static_cast<int>(i), 4);
        // The untouched palette is captured once, and each update starts from it. A text shortened
        // back under the limit therefore loses its red colour.
        const QPalette plain = counter->palette();
        auto show = [counter, limit, plain](const QString& text) {
            const bool over = text.size() > limit;
            counter->setText(QString("%1/%2").arg(text.size()).arg(limit));
            QPalette palette = plain;
            if (over)
                palette.setColor(QPalette::WindowText, Qt::red);
            counter->setPalette(palette);
        };
        // Using the counter as the connection's context ends the connection when the counter is
        // destroyed. The call below fills the counter before the first edit.
        QObject::connect(field, &QLineEdit::textChanged, counter, show);
        show(field->text());
    }
}

// Decrypted texts are not left in freed memory.
void WipeEntry(operations::StoreEntry& entry) {
    for (std::string& text : entry.fields)
        crypto::SecureClear(text);
}

}  // namespace

// The dialog starts locked with no store open. The clipboard helper is a child of this dialog, and
// open_ defaults to the desktop opener until SetOpener replaces it.
PasswordManagerDialog::PasswordManagerDialog(platform::DialogContext& context, QWidget* parent,
                                             std::filesystem::path storePath, int clearAfterMs)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::PasswordManagerDialog>()),
      context_(context),
      storePath_(std::move(storePath)),
      clipboard_(new platform::SecretClipboard(this, clearAfterMs)),
      open_([](const QUrl& url) { return platform::OpenAddressWithDesktop(url.toString()); }) {
    form_->setupUi(this);
    // The counters are placed in recordArea, so they are hidden and shown together with the record
    // fields whenever SetLocked changes the lock.
    ShowFieldLimits(*form_, form_->recordArea);
    countPanel_ = new QLabel(form_->statusBar);
    countPanel_->setObjectName("countPanel");
    countPanel_->setMinimumWidth(160);
    currentPanel_ = new QLabel(form_->statusBar);
    currentPanel_->setObjectName("currentPanel");
    form_->statusBar->addWidget(countPanel_);
    form_->statusBar->addWidget(currentPanel_, 1);
    form_->copyPasswordButton->setAccessibleName(tr("Копировать пароль"));
    form_->showPasswordButton->setAccessibleName(tr("Показать пароль"));

    using Handler = void (PasswordManagerDialog::*)();
    // Each push button is paired with its handler so one loop can connect them all. The two tool
    // buttons below are connected separately because their signals are QToolButton's own.
    const std::pair<QPushButton*, Handler> buttons[] = {
        {form_->activateButton, &PasswordManagerDialog::OnActivateClicked},
        {form_->addButton, &PasswordManagerDialog::OnAddClicked},
        {form_->readNextButton, &PasswordManagerDialog::OnReadNextClicked},
        {form_->saveButton, &PasswordManagerDialog::OnSaveClicked},
        {form_->changeButton, &PasswordManagerDialog::OnChangeClicked},
        {form_->openUrlButton, &PasswordManagerDialog::OnOpenUrlClicked},
        {form_->closeButton, &PasswordManagerDialog::OnCloseClicked},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    connect(form_->copyPasswordButton, &QToolButton::clicked, this,
            &PasswordManagerDialog::OnCopyPasswordClicked);
    // toggled passes the checked state to the handler. Any setChecked(false) elsewhere therefore
    // also puts the password back behind dots.
    connect(form_->showPasswordButton, &QToolButton::toggled, this,
            &PasswordManagerDialog::OnShowPasswordToggled);
    currentPanel_->setText(tr("Текущая запись:"));
    SetLocked(true);
}

PasswordManagerDialog::~PasswordManagerDialog() {
    // The master password is wiped here too, for a dialog destroyed without passing through done.
    ForgetMaster();
}

void PasswordManagerDialog::Tell(const QString& text) {
    context_.ui.Message(text.toStdString(), platform::MessageIcon::Information);
}

void PasswordManagerDialog::ReportFileError(const std::exception& error) {
    // The exception's text goes through DisplayText before it is put into the translated message.
    context_.ui.Message(tr("Ошибка работы с базой паролей: %1")
                            .arg(QString::fromStdString(platform::DisplayText(error.what())))
                            .toStdString(),
                        platform::MessageIcon::Error);
}

void PasswordManagerDialog::SetLocked(bool locked) {
    locked_ = locked;
    form_->recordArea->setVisible(!locked);
    // adjustSize shrinks the window when the record area is hidden and grows it when the area is
    // shown.
    adjustSize();
}

void PasswordManagerDialog::ShowCount() {
    // The count is zero when no store is open, for example after a failed open in OpenStore.
    const std::size_t count = store_ ? store_->RecordCount() : 0;
    countPanel_->setText(tr("Колличество записей: ") + QString::number(count));
}

void PasswordManagerDialog::ShowCurrent(std::size_t number) {
    // The number is kept so changeEvent can rebuild the panel text in a new language.
    currentNumber_ = number;
    currentPanel_->setText(tr("Текущая запись: ") + QString::number(number));
}

void PasswordManagerDialog::showEvent(QShowEvent* event) {
    // The store is opened before the base class shows the window, on every showing. A dialog shown
    // again starts locked with a freshly opened store.
    OpenStore();
    QDialog::showEvent(event);
}

void PasswordManagerDialog::OpenStore() {
    SetLocked(true);
    form_->masterPasswordEdit->setFocus();
    // The store is reset before the attempt, so a failed open leaves store_ null. The read, save
    // and change handlers then return at once.
    store_.reset();
    try {
        const std::filesystem::path path =
            storePath_.empty() ? context_.api.SetTemp() / "pm.dat" : storePath_;
        store_ = std::make_unique<operations::PasswordStore>(path);
    } catch (const std::exception& e) {
        ReportFileError(e);
    }
    ShowCount();
}

void PasswordManagerDialog::OnActivateClicked() {
    if (form_->masterPasswordEdit->text().isEmpty()) {
        context_.ui.Beep();
        Tell(tr("Введите пароль!"));
        form_->masterPasswordEdit->setFocus();
        return;
    }
    crypto::Secret master;
    try {
        // The text is converted before anything changes. If it has a character outside CP1251, the
        // previous master password and the locked state stay as they were.
        master = platform::Cp1251Secret(form_->masterPasswordEdit->text());
    } catch (const platform::Cp1251Error&) {
        Tell(tr("В пароле есть знак, которого нет в кодовой странице Windows-1251."));
        return;
    }
    // The old secret is wiped before the new one is moved in. The typed text is then cleared so
    // the password no longer sits in the widget.
    ForgetMaster();
    masterPassword_ = std::move(master);
    form_->masterPasswordEdit->clear();
    SetLocked(false);
    form_->titleEdit->setFocus();
}

void PasswordManagerDialog::ClearRecord() {
    for (QLineEdit* field : RecordFields(*form_))
        field->clear();
    // Unchecking emits toggled(false), which returns the password field to dots.
    form_->showPasswordButton->setChecked(false);
}

void PasswordManagerDialog::OnAddClicked() {
    ClearRecord();
    form_->titleEdit->setFocus();
}

void PasswordManagerDialog::OnReadNextClicked() {
    if (!store_)
        return;
    try {
        // Each read advances the store's position. Empty returns before any field is touched,
        // while WrappedToStart still shows the first record after its message.
        operations::StoreReadResult read = store_->ReadNext(masterPassword_.View());
        if (read.outcome == operations::StoreReadOutcome::Empty) {
            Tell(tr("В базе паролей нет ни одной записи."));
            return;
        }
        if (read.outcome == operations::StoreReadOutcome::WrappedToStart)
            Tell(tr("Достигнут конец файла, указатель перемещен в начало!"));
        const auto fields = RecordFields(*form_);
        for (std::size_t i = 0; i < kStoreFieldCount; ++i) {
            // Each field's bytes are copied into a QByteArray and decoded from CP1251. WipeEntry
            // then clears the entry's own copies.
            fields[i]->setText(platform::FromCp1251(
                QByteArray(read.entry.fields[i].data(), qsizetype(read.entry.fields[i].size()))));
        }
        WipeEntry(read.entry);
        form_->showPasswordButton->setChecked(false);
        ShowCurrent(read.number);
    } catch (const std::exception& e) {
        ReportFileError(e);
    }
}

QString PasswordManagerDialog::FieldName(std::size_t index) const {
    // The caption is taken from the widget in column 0 of row index, with ':' and the '&' mnemonic
    // marker removed, so "&Title:" becomes "Title".
    return form_->fields->itemAtPosition(int(index), 0)
        ->widget()
        ->property("text")
        .toString()
        .remove(':')
        .remove('&');
}

// Reading stops at the first failing field, which gets the focus. What was encoded so far is
// wiped, and later fields are left untouched.
bool PasswordManagerDialog::ReadFields(operations::StoreEntry& entry) {
    const auto fields = RecordFields(*form_);
    for (std::size_t i = 0; i < kStoreFieldCount; ++i) {
        try {
            // toStdString yields UTF-8, which EncodeCp1251 turns into one byte per character or
            // throws Cp1251Error.
            entry.fields[i] = platform::EncodeCp1251(fields[i]->text().toStdString());
        } catch (const platform::Cp1251Error&) {
            Tell(tr("В поле «%1» есть знак, которого нет в кодовой странице Windows-1251.")
                     .arg(FieldName(i)));
            fields[i]->setFocus();
            WipeEntry(entry);
            return false;
        }
        if (entry.fields[i].size() > kStoreFields[i].keptWhole) {
            // Stored cut, an address would lead elsewhere and a password would not work.
            Tell(tr("Поле «%1» вмещает не более %2 знаков, а в нем %3. Запись не сохранена: "
                    "сократите текст.")
                     .arg(FieldName(i))
                     .arg(kStoreFields[i].keptWhole)
                     .arg(entry.fields[i].size()));
            fields[i]->setFocus();
            WipeEntry(entry);
            return false;
        }
    }
    return true;
}

void PasswordManagerDialog::OnSaveClicked() {
    if (!store_)
        return;
    operations::StoreEntry entry;
    // When ReadFields fails, it has already shown the message and wiped the entry.
    if (!ReadFields(entry))
        return;
    try {
        store_->Append(masterPassword_.View(), entry);
        ShowCount();
        // The appended record is the last one, so its number equals the new record count.
        currentNumber_ = store_->RecordCount();
    } catch (const std::exception& e) {
        ReportFileError(e);
    }
    // The entry is wiped on both the success and the error path.
    WipeEntry(entry);
}

void PasswordManagerDialog::OnChangeClicked() {
    if (!store_)
        return;
    operations::StoreEntry entry;
    if (!ReadFields(entry))
        return;
    try {
        // NoCurrentRecord means nothing has yet been read or written in this session of the store,
        // so there is no record to replace.
        if (store_->ChangeCurrent(masterPassword_.View(), entry) ==
            operations::StoreChangeOutcome::NoCurrentRecord)
            Tell(tr("Сначала прочитайте или запишите запись, которую нужно изменить."));
    } catch (const std::exception& e) {
        ReportFileError(e);
    }
    WipeEntry(entry);
}

void PasswordManagerDialog::OnOpenUrlClicked() {
    const QString text = form_->urlEdit->text().trimmed();
    if (text.isEmpty())
        return;
    // Only web pages: a stored "file:" or program address must not run anything.
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
        Tell(tr("Открыть можно только адрес веб-страницы (http или https)."));
        return;
    }
    open_(url);
}

void PasswordManagerDialog::OnCopyPasswordClicked() {
    // SecretClipboard was given clearAfterMs when constructed and clears the copied text after
    // that delay.
    clipboard_->Put(form_->passwordEdit->text());
}

// The password shows as dots until asked for, and only until the next record.
void PasswordManagerDialog::OnShowPasswordToggled(bool shown) {
    form_->passwordEdit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

void PasswordManagerDialog::OnCloseClicked() {
    // The master password is wiped at once, before close starts the dialog's closing path.
    ForgetMaster();
    close();
}

void PasswordManagerDialog::ForgetMaster() {
    masterPassword_.Clear();
}

void PasswordManagerDialog::done(int result) {
    // done runs for accept, reject and a close, so every way out releases the store and empties
    // the fields. The next showEvent reopens the store.
    CloseStore();
    QDialog::done(result);
}

void PasswordManagerDialog::CloseStore() {
    store_.reset();
    ClearRecord();
    form_->masterPasswordEdit->clear();
    currentNumber_ = 0;
    currentPanel_->setText(tr("Текущая запись:"));
    // The master password is of no use once the window is locked again on the next showing.
    ForgetMaster();
}

void PasswordManagerDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi rewrites only the texts that come from the form. The accessible names and
        // the two status panels, built in code, are reset by hand.
        form_->retranslateUi(this);
        form_->copyPasswordButton->setAccessibleName(tr("Копировать пароль"));
        form_->showPasswordButton->setAccessibleName(tr("Показать пароль"));
        ShowCount();
        currentPanel_->setText(currentNumber_ == 0
                                   ? tr("Текущая запись:")
                                   : tr("Текущая запись: ") + QString::number(currentNumber_));
    }
    QDialog::changeEvent(event);
}

}  // namespace vorn::tools
