// "Создание персонального ключа": the owner's data and a password into a new key file.
#include "operations/keycreation/ui/KeyCreateDialog.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QStatusBar>
#include <algorithm>
#include <exception>

#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/KeyboardLocks.h"
#include "gui/TargetQuestion.h"
#include "gui/keyboard/VisualKeyboardDialog.h"
#include "operations/keycreation/KeyCreation.h"
#include "operations/keycreation/ui/KeyCreatedWindow.h"
#include "platform/Cp1251Qt.h"
#include "platform/DisplayText.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "service/VornCryptoAPI.h"
#include "ui_KeyCreateDialog.h"

namespace vorn::operations {

namespace {

// Indices into form_->pages. The owner page is the one shown at every opening.
constexpr int kOwnerPage = 0;
constexpr int kKeyPage = 1;

// The password fields' colour by the length of what is typed: the last rule that applies.
QColor StrengthColour(qsizetype length, const QColor& current) {
    // Starts from the current colour, so lengths up to 3 keep it. Example: 10 characters pass the
    // >3 and >8 tests and fail >12, giving purple; 13 give maroon; 16 give green.
    QColor colour = current;
    if (length > 3)
        colour = Qt::red;
    if (length > 8)
        colour = QColor(0x80, 0x00, 0x80);  // purple
    if (length > 12)
        colour = QColor(0x80, 0x00, 0x00);  // maroon
    if (length > 15)
        colour = QColor(0x00, 0x80, 0x00);  // green
    return colour;
}

// Copies the bytes with their explicit size, so an embedded NUL character does not cut the string
// short.
std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// Builds the form, the four status panels, the Enter-key filter, the default windows and the
// timers. It ends by applying the hide-password box's initial state.
KeyCreateDialog::KeyCreateDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::KeyCreateDialog>()),
      context_(context) {
    form_->setupUi(this);
    static const char* const kPanelNames[] = {"capsLockPanel", "numLockPanel", "scrollLockPanel",
                                              "timePanel"};
    // The three lock panels keep their minimum width, and the time panel gets stretch 1 to fill
    // the rest of the bar. Their order matches the indices ShowStatus writes to.
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(form_->statusBar);
        panels_[i]->setObjectName(kPanelNames[i]);
        panels_[i]->setMinimumWidth(44);
        panels_[i]->setAlignment(Qt::AlignCenter);
        form_->statusBar->addWidget(panels_[i], i == 3 ? 1 : 0);
    }
    // Only these six fields are filtered; the key file field keeps its normal Enter handling.
    for (QWidget* field :
         {static_cast<QWidget*>(form_->keyLabelEdit), static_cast<QWidget*>(form_->ownerNameEdit),
          static_cast<QWidget*>(form_->emailEdit), static_cast<QWidget*>(form_->wwwEdit),
          static_cast<QWidget*>(form_->passwordEdit),
          static_cast<QWidget*>(form_->repeatPasswordEdit)})
        field->installEventFilter(this);

