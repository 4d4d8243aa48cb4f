// The settings dialog: its controls are the live options the rest of the program reads.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>
#include <optional>

namespace vorn::platform {
class SettingsStore;
class UserInterface;
}  // namespace vorn::platform

namespace vorn {
namespace shell {

class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    SettingsDialog(platform::SettingsStore& store, platform::UserInterface& ui,
                   QWidget* parent = nullptr);

    // Reads every value into the controls in the fixed order. The first missing flag or
    // number stops the reading with the first-run message, and the controls after it keep
    // their state; false then. A value of the wrong type throws platform::SettingsError.
    bool LoadSettings();
    // Writes every control back, in the fixed order; throws platform::SettingsError.
    void SaveSettings();

    // The options as the other windows read them.
    bool CloseMinimises() const { return cb_close->isChecked(); }
    void SetCloseMinimises(bool on) { cb_close->setChecked(on); }
    // 1 MD4, 2 MD5, 3 RIPEMD-128, 4 RIPEMD-160, 5 SHA-1; empty when none is checked.
    std::optional<int> HashNumber() const;
    void SetHashNumber(int number);  // another number leaves the choice as it is
    QString DefaultKey() const { return fe_k->text(); }
    QString AlarmDir() const { return fe1->text(); }
    int Acs() const { return se1->value(); }
    bool DefragmentMemory() const { return cb3->isChecked(); }
    bool Tip() const { return cb_tip->isChecked(); }
    void SetTip(bool on) { cb_tip->setChecked(on); }
    bool Vector() const { return vector->isChecked(); }
    bool RegisterEnc() const { return cb4->isChecked(); }
    bool RegisterPky() const { return cb5->isChecked(); }
    bool RegisterSig() const { return cb6->isChecked(); }
    bool RegisterUue() const { return cb7->isChecked(); }
    QString AlarmText() const;

    // Shows a text in the hint pop-up while active hints are on.
    void SetHint(std::function<void(const QString&)> hint) { hint_ = std::move(hint); }
    // The two choosers; replaceable so that tests need no file dialog.
    void SetKeyFileChooser(std::function<QString()> choose) { chooseKeyFile_ = std::move(choose); }
    void SetFolderChooser(std::function<QString()> choose) { chooseFolder_ = std::move(choose); }
    // The desktop's autostart entry: whether it exists, and writing or removing it.
    void SetAutostart(std::function<bool()> exists, std::function<void(bool)> set) {
        autostartExists_ = std::move(exists);
        setAutostart_ = std::move(set);
    }

    // Closing by any way (OK, Esc, the title bar) writes the settings back.
    void done(int result) override;

  public slots:
    void ResetClick();       // "Сбросить"
    void fe_kButtonClick();  // ":::" beside the default key
    void fe1ButtonClick();   // ":::" beside the alarm folder
    void AddClick();         // "Добавить"
    void cb_startClick();
    void se1Change(int value);
    void FormShow();

  signals:
    // A key combination to register as the alarm hot key (read at start or added).
    void alarmHotKeyAdded(QKeyCombination combination);

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    // The controls, under the names the other windows and the tests look for.
    QRadioButton* rb1;
    QRadioButton* rb2;
    QRadioButton* rb3;
    QRadioButton* rb4;
    QRadioButton* rb5;
    QCheckBox* cb3;
    QCheckBox* cb4;
    QCheckBox* cb5;
    QCheckBox* cb6;
    QCheckBox* cb7;
    QCheckBox* cb_tip;
    QCheckBox* vector;
    QCheckBox* cb_start;
    QCheckBox* cb_close;
    QSpinBox* se1;
    QKeySequenceEdit* HotKey1;
    QLineEdit* fe1;
    QLineEdit* fe_k;
    QLabel* Label1;

  private:
    void BuildUi();
    void RetranslateUi();
    void Hint(const QString& text);

    QGroupBox* hashGroup_;
    QGroupBox* extensionsGroup_;
    QGroupBox* acsGroup_;
    QGroupBox* alarmGroup_;
    QGroupBox* keyGroup_;
    QLabel* versionCaption_;
    QLabel* alarmDirLabel_;
    QLabel* acsUnit_;
    QPushButton* addHotKey_;
    QPushButton* fe1Button_;
    QPushButton* fe_kButton_;
    QPushButton* reset_;
    QPushButton* ok_;
    platform::SettingsStore& store_;
    platform::UserInterface& ui_;
    std::function<void(const QString&)> hint_;
    std::function<bool()> autostartExists_;
    std::function<void(bool)> setAutostart_;
    std::function<QString()> chooseKeyFile_;
    std::function<QString()> chooseFolder_;
};

}  // namespace shell
}  // namespace vorn
