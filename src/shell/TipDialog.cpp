// "Советы на каждый день": one tip at a time from the tips file.
#include "shell/TipDialog.h"

#include <QRandomGenerator>

#include "ui_TipDialog.h"

namespace vorn {
namespace shell {

TipDialog::TipDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::TipDialog>()) {
    form_->setupUi(this);
    QFont big = form_->headerLabel->font();
    // The header font is scaled from the designer's size, for example 9 pt becomes 12.6 pt, then
    // made bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    form_->headerLabel->setFont(big);
    connect(form_->nextButton, &QPushButton::clicked, this, &TipDialog::OnNextClicked);
}

TipDialog::~TipDialog() = default;

bool TipDialog::ShowAtStart() const {
    return form_->showAtStartBox->isChecked();
}

QString TipDialog::CurrentTip() const {
    return form_->tipText->text();
}

void TipDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void TipDialog::SetTips(QStringList tips) {
    // Empty entries are dropped before the random pick, so they never show and never count toward
    // the size.
    tips.removeAll(QString());
    tips_ = std::move(tips);
    // The index falls in 0 to size − 1, and -1 marks having no tips, which showEvent turns into an
    // empty text.
    index_ = tips_.isEmpty() ? -1
                             : static_cast<int>(QRandomGenerator::global()->bounded(
                                   static_cast<quint32>(tips_.size())));
}

void TipDialog::showEvent(QShowEvent* event) {
    // The text is set on every show, so reopening shows the tip at the current index.
    form_->tipText->setText(index_ >= 0 ? tips_[index_] : QString());
    // Next is enabled only when there are at least two tips.
    form_->nextButton->setEnabled(tips_.size() > 1);
    QDialog::showEvent(event);
}

void TipDialog::OnNextClicked() {
    if (tips_.isEmpty())
        return;
    // The index wraps, so with 3 tips index 2 goes back to 0.
    index_ = (index_ + 1) % static_cast<int>(tips_.size());
    form_->tipText->setText(tips_[index_]);
}

}  // namespace shell
}  // namespace vorn
