// "Условия шифрования": whether a file or a folder is to be encrypted, before the dialog.
#include "operations/encryption/ui/EncryptChoiceDialog.h"

#include <QEvent>

#include "gui/FirstField.h"
#include "operations/encryption/ui/EncryptDialog.h"
#include "ui_EncryptChoiceDialog.h"

namespace vorn::operations {

// Non-modal and kept above other windows; the encryption dialog is held by reference, so it must
// outlive this window.
EncryptChoiceDialog::EncryptChoiceDialog(EncryptDialog& next, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      form_(std::make_unique<Ui::EncryptChoiceDialog>()),
      next_(next) {
    form_->setupUi(this);
    setModal(false);
    // The encryption dialog gets a query rather than a value, so it reads the radio buttons each
    // time it needs them. A later change here still reaches it. The lambda captures this, so the
    // query must not run after this window is gone.
    next_.SetFolderQuery([this] { return FolderChosen(); });
    connect(form_->nextButton, &QPushButton::clicked, this, &EncryptChoiceDialog::OnNextClicked);
}

EncryptChoiceDialog::~EncryptChoiceDialog() = default;

bool EncryptChoiceDialog::FolderChosen() const {
    return form_->folderRadio->isChecked();
}

void EncryptChoiceDialog::ChooseFolder(bool folder) {
    (folder ? form_->folderRadio : form_->fileRadio)->setChecked(true);
}

void EncryptChoiceDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void EncryptChoiceDialog::showEvent(QShowEvent* event) {
    platform::FocusFirstField(this);
    QDialog::showEvent(event);
}

void EncryptChoiceDialog::ShowChoice() {
    show();
    raise();
    activateWindow();
}

// Sets the radio the query reads before the encryption dialog opens, so its caption and browse
// mode follow the path's kind. Returns that dialog's exec result.
int EncryptChoiceDialog::EncryptPath(const QString& source, bool folder) {
    ChooseFolder(folder);
    return next_.OpenWith(source);
}

// This window closes first so the modal dialog runs alone; exec blocks until it finishes.
void EncryptChoiceDialog::OnNextClicked() {
    close();
    next_.exec();
}

}  // namespace vorn::operations
