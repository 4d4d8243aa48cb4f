// The running program: its windows, made once and kept, the start-up sequence and shutdown.
#include "shell/Application.h"

#include <QGuiApplication>
#include <QScreen>

#include "shell/MainWindow.h"
#include "shell/ProgramFiles.h"
#include "shell/SettingsDialog.h"
#include "shell/WaitWindow.h"

namespace vorn::shell {

Application::Application(QStringList arguments, QObject* parent)
    : QObject(parent), arguments_(std::move(arguments)), translations_(LanguagesDir()) {
    main_ = std::make_unique<MainWindow>();
    main_->SetTranslations(&translations_);
    main_->FillLanguageList();
    settings_ = std::make_unique<SettingsDialog>(main_.get());
    wait_ = std::make_unique<WaitWindow>(main_.get());

    main_->SetSettingsDialog(settings_.get());
    settings_->SetHint([this](const QString& text) { main_->Hint(text); });
    connect(main_.get(), &MainWindow::finished, this, &Application::finished);
}

Application::~Application() = default;

void Application::Show() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        main_->move(area.center() - QPoint(main_->width() / 2, main_->height() / 2));
    }
    main_->show();
}

}  // namespace vorn::shell
