// The settings dialog: its controls are the live options the rest of the program reads.
#pragma once

#include <QDialog>
#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "gui/SettingsView.h"
#include "operations/shredding/OverwriteReach.h"
#include "service/SecureDelete.h"

class QRadioButton;

namespace Ui {
class SettingsDialog;
}

namespace vorn::platform {
class SettingsStore;
class UserInterface;
}  // namespace vorn::platform

namespace vorn {
namespace shell {

class SettingsDialog : public QDialog, public platform::SettingsView {
    Q_OBJECT
  public:
    SettingsDialog(platform::SettingsStore& store, platform::UserInterface& ui,
                   QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // Reads every value into the controls in the fixed order. The first missing flag or
    // number stops the reading with the first-run message, and the controls after it keep
    // their state; false then. A value of the wrong type throws platform::SettingsError.
    bool LoadSettings();
    // Writes every control back, in the fixed order; throws platform::SettingsError.
    void SaveSettings();

    // The options as the other windows read them.
    bool CloseMinimises() const override;
    void SetCloseMinimises(bool on);
    std::optional<int> HashNumber() const override;
    void SetHashNumber(int number);  // another number leaves the choice as it is
    QString DefaultKey() const override;
    QString AlarmDir() const override;
    QString AlarmText() const override;
    int Acs() const override;
    bool DefragmentMemory() const override;
    bool Tip() const override;
    void SetTip(bool on);
    bool Vector() const override;
    bool RegisterEnc() const override;
    bool RegisterPky() const override;
    bool RegisterSig() const override;
    bool RegisterUue() const override;

    // Shows a text in the hint pop-up while active hints are on.
    void SetHint(std::function<void(const QString&)> hint) { hint_ = std::move(hint); }
    // The two choosers; replaceable so that tests need no file dialog.
    void SetKeyFileChooser(std::function<QString()> choose) { chooseKeyFile_ = std::move(choose); }
    void SetFolderChooser(std::function<QString()> choose) { chooseFolder_ = std::move(choose); }
    // What the alarm folder's note says about where overwriting cannot reach; tests fake it.
    void SetReachProbe(operations::ReachProbe probe) { reach_ = std::move(probe); }
    // The desktop's autostart entry: whether it exists, and writing or removing it.
    void SetAutostart(std::function<bool()> exists, std::function<void(bool)> set) {
        autostartExists_ = std::move(exists);
        setAutostart_ = std::move(set);
    }

    // Says beside the alarm key why it cannot work in this session.
    void SetAlarmKeyNote(const QString& note);

    // Closing by any way (OK, Esc, the title bar) writes the settings back.
    void done(int result) override;

  public slots:
    void OnResetClicked();             // "Сбросить"
    void OnBrowseDefaultKeyClicked();  // ":::" beside the default key
    void OnBrowseAlarmDirClicked();    // ":::" beside the alarm folder
    void OnAddAlarmKeyClicked();       // "Добавить"
    void OnAutostartClicked();  // "Запускать программу при загрузке компьютера"
    void OnExtensionClicked();         // one of the reserved extensions
    void OnAcsSizeChanged(int value);  // the ACS field's size
    // The alarm field takes one combination with Ctrl, Alt or Win; Backspace and Delete
    // empty it, and a bare key gives the last accepted combination back.
    void OnAlarmKeyChanged(const QKeySequence& sequence);

  signals:
    // A key combination to register as the alarm hot key (read at start or added).
    void alarmHotKeyAdded(QKeyCombination combination);

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // At each showing: the program's version, and whether the autostart entry exists.
    void ShowVersionAndAutostart();
    void NameKeyField();
    void Hint(const QString& text);
    // Says why a combination the system keeps for itself is not taken.
    void RefuseReservedKey(QKeyCombination combination);
    void ResetAcsColour();
    // The alarm folder field against the destroying rule ("~" expanded); false, with the
    // reason said and the field focused, when it may not be the alarm's folder.
    bool AcceptAlarmFolder();
    void RefuseAlarmFolder(const QString& folder, service::FolderRefusal refusal);
    // Once per newly chosen folder: where the alarm's overwrite cannot reach its old data.
    void NoteAlarmFolderReach(const QString& folder);
    QList<QRadioButton*> HashButtons() const;

    std::unique_ptr<Ui::SettingsDialog> form_;
    QKeySequence acceptedHotKey_;
    platform::SettingsStore& store_;
    platform::UserInterface& ui_;
    std::function<void(const QString&)> hint_;
    std::function<bool()> autostartExists_;
    std::function<void(bool)> setAutostart_;
    std::function<QString()> chooseKeyFile_;
    std::function<QString()> chooseFolder_;
    operations::ReachProbe reach_;
    QString notedAlarmFolder_;  // the alarm folder whose note was shown
};

}  // namespace shell
}  // namespace vorn
