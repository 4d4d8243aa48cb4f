// "Крипто-Редактор": the main window's page for short notes kept encrypted in .cred files.
#include "shell/editor/EditorPage.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextCharFormat>
#include <QTextDocument>
#include <exception>
#include <optional>
#include <system_error>

#include "crypto/Wipe.h"
#include "gui/DialogContext.h"
#include "gui/TargetQuestion.h"
#include "operations/notes/CryptoNote.h"
#include "operations/notes/NoteLines.h"
#include "platform/Cp1251.h"
#include "platform/DisplayText.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "shell/editor/EditorIcons.h"
#include "ui_EditorPage.h"

namespace vorn::shell {

namespace {

// The font the field starts with: the desktop's own face at the 13 pixels the page is laid
// out for.
constexpr int kFieldPixelSize = 13;

// A text as the note's bytes, exactly; throws platform::Cp1251Error naming a character the
// code page lacks. The intermediate copies are overwritten before they go.
std::string NoteBytes(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    std::string bytes;
    try {
        bytes = platform::EncodeCp1251(std::string_view(utf8.constData(), utf8.size()));
    } catch (...) {
        crypto::SecureZero(utf8.data(), static_cast<std::size_t>(utf8.size()));
        throw;
    }
    crypto::SecureZero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return bytes;
}

QString Character(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

void Overwrite(QString& text) {
    text.fill(QChar(0));
    text.clear();
}

}  // namespace

EditorPage::EditorPage(platform::DialogContext& context, QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::EditorPage>()), context_(context) {
    form_->setupUi(this);
    form_->newButton->setIcon(EditorIcon(EditorPicture::New));
    form_->openButton->setIcon(EditorIcon(EditorPicture::Open));
    form_->copyButton->setIcon(EditorIcon(EditorPicture::Copy));
    form_->pasteButton->setIcon(EditorIcon(EditorPicture::Paste));

    QFont fieldFont = font();
    fieldFont.setPixelSize(kFieldPixelSize);
    form_->noteEdit->document()->setDefaultFont(fieldFont);
    {
        const QSignalBlocker quiet(form_->fontBox);
        form_->fontBox->setCurrentFont(fieldFont);
    }
    PaintField(false);
    // Cut and the main window's "save" keys belong to the text while it has the focus.
    form_->noteEdit->installEventFilter(this);

    choosers_.openFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, tr("Открыть файл крипто-редактора"), folder,
                                            tr("Файлы крипто-редактора (*.cred)"));
    };
    choosers_.saveFile = [this](const QString& preset) {
        return QFileDialog::getSaveFileName(this, tr("Сохранить файл Как..."), preset,
                                            tr("Файлы крипто-редактора (*.cred)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    choosers_.password = [this](const QString& prompt) {
        // Not echoed: a note's password is its only protection against whoever looks on.
        return QInputDialog::getText(this, tr("Ввод данных"), prompt, QLineEdit::Password);
    };

    connect(form_->newButton, &QToolButton::clicked, this, &EditorPage::OnNewClicked);
    connect(form_->openButton, &QToolButton::clicked, this, &EditorPage::OnOpenClicked);
    connect(form_->copyButton, &QToolButton::clicked, this, &EditorPage::OnCopyClicked);
    connect(form_->pasteButton, &QToolButton::clicked, this, &EditorPage::OnPasteClicked);
    connect(form_->clearButton, &QPushButton::clicked, this, &EditorPage::OnClearClicked);
    connect(form_->closeButton, &QPushButton::clicked, this, &EditorPage::OnCloseClicked);
    connect(form_->fontBox, &QFontComboBox::currentFontChanged, this, &EditorPage::OnFontChosen);
    NameFontField();
}

// The font box is typed in: its field is where the focus lands, and speaks the box's name.
void EditorPage::NameFontField() {
    if (QLineEdit* typed = form_->fontBox->lineEdit())
        typed->setAccessibleName(form_->fontBox->accessibleName());
}

EditorPage::~EditorPage() {
    ForgetPassword();
}

void EditorPage::SetChoosers(Choosers choosers) {
    if (choosers.openFile)
        choosers_.openFile = std::move(choosers.openFile);
    if (choosers.saveFile)
        choosers_.saveFile = std::move(choosers.saveFile);
    if (choosers.password)
        choosers_.password = std::move(choosers.password);
}

bool EditorPage::NoteOpen() const {
    return form_->noteEdit->isEnabled();
}

bool EditorPage::UnsavedChanges() const {
    // An emptied field has nothing that a save could keep.
    return NoteOpen() && form_->noteEdit->document()->isModified() &&
           !form_->noteEdit->document()->isEmpty();
}

bool EditorPage::OfferToSave() {
    if (!UnsavedChanges())
        return true;
    switch (context_.ui.AskOrCancel(tr("Сохранить изменения?").toStdString(),
                                    platform::MessageIcon::Question)) {
        case platform::Answer::Yes:
            return SaveOpenNote();
        case platform::Answer::No:
            // Not asked again for the same text on the way out.
            form_->noteEdit->document()->setModified(false);
            return true;
        case platform::Answer::Cancel:
        default:
            form_->noteEdit->setFocus();
            return false;
    }
}

QString EditorPage::OpenedAtText(const QDateTime& when) {
    const QLocale locale = QLocale::system();
    // The long time without the time zone, which a note's reader does not need.
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return locale.toString(when.date(), QLocale::ShortFormat) + " " +
           locale.toString(when.time(), time.trimmed());
}

void EditorPage::PaintField(bool windowColour) {
    QPalette palette = form_->noteEdit->palette();
    const QColor colour = windowColour ? QWidget::palette().color(QPalette::Base)
                                       : QWidget::palette().color(QPalette::Button);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    form_->noteEdit->setPalette(palette);
}

void EditorPage::SetNoteOpen(bool open) {
    form_->noteEdit->setEnabled(open);
    if (open) {
        PaintField(true);
        form_->noteEdit->setFocus();
    } else {
        // Nothing can be saved any more: the password is not needed.
        ForgetPassword();
        openedFrom_.clear();
    }
}

void EditorPage::ForgetPassword() {
    password_.Clear();
}

void EditorPage::Warn(const QString& text) {
    context_.ui.Message(text.toStdString(), platform::MessageIcon::Warning);
}

bool EditorPage::AskPassword(bool confirm) {
    QString typed = choosers_.password(tr("Введите пароль:"));
    if (typed.isEmpty())
        return false;
    if (confirm) {
        QString again = choosers_.password(tr("Повторите пароль:"));
        const bool same = again == typed;
        Overwrite(again);
        if (!same) {
            Overwrite(typed);
            context_.ui.Beep();
            Warn(tr("Пароли не совпадают! Заметка не создана."));
            return false;
        }
    }
    std::string bytes;
    try {
        bytes = NoteBytes(typed);
    } catch (const platform::Cp1251Error& e) {
        Overwrite(typed);
        Warn(tr("В пароле есть знак «%1», которого нет в кодировке заметок (Windows-1251).")
                 .arg(Character(e.CodePoint())));
        return false;
    }
    Overwrite(typed);
    password_ = crypto::Secret(std::move(bytes));
    return true;
}

// --- New and open --------------------------------------------------------------------------

void EditorPage::OnNewClicked() {
    if (hint_)
        hint_(
            tr("Крипто-Редактор основан на алгоритме шифрования RijnDael. Данный редактор "
               "поможет вам уберечь небольшие заметки от посторонних глаз."));
    if (!OfferToSave())
        return;
    form_->noteEdit->clear();
    // A prompt left empty keeps an open note's password: its text may still be saved.
    if (!AskPassword(true))
        return;
    form_->noteEdit->document()->setModified(false);
    openedFrom_.clear();  // a new note: no file is its own yet
    SetNoteOpen(true);
}

void EditorPage::OnOpenClicked() {
    // The first note is looked for among the user's documents, later ones beside the last.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!lastNote_.isEmpty())
        folder = QFileInfo(lastNote_).path();
    else if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    if (!OfferToSave())
        return;
    const QString chosen = choosers_.openFile(folder);
    if (chosen.isEmpty())
        return;
    OpenNote(chosen);
}

void EditorPage::OpenNote(const QString& path) {
    if (!OfferToSave())
        return;
    // An open note keeps its own password and text when the other one does not open.
    crypto::Secret openNotePassword = crypto::Secret::CopyOf(password_.View());
    auto keepOpenNote = [&] {
        if (NoteOpen())
            password_ = std::move(openNotePassword);
        else
            ForgetPassword();
    };
    if (!AskPassword(false))
        return;
    lastNote_ = path;
    const std::string openedAt =
        platform::EncodeCp1251Lossy(OpenedAtText(QDateTime::currentDateTime()).toStdString());
    operations::NoteOpenResult opened;
    try {
        opened = operations::OpenNoteFile(platform::ToPath(path), password_.View(), openedAt);
    } catch (const std::exception& e) {
        keepOpenNote();
        context_.ui.Message(platform::DisplayText(e.what()), platform::MessageIcon::Error);
        return;
    }
    if (opened.outcome != operations::NoteOpenOutcome::Opened) {
        if (!NoteOpen())
            form_->noteEdit->clear();
        keepOpenNote();
        context_.ui.Beep();
        Warn(tr("Пароль неверный! Попробуйте ещё раз."));
        return;
    }
    crypto::SecureClear(opened.body);
    std::string lines = operations::FromNoteLines(opened.text);
    crypto::SecureClear(opened.text);
    std::string utf8 = platform::DecodeCp1251(lines);
    crypto::SecureClear(lines);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    crypto::SecureClear(utf8);
    // A lone CR of a note written elsewhere breaks its line, as in the note's own reader.
    text.replace(QChar('\r'), QChar('\n'));
    openNotePassword.Clear();
    openedFrom_ = platform::ToPath(path);
    form_->noteEdit->setPlainText(text);
    form_->noteEdit->document()->setModified(false);
    Overwrite(text);
    SetNoteOpen(true);
}

// --- Close and save ------------------------------------------------------------------------

void EditorPage::OnCloseClicked() {
    if (!NoteOpen())
        return;
    if (!context_.ui.Ask(tr("Сохранить изменения?").toStdString(),
                         platform::MessageIcon::Information)) {
        form_->noteEdit->clear();
        SetNoteOpen(false);
        return;
    }
    SaveOpenNote();
}

bool EditorPage::SaveOpenNote() {
    QString plain = form_->noteEdit->toPlainText();
    if (plain.isEmpty())
        return false;
    const QString chosen = choosers_.saveFile(lastNote_);
    if (chosen.isEmpty()) {
        Overwrite(plain);
        return false;
    }
    std::string text;
    try {
        std::string bytes = NoteBytes(plain);
        text = operations::ToNoteLines(bytes);
        crypto::SecureClear(bytes);
    } catch (const platform::Cp1251Error& e) {
        Overwrite(plain);
        Warn(tr("В тексте есть знак «%1», которого нет в кодировке заметок (Windows-1251). "
                "Заметка не сохранена.")
                 .arg(Character(e.CodePoint())));
        return false;
    }
    Overwrite(plain);
    // The save dialog does not ask: the question names the file actually written (".cred").
    // Saving a note back where it was opened from is what the user asked for; any other
    // file under that name is replaced only after its own question.
    const std::filesystem::path target = operations::NotePath(platform::ToPath(chosen));
    std::error_code sameError;
    const bool ownFile =
        !openedFrom_.empty() && std::filesystem::equivalent(openedFrom_, target, sameError);
    const std::optional<service::ExistingTarget> existing =
        ownFile ? std::optional(service::ExistingTarget::Replace)
                : platform::AskToReplace(context_.ui, target);
    if (!existing) {
        crypto::SecureClear(text);
        return false;
    }
    operations::NoteSaveResult saved;
    try {
        saved = operations::SaveNote(platform::ToPath(chosen), password_.View(), text, *existing);
    } catch (const std::exception& e) {
        // Nothing was replaced and the note stays open as it was, to be saved elsewhere.
        crypto::SecureClear(text);
        context_.ui.Message(platform::DisplayText(e.what()), platform::MessageIcon::Error);
        return false;
    }
    crypto::SecureClear(text);
    if (saved.outcome != operations::NoteSaveOutcome::Saved)
        return false;
    lastNote_ = platform::FromPath(saved.path);
    form_->noteEdit->clear();
    SetNoteOpen(false);
    if (saved_)
        saved_();
    return true;
}

// --- Text ----------------------------------------------------------------------------------

void EditorPage::OnClearClicked() {
    form_->noteEdit->clear();
}

void EditorPage::OnCopyClicked() {
    form_->noteEdit->copy();
}

void EditorPage::OnPasteClicked() {
    // Only into an open note: a closed field holds nothing that could be saved.
    if (NoteOpen())
        form_->noteEdit->paste();
}

void EditorPage::OnFontChosen(const QFont& font) {
    QTextEdit* field = form_->noteEdit;
    if (field->textCursor().hasSelection()) {
        QTextCharFormat format;
        format.setFontFamilies({font.family()});
        field->mergeCurrentCharFormat(format);
        return;
    }
    QFont base = field->document()->defaultFont();
    base.setFamily(font.family());
    field->document()->setDefaultFont(base);
}

// --- Events --------------------------------------------------------------------------------

bool EditorPage::eventFilter(QObject* watched, QEvent* event) {
    // The main window has Ctrl+X for "Выход" and Ctrl+S for destroying a file. While the
    // text has the focus, its own cut, copy and paste win, and a habitual "save" does nothing
    // rather than reach the shred command.
    if (watched == form_->noteEdit && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Save) ||
            key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_S) ||
            key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_X)) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EditorPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        NameFontField();
    }
    QWidget::changeEvent(event);
}

}  // namespace vorn::shell
