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

std::array<QLineEdit*, kStoreFieldCount> RecordFields(Ui::PasswordManagerDialog& f) {
    return {f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit7};
}

// The store keeps each text in CP1251, one byte a character, and no more of it than the
// field's width holds. A field shows how much of that it uses, so a text too long is seen as
// it is typed or pasted, and refused at saving rather than cut.
void ShowFieldLimits(Ui::PasswordManagerDialog& f, QWidget* owner) {
    const auto fields = RecordFields(f);
    for (std::size_t i = 0; i < kStoreFieldCount; ++i) {
        QLineEdit* field = fields[i];
        const int limit = static_cast<int>(kStoreFields[i].keptWhole);
        auto* counter = new QLabel(owner);
        counter->setObjectName(field->objectName() + "Count");
        counter->setMinimumWidth(counter->fontMetrics().horizontalAdvance("000/00"));
        f.fields->addWidget(counter, static_cast<int>(i), 4);
        const QPalette plain = counter->palette();
        auto show = [counter, limit, plain](const QString& text) {
            const bool over = text.size() > limit;
            counter->setText(QString("%1/%2").arg(text.size()).arg(limit));
            QPalette palette = plain;
            if (over)
                palette.setColor(QPalette::WindowText, Qt::red);
            counter->setPalette(palette);
        };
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

PasswordManagerDialog::PasswordManagerDialog(platform::DialogContext& context, QWidget* parent,
                                             std::filesystem::path storePath, int clearAfterMs)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::PasswordManagerDialog>()),
      context_(context),
      storePath_(std::move(storePath)),
      clipboard_(new platform::SecretClipboard(this, clearAfterMs)),
      open_([](const QUrl& url) { return platform::OpenAddressWithDesktop(url.toString()); }) {
    form_->setupUi(this);
    ShowFieldLimits(*form_, form_->recordArea);
    countPanel_ = new QLabel(form_->StatusBar1);
    countPanel_->setObjectName("countPanel");
    countPanel_->setMinimumWidth(160);
    currentPanel_ = new QLabel(form_->StatusBar1);
    currentPanel_->setObjectName("currentPanel");
    form_->StatusBar1->addWidget(countPanel_);
    form_->StatusBar1->addWidget(currentPanel_, 1);
    form_->CopyPassword->setAccessibleName(tr("Копировать пароль"));
    form_->ShowPassword->setAccessibleName(tr("Показать пароль"));

    using Handler = void (PasswordManagerDialog::*)();
    const std::pair<QPushButton*, Handler> buttons[] = {
        {form_->Button1, &PasswordManagerDialog::Button1Click},
        {form_->FlatButton1, &PasswordManagerDialog::FlatButton1Click},
        {form_->FlatButton3, &PasswordManagerDialog::FlatButton3Click},
        {form_->FlatButton4, &PasswordManagerDialog::FlatButton4Click},
        {form_->FlatButton2, &PasswordManagerDialog::FlatButton2Click},
        {form_->FlatButton6, &PasswordManagerDialog::FlatButton6Click},
        {form_->FlatButton5, &PasswordManagerDialog::FlatButton5Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    connect(form_->CopyPassword, &QToolButton::clicked, this,
            &PasswordManagerDialog::CopyPasswordClick);
    // The password shows as dots until asked for, and only until the next record.
    connect(form_->ShowPassword, &QToolButton::toggled, this, [this](bool shown) {
        form_->Edit4->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    currentPanel_->setText(tr("Текущая запись:"));
    SetLocked(true);
}

PasswordManagerDialog::~PasswordManagerDialog() {
    ForgetMaster();
}

void PasswordManagerDialog::Tell(const QString& text) {
    context_.ui.Message(text.toStdString(), platform::MessageIcon::Information);
}

void PasswordManagerDialog::ReportFileError(const std::exception& error) {
    context_.ui.Message(tr("Ошибка работы с базой паролей: %1")
                            .arg(QString::fromStdString(platform::DisplayText(error.what())))
                            .toStdString(),
                        platform::MessageIcon::Error);
}

void PasswordManagerDialog::SetLocked(bool locked) {
    locked_ = locked;
    form_->recordArea->setVisible(!locked);
    adjustSize();
}

void PasswordManagerDialog::ShowCount() {
    const std::size_t count = store_ ? store_->RecordCount() : 0;
    countPanel_->setText(tr("Колличество записей: ") + QString::number(count));
}

void PasswordManagerDialog::ShowCurrent(std::size_t number) {
    currentNumber_ = number;
    currentPanel_->setText(tr("Текущая запись: ") + QString::number(number));
}

void PasswordManagerDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void PasswordManagerDialog::FormShow() {
    SetLocked(true);
    form_->Edit1->setFocus();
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

void PasswordManagerDialog::Button1Click() {
    if (form_->Edit1->text().isEmpty()) {
        context_.ui.Beep();
        Tell(tr("Введите пароль!"));
        form_->Edit1->setFocus();
        return;
    }
    crypto::Secret master;
    try {
        master = platform::Cp1251Secret(form_->Edit1->text());
    } catch (const platform::Cp1251Error&) {
        Tell(tr("В пароле есть знак, которого нет в кодовой странице Windows-1251."));
        return;
    }
    ForgetMaster();
    masterPassword_ = std::move(master);
    form_->Edit1->clear();
    SetLocked(false);
    form_->Edit2->setFocus();
}

void PasswordManagerDialog::ClearRecord() {
    for (QLineEdit* field : RecordFields(*form_))
        field->clear();
    form_->ShowPassword->setChecked(false);
}

void PasswordManagerDialog::FlatButton1Click() {
    ClearRecord();
    form_->Edit2->setFocus();
}

void PasswordManagerDialog::FlatButton3Click() {
    if (!store_)
        return;
    try {
        operations::StoreReadResult read = store_->ReadNext(masterPassword_.View());
        if (read.outcome == operations::StoreReadOutcome::Empty) {
            Tell(tr("В базе паролей нет ни одной записи."));
            return;
        }
        if (read.outcome == operations::StoreReadOutcome::WrappedToStart)
            Tell(tr("Достигнут конец файла, указатель перемещен в начало!"));
        const auto fields = RecordFields(*form_);
        for (std::size_t i = 0; i < kStoreFieldCount; ++i) {
            fields[i]->setText(platform::FromCp1251(
                QByteArray(read.entry.fields[i].data(), qsizetype(read.entry.fields[i].size()))));
        }
        WipeEntry(read.entry);
        form_->ShowPassword->setChecked(false);
        ShowCurrent(read.number);
    } catch (const std::exception& e) {
        ReportFileError(e);
    }
}

QString PasswordManagerDialog::FieldName(std::size_t index) const {
    return form_->fields->itemAtPosition(int(index), 0)
        ->widget()
        ->property("text")
        .toString()
        .remove(':')
        .remove('&');
}

bool PasswordManagerDialog::ReadFields(operations::StoreEntry& entry) {
    const auto fields = RecordFields(*form_);
    for (std::size_t i = 0; i < kStoreFieldCount; ++i) {
        try {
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

void PasswordManagerDialog::FlatButton4Click() {
    if (!store_)
        return;
    operations::StoreEntry entry;
    if (!ReadFields(entry))
        return;
    try {
        store_->Append(masterPassword_.View(), entry);
        ShowCount();
        currentNumber_ = store_->RecordCount();
    } catch (const std::exception& e) {
        ReportFileError(e);
    }
    WipeEntry(entry);
}

void PasswordManagerDialog::FlatButton2Click() {
    if (!store_)
        return;
    operations::StoreEntry entry;
    if (!ReadFields(entry))
        return;
    try {
        if (store_->ChangeCurrent(masterPassword_.View(), entry) ==
            operations::StoreChangeOutcome::NoCurrentRecord)
            Tell(tr("Сначала прочитайте или запишите запись, которую нужно изменить."));
    } catch (const std::exception& e) {
        ReportFileError(e);
    }
    WipeEntry(entry);
}

void PasswordManagerDialog::FlatButton6Click() {
    const QString text = form_->Edit5->text().trimmed();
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

void PasswordManagerDialog::CopyPasswordClick() {
    clipboard_->Put(form_->Edit4->text());
}

void PasswordManagerDialog::FlatButton5Click() {
    ForgetMaster();
    close();
}

void PasswordManagerDialog::ForgetMaster() {
    masterPassword_.Clear();
}

void PasswordManagerDialog::done(int result) {
    FormClose();
    QDialog::done(result);
}

void PasswordManagerDialog::FormClose() {
    store_.reset();
    ClearRecord();
    form_->Edit1->clear();
    currentNumber_ = 0;
    currentPanel_->setText(tr("Текущая запись:"));
    // The master password is of no use once the window is locked again on the next showing.
    ForgetMaster();
}

void PasswordManagerDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        form_->CopyPassword->setAccessibleName(tr("Копировать пароль"));
        form_->ShowPassword->setAccessibleName(tr("Показать пароль"));
        ShowCount();
        currentPanel_->setText(currentNumber_ == 0
                                   ? tr("Текущая запись:")
                                   : tr("Текущая запись: ") + QString::number(currentNumber_));
    }
    QDialog::changeEvent(event);
}

}  // namespace vorn::tools
