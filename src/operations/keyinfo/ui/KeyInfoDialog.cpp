// "Информация о пользовательском ключе": what a key file holds, without its password.
#include "operations/keyinfo/ui/KeyInfoDialog.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <exception>
#include <tuple>

#include "gui/DialogContext.h"
#include "gui/FirstField.h"
#include "operations/keyinfo/KeyInfo.h"
#include "platform/Cp1251Qt.h"
#include "platform/DisplayText.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "ui_KeyInfoDialog.h"

namespace vorn::operations {

namespace {

// This is the stamp for the started and finished fields, as date and time in the user's locale
// short format.
QString Now() {
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

}  // namespace

// With these hints the window shows only a title bar and a close button.
KeyInfoDialog::KeyInfoDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::KeyInfoDialog>()),
      context_(context) {
    form_->setupUi(this);
    // The default chooser starts at whatever the key field holds and returns an empty string on
    // cancel.
    openFile_ = [this] {
        return QFileDialog::getOpenFileName(this, tr("Выберите файл ключа"),
                                            form_->keyFileEdit->text(),
                                            tr("Файлы ключей VORN (*.pky)"));
    };
    connect(form_->browseKeyFileButton, &QPushButton::clicked, this,
            &KeyInfoDialog::OnBrowseKeyFileClicked);
    connect(form_->readButton, &QPushButton::clicked, this, &KeyInfoDialog::OnReadClicked);
    // Close goes through reject() and so through done(), which clears what the last key showed.
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

KeyInfoDialog::~KeyInfoDialog() = default;

void KeyInfoDialog::SetChooser(std::function<QString()> openFile) {
    openFile_ = std::move(openFile);
}

// The field is filled before exec(), so ReadOnOpening finds it non-empty and reads the key without
// asking for a file.
int KeyInfoDialog::OpenWith(const QString& keyFile) {
    form_->keyFileEdit->setText(keyFile);
    return exec();
}

void KeyInfoDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

// Focus goes to the first field before the base class shows the window. The read itself is queued
// behind the show.
void KeyInfoDialog::showEvent(QShowEvent* event) {
    platform::FocusFirstField(this);
    QDialog::showEvent(event);
    // After the window is up, so that a chooser or a message opens over it.
    QTimer::singleShot(0, this, &KeyInfoDialog::ReadOnOpening);
}

// The queued call can arrive after the dialog was already closed, and a hidden dialog reads
// nothing. If the user cancels the chooser, OnReadClicked still runs, so the read below reports
// the empty choice.
void KeyInfoDialog::ReadOnOpening() {
    if (!isVisible())
        return;
    if (form_->keyFileEdit->text().isEmpty())
        form_->keyFileEdit->setText(openFile_());
    OnReadClicked();
}

// A cancelled choice keeps both the current path and what it showed.
void KeyInfoDialog::OnBrowseKeyFileClicked() {
    const QString file = openFile_();
    if (file.isEmpty())
        return;
    form_->keyFileEdit->setText(file);
    OnReadClicked();
}

// Accept, reject and a window close all end here in Qt, so each closing clears the shown key
// before the dialog goes.
void KeyInfoDialog::done(int result) {
    ClearFields();
    QDialog::done(result);
}

// The key file field is not cleared. The next opening therefore reads the same file again without
// asking.
void KeyInfoDialog::ClearFields() {
    form_->infoList->clear();
    form_->startedValue->clear();
    form_->finishedValue->clear();
    form_->sealEdit->clear();
}

// The started stamp is set before the read, but the finished stamp only after a full read. A
// started time with an empty finished field marks a read that stopped.
void KeyInfoDialog::OnReadClicked() {
    platform::UserInterface& ui = context_.ui;
    // What the last key showed goes first: a key that cannot be read must not seem to hold it.
    form_->infoList->clear();
    form_->sealEdit->clear();
    form_->finishedValue->clear();
    form_->startedValue->setText(Now());
    const std::filesystem::path path = platform::ToPath(form_->keyFileEdit->text());
    KeyInfo info;
    try {
        // The key file's pass phrase comes from context_.store. An unreadable file throws, and the
        // user gets the path and the exception's text, with the list left empty.
        info = ReadKeyInfoFile(path, KeyFilePassphrase(context_.store));
    } catch (const std::exception& e) {
        ui.Message(tr("Не удалось прочитать файл ключа %1:\n%2")
                       .arg(QString::fromStdString(platform::DisplayPath(path)),
                            QString::fromStdString(e.what()))
                       .toStdString(),
                   platform::MessageIcon::Error);
        return;
    }
    // Each outcome except Read shows its message and returns, so only a fully read key fills the
    // list.
    switch (info.outcome) {
        case KeyInfoOutcome::NoFile:
            ui.Message(tr("Файл не выбран!").toStdString(), platform::MessageIcon::Warning);
            return;
        case KeyInfoOutcome::Damaged:
            // The count is appended right after the text. For example, 5 differing positions shows
            // "Ключ испорчен!5", followed by a beep.
            ui.Message(
                (tr("Ключ испорчен!") + QString::number(info.differingPositions)).toStdString(),
                platform::MessageIcon::Error);
            ui.Beep();
            return;
        case KeyInfoOutcome::TooShort:
            ui.Message(tr("Файл слишком короткий для файла ключа!").toStdString(),
                       platform::MessageIcon::Error);
            return;
        case KeyInfoOutcome::TooLarge:
            ui.Message(tr("Файл слишком велик для файла ключа!").toStdString(),
                       platform::MessageIcon::Error);
            return;
        case KeyInfoOutcome::Read:
            break;
    }
    // These are translated copies of kKeyInfoPrefixes. The static_assert ties their count, seven,
    // to info.lines.
    const QString prefixes[] = {tr("Дата создания: "),
                                tr("Время создания: "),
                                tr("Владелец: "),
                                tr("Метка ключа/сертификата: "),
                                tr("E-mail: "),
                                tr("WWW: "),
                                tr("Тип: ")};
    static_assert(sizeof prefixes / sizeof prefixes[0] == std::tuple_size_v<decltype(info.lines)>);
    form_->infoList->clear();
    for (std::size_t i = 0; i < info.lines.size(); ++i) {
        // The size is given explicitly, so any byte, zero included, is kept. FromCp1251 then turns
        // the 8-bit ANSI text into Unicode.
        const QByteArray line(info.lines[i].data(), static_cast<qsizetype>(info.lines[i].size()));
        form_->infoList->addItem(prefixes[i] + platform::FromCp1251(line));
    }
    form_->sealEdit->setText(QString::fromStdString(info.seal));
    // The signature becomes the eighth list item, after the seven owner lines. The seal goes to
    // its own field.
    form_->infoList->addItem(tr("Подпись ключа: ") + QString::fromStdString(info.signature));
    form_->finishedValue->setText(Now());
}

}  // namespace vorn::operations
