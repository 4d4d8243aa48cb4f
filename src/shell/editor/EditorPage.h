// "Крипто-Редактор": the main window's page for short notes kept encrypted in .cred files.
#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "crypto/Secret.h"

class QDateTime;
class QFont;

namespace Ui {
class EditorPage;
}

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::shell {

class EditorPage : public QWidget {
    Q_OBJECT
  public:
    explicit EditorPage(platform::DialogContext& context, QWidget* parent = nullptr);
    // The note's password goes with the page.
    ~EditorPage() override;

    // The dialogs of the page, replaceable so that tests need none. Each returns the chosen
    // path or the typed text, empty when cancelled.
    struct Choosers {
        std::function<QString(const QString& folder)> openFile;  // "Открыть файл ..."
        std::function<QString(const QString& preset)> saveFile;  // "Сохранить файл Как..."
        std::function<QString(const QString& prompt)> password;  // "Ввод данных"
    };
    void SetChoosers(Choosers choosers);
    // Where the page's active hint goes (the main window shows it while hints are on).
    void SetHint(std::function<void(const QString&)> hint) { hint_ = std::move(hint); }
    // Called after a note was written, so the file lists show it.
    void SetSaved(std::function<void()> saved) { saved_ = std::move(saved); }

    // Whether a note is open: the text field is enabled then.
    bool NoteOpen() const;
    // Whether the open note holds text typed since it was opened or saved.
    bool UnsavedChanges() const;
    // Before the note's text goes (the program ends, another note opens): asks "Сохранить
    // изменения?" when there are unsaved changes and saves on Yes. False when the user called
    // it off or the save did not happen, and the text must stay.
    bool OfferToSave();

    // The line that takes the password line's place when a note opens: the user's short date
    // and long time.
    static QString OpenedAtText(const QDateTime& when);

  public slots:
    void OnNewClicked();                   // "Создать новый файл"
    void OnOpenClicked();                  // "Открыть существующий файл"
    void OnCopyClicked();                  // "Копировать в буфер"
    void OnPasteClicked();                 // "Вставить из буфера"
    void OnClearClicked();                 // "очистить"
    void OnCloseClicked();                 // "закрыть", with the offer to save
    void OnFontChosen(const QFont& font);  // the font box
    // Opens the note at path after asking its password, as a double click in the file list.
    void OpenNote(const QString& path);

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void NameFontField();
    // Asks the password; false when it was not given or cannot be a note's password. Asked
    // twice for a new note, since the typed characters are not shown.
    bool AskPassword(bool confirm);
    // The field's background: the button face until a note is first opened, then the window.
    void PaintField(bool windowColour);
    void SetNoteOpen(bool open);
    // Saves the open note under a name the user chooses; true once it is written and closed.
    bool SaveOpenNote();
    void ForgetPassword();
    void Warn(const QString& text);

    std::unique_ptr<Ui::EditorPage> form_;
    platform::DialogContext& context_;
    Choosers choosers_;
    std::function<void(const QString&)> hint_;
    std::function<void()> saved_;
    // The password typed last, as the note's bytes (CP1251); empty while no note needs it.
    crypto::Secret password_;
    QString lastNote_;                  // the file dialogs start at the note opened or saved last
    std::filesystem::path openedFrom_;  // the file the open note was read from, if any
};

}  // namespace vorn::shell