    // DontConfirmOverwrite leaves the question to AskToReplace in OnCreateClicked. There it is
    // asked for the path actually submitted, with the warning about old containers.
    windows_.saveFile = [this](const QString& folder) {
        // Replacing a key is asked by Создать, naming what it costs, for the name written.
        return QFileDialog::getSaveFileName(this, tr("Сохранить ключ как..."), folder,
                                            tr("Файлы ключей (*.pky)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    // The keyboard dialog is modal; its text reaches the form only through the type callback.
    windows_.keyboard = [](QWidget* parent, std::function<void(const QString&)> type) {
        tools::VisualKeyboardDialog keyboard(std::move(type), parent);
        keyboard.exec();
    };
    // The result window is modal, and its destructor clears its fields when this lambda returns.
    windows_.result = [](QWidget* parent, const RsaPairText& pair) {
        KeyCreatedWindow window(pair, parent);
        window.exec();
    };

    // Both timers tick every 500 ms but run only while the dialog is visible: showEvent starts
    // them and hideEvent stops them.
    strengthTimer_.setInterval(500);
    statusTimer_.setInterval(500);
    connect(&strengthTimer_, &QTimer::timeout, this, &KeyCreateDialog::ShowStrength);
    connect(&statusTimer_, &QTimer::timeout, this, &KeyCreateDialog::ShowStatus);
    connect(form_->browseKeyFileButton, &QPushButton::clicked, this,
            &KeyCreateDialog::OnBrowseKeyFileClicked);
    connect(form_->hidePasswordBox, &QCheckBox::clicked, this,
            &KeyCreateDialog::OnHidePasswordClicked);
    connect(form_->passwordEdit, &QLineEdit::textChanged, this, &KeyCreateDialog::OnPasswordEdited);
    connect(form_->keyboardButton, &QPushButton::clicked, this,
            &KeyCreateDialog::OnKeyboardClicked);
    connect(form_->createButton, &QPushButton::clicked, this, &KeyCreateDialog::OnCreateClicked);
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Applies the box's initial state from the form to both password fields' echo mode.
    OnHidePasswordClicked();
}

KeyCreateDialog::~KeyCreateDialog() = default;

// Replaces only the callbacks that are set, so a test can override one window and keep the
// defaults for the others.
void KeyCreateDialog::SetWindows(Windows windows) {
    if (windows.saveFile)
        windows_.saveFile = std::move(windows.saveFile);
    if (windows.keyboard)
        windows_.keyboard = std::move(windows.keyboard);
    if (windows.result)
        windows_.result = std::move(windows.result);
}

void KeyCreateDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

// Enter or Return in a filtered field moves focus to the next field and is consumed, so it does
// not reach a default button. Any other key press schedules a status refresh through the event
// loop, which runs after this event is processed.
bool KeyCreateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // Lock keys show at once, not only at the next tick.
        QTimer::singleShot(0, this, &KeyCreateDialog::ShowStatus);
    }
    return QDialog::eventFilter(watched, event);
}

void KeyCreateDialog::showEvent(QShowEvent* event) {
    // Fields are reset before the status and timers start, so each opening begins on the owner
    // page with the text fields empty.
    PrepareFields();
    ShowStatus();
    strengthTimer_.start();
    statusTimer_.start();
    QDialog::showEvent(event);
}

void KeyCreateDialog::hideEvent(QHideEvent* event) {
    // Keeps both timers from ticking while the dialog is hidden between openings.
    strengthTimer_.stop();
    statusTimer_.stop();
    QDialog::hideEvent(event);
}

void KeyCreateDialog::ShowStatus() {
    // When the lock states cannot be read, all three panels go blank, as they would with the locks
    // off.
    const auto locks = platform::QueryKeyboardLocks();
    panels_[0]->setText(locks && locks->capsLock ? "CAPS" : "");
    panels_[1]->setText(locks && locks->numLock ? "NUM" : "");
    panels_[2]->setText(locks && locks->scrollLock ? "SCRL" : "");
    // The time uses the current locale's short format and is refreshed on each status tick.
    panels_[3]->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void KeyCreateDialog::PrepareFields() {
    form_->pages->setCurrentIndex(kOwnerPage);
    for (QLineEdit* field : {form_->keyLabelEdit, form_->ownerNameEdit, form_->emailEdit,
                             form_->wwwEdit, form_->passwordEdit, form_->repeatPasswordEdit})
        field->clear();
    // Every opening starts with the password hidden, whatever the last one showed.
    form_->hidePasswordBox->setChecked(true);
    // setChecked does not emit clicked, so the echo mode is applied explicitly.
    OnHidePasswordClicked();
    // Focus goes to the key label field on each opening.
    form_->keyLabelEdit->setFocus();
}

void KeyCreateDialog::OnBrowseKeyFileClicked() {
    // The save dialog opens in the folder the service's SetTemp returns. A cancelled dialog
    // returns an empty name and leaves the field unchanged.
    const QString folder = platform::FromPath(context_.api.SetTemp());
    QString file = windows_.saveFile(folder);
    if (file.isEmpty())
        return;
    // Appends the extension when it is missing; the comparison is case-sensitive.
    if (!file.endsWith(".pky"))
        file += ".pky";
    form_->keyFileEdit->setText(file);
}

void KeyCreateDialog::OnHidePasswordClicked() {
    const auto mode = form_->hidePasswordBox->isChecked() ? QLineEdit::Password : QLineEdit::Normal;
    form_->passwordEdit->setEchoMode(mode);
    form_->repeatPasswordEdit->setEchoMode(mode);
}

// Passes the current text colour as the fallback, so below four characters the colour from an
// earlier, longer entry stays.
void KeyCreateDialog::OnPasswordEdited() {
    QPalette palette = form_->passwordEdit->palette();
    palette.setColor(QPalette::Text, StrengthColour(form_->passwordEdit->text().size(),
                                                    palette.color(QPalette::Text)));
    form_->passwordEdit->setPalette(palette);
}

// Shows the length in characters, capped at 128. It can lag typing by up to one 500 ms tick.
void KeyCreateDialog::ShowStrength() {
    form_->strengthBar->setValue(
        static_cast<int>(std::min<qsizetype>(form_->passwordEdit->text().size(), 128)));
}

// Both password fields receive the same text, so input from the keyboard always gives a matching
// repetition. setText replaces what was typed before.
void KeyCreateDialog::OnKeyboardClicked() {
    windows_.keyboard(this, [this](const QString& typed) {
        form_->passwordEdit->setText(typed);
        form_->repeatPasswordEdit->setText(typed);
    });
}

// Builds a request from the form and checks it, reporting the first failure with its field
// focused. It then asks before replacing an existing file, and writes the key and generates the
// pair in a background task. Only a write failure keeps the fields.
void KeyCreateDialog::OnCreateClicked() {
    platform::UserInterface& ui = context_.ui;
    KeyCreationRequest request;
    request.keyFile = platform::ToPath(form_->keyFileEdit->text());
    request.name = Utf8(form_->ownerNameEdit->text());
    request.label = Utf8(form_->keyLabelEdit->text());
    request.email = Utf8(form_->emailEdit->text());
    request.www = Utf8(form_->wwwEdit->text());
    request.password = platform::Utf8Secret(form_->passwordEdit->text());
    request.repeated = platform::Utf8Secret(form_->repeatPasswordEdit->text());

    // The request is passed mutably because CheckOwnerFields may fill in the contacts.
    const KeyCreationCheckResult check = CheckKeyCreation(request, context_.store);
    // Empty contacts were filled with the stand-ins; they stay in view whatever comes next.
    form_->emailEdit->setText(QString::fromStdString(request.email));
    form_->wwwEdit->setText(QString::fromStdString(request.www));
    if (!check.ok()) {
        QString text;
        QWidget* field = nullptr;
        switch (check.check) {
            case KeyCreationCheck::NoName:
                text = tr("Введите ваше имя!");
                field = form_->ownerNameEdit;
                break;
            case KeyCreationCheck::NoLabel:
                text = tr("Введите метку ключа!");
                field = form_->keyLabelEdit;
                break;
            case KeyCreationCheck::NoKeyFile:
                text = tr("Укажите имя файла ключа!");
                field = form_->browseKeyFileButton;
                break;
            case KeyCreationCheck::NoPassword:
                text = tr("Отсутствует пароль!");
                // NoPassword covers both empty cases. Focus goes to the password field when it is
                // empty, otherwise to the repetition.
                field = form_->passwordEdit->text().isEmpty() ? form_->passwordEdit
                                                              : form_->repeatPasswordEdit;
                break;
            case KeyCreationCheck::PasswordMismatch:
                text = tr("Пароль не совпадает. Проверьте правильность набора и повтора.");
                field = form_->repeatPasswordEdit;
                break;
            case KeyCreationCheck::PasswordTooShort:
                text = tr("Недопустимая длина пароля! (не менее 12 символов)");
                field = form_->passwordEdit;
                break;
            case KeyCreationCheck::NotCp1251: {
                // fromUcs4 with length 1 turns the single code point into one or two UTF-16 units
                // for the message.
                const QString character = QString::fromUcs4(&check.character, 1);
                text = tr("Символ «%1» не может храниться в ключе: ключ хранит тексты в "
                          "кодировке Windows-1251.")
                           .arg(character);
                switch (check.field) {
                    case KeyTextField::Name:
                        field = form_->ownerNameEdit;
                        break;
                    case KeyTextField::Label:
                        field = form_->keyLabelEdit;
                        break;
                    case KeyTextField::Email:
                        field = form_->emailEdit;
                        break;
                    case KeyTextField::Www:
                        field = form_->wwwEdit;
                        break;
                    // Reached for KeyTextField::Password, the only other field Storable is given.
                    default:
                        field = form_->passwordEdit;
                        break;
                }
                break;
            }
            // Never reached inside this branch; it keeps the switch complete over the enum.
            case KeyCreationCheck::Ok:
                break;
        }
        ui.Message(text.toStdString(), platform::MessageIcon::Warning);
        ui.Beep();
        // The field at fault may be on the other page.
        if (field) {
            // The page is chosen by whether the field sits under ownerPage; anything else is on
            // the key page.
            form_->pages->setCurrentIndex(form_->ownerPage->isAncestorOf(field) ? kOwnerPage
                                                                                : kKeyPage);
            field->setFocus();
        }
        return;
    }

    // An empty result means the user declined. Otherwise the agreed ExistingTarget goes into the
    // request for WriteKey.
    const auto existing = platform::AskToReplace(
        ui, request.keyFile,
        tr("Ключ «%1» уже существует. Заменить его новым ключом?\n\nКаждый контейнер, "
           "зашифрованный для прежнего ключа, открывается только им: после замены эти "
           "контейнеры нельзя будет расшифровать."));
    if (!existing) {
        form_->pages->setCurrentIndex(kKeyPage);
        form_->browseKeyFileButton->setFocus();
        return;
    }
    request.existing = *existing;

    KeyCreationResult result;
    try {
        // CreateKey runs through BackgroundTask::Run with context_.wait. The hooks capture
        // progress by reference and are used only while the task runs.
        result = platform::BackgroundTask::Run(
            context_.wait,
            [&](platform::TaskProgress& progress) {
                KeyCreationHooks hooks;
                hooks.onStage = [&](KeyCreationStage stage) {
                    if (stage == KeyCreationStage::WritingKey)
                        progress.SetStage(tr("Запись ключа"));
                    else
                        progress.SetStage(tr("Генерация ключевой пары RSA"),
                                          platform::ProgressUnit::Entries);
                };
                // Two primes make a pair; a retry finds more, so the total grows with them.
                hooks.onPrime = [&](unsigned found) {
                    // The total is at least 2. The first prime shows 1 of 2, the second 2 of 2,
                    // and a third, after a retry, 3 of 3. Report's answer decides whether
                    // generation goes on.
                    return progress.Report(found, std::max(found, 2u));
                };
                return CreateKey(context_.api, request, hooks);
            },
            true);
    } catch (const std::exception& e) {
        // Any exception that escapes the task is handled as a write failure, so the fields stay
        // for another try.
        result.outcome = KeyCreationOutcome::WriteFailed;
        result.detail = e.what();
    }

    if (result.outcome == KeyCreationOutcome::WriteFailed) {
        // Nothing was written: the fields stay for another try.
        ui.Message(tr("Ключ не создан: не удалось записать файл %1.\n%2")
                       .arg(QString::fromStdString(platform::DisplayPath(request.keyFile)),
                            QString::fromStdString(result.detail))
                       .toStdString(),
                   platform::MessageIcon::Error);
        ui.Beep();
        form_->pages->setCurrentIndex(kKeyPage);
        form_->browseKeyFileButton->setFocus();
        return;
    }
    // Any outcome other than WriteFailed means the key exists, so all seven fields are cleared,
    // the passwords included.
    for (QLineEdit* field :
         {form_->ownerNameEdit, form_->keyLabelEdit, form_->emailEdit, form_->wwwEdit,
          form_->keyFileEdit, form_->passwordEdit, form_->repeatPasswordEdit})
        field->clear();
    // PairFailed gets a warning first; PairSkipped gets no message.
    if (result.outcome == KeyCreationOutcome::PairFailed)
        ui.Message(tr("Ключ создан, но ключевая пара RSA не получена: %1")
                       .arg(QString::fromStdString(result.detail))
                       .toStdString(),
                   platform::MessageIcon::Warning);
    // The result window opens for Done, PairSkipped and PairFailed alike, with an empty pair for
    // the last two. The dialog closes as accepted once the window returns.
    windows_.result(this, result.pair);
    accept();
}

}  // namespace vorn::operations
