// "Результат хэширования": the one-line digest of a file under the hash kind the settings name.
#include "operations/hashing/ui/HashResultWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "crypto/hash/Hash.h"
#include "gui/BackgroundTask.h"
#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "gui/ScreenPlacement.h"
#include "gui/SettingsView.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "service/VornCryptoAPI.h"
#include "ui_HashResultWindow.h"

namespace vorn::operations {

HashResultWindow::HashResultWindow(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::HashResultWindow>()),
      context_(context) {
    form_->setupUi(this);
    // With the fixed size constraint, the dialog takes its layout's size hint and cannot be
    // resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

HashResultWindow::~HashResultWindow() = default;

void HashResultWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        // path_ is null until the first ShowDigest, so before then there is no caption to rebuild.
        if (!path_.isNull())
            setWindowTitle(tr("Хэш: ") + path_);
    }
    QDialog::changeEvent(event);
}

void HashResultWindow::ShowDigest(const QString& path, const QString& digest) {
    // path_ holds the display name, so the caption rebuilt on a change of language matches the one
    // set here.
    path_ = platform::DisplayName(platform::ToPath(path));
    setWindowTitle(tr("Хэш: ") + path_);
    form_->digestEdit->setText(digest);
    // With the cursor at 0, the start of a long digest stays in view.
    form_->digestEdit->setCursorPosition(0);
    const bool wasVisible = isVisible();
    show();
    // Centred only on first showing; a window already open keeps its place when reused.
    if (!wasVisible)
        platform::CentreOnScreen(this);
    raise();
    activateWindow();
}

void HashResultWindow::HashFile(const QString& path, platform::CommandHost& host) {
    // An empty path gives only a beep: no task and no window.
    if (path.isEmpty()) {
        context_.ui.Beep();
        return;
    }
    const std::filesystem::path file = platform::ToPath(path);
    const QString shown = platform::DisplayName(file);
    // A missing setting becomes 0, which goes to the service as it is.
    const int number = context_.options.HashNumber().value_or(0);
    std::string digest;
    auto initError = [&] {
        context_.ui.Message(tr("Ошибка инициализации хэша!").toStdString(),
                            platform::MessageIcon::Error);
    };
    try {
        digest = platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& p) {
            p.SetStage(tr("Хэширование"), platform::ProgressUnit::Bytes);
            return context_.api.HashFile(file, number);
        });
    } catch (const std::out_of_range&) {  // no hash kind chosen in the settings
        // Both hash-setup errors show the initialisation message and then continue, so the window
        // still opens with an empty digest.
        initError();
    } catch (const crypto::HashError&) {
        initError();
    } catch (const std::exception&) {
        // Any other exception ends the command without showing the window.
        context_.ui.Message(tr("Файл не выбран").toStdString(), platform::MessageIcon::Error);
        return;
    }
    // An empty digest is a file that could not be opened (the service said so): no report.
    if (!digest.empty())
        host.SetInformation(tr("Хэш для файла: ") + shown + tr(" произведен."));
    ShowDigest(path, QString::fromStdString(digest));
}

}  // namespace vorn::operations
