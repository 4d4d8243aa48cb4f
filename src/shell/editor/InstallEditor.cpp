// Puts the crypto editor page on the main window and makes it the home of .cred files.
#include "shell/editor/InstallEditor.h"

#include <QGuiApplication>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include "gui/Command.h"
#include "shell/MainWindow.h"
#include "shell/editor/EditorPage.h"

namespace vorn::shell {

EditorPage& InstallEditor(platform::DialogContext& context, MainWindow& window) {
    auto* page = new EditorPage(context);
    window.SetEditorPage(page);
    page->SetHint([&window](const QString& text) { window.Hint(text); });
    page->SetSaved([&window] { window.Refresh(); });
    // A note chosen in the file list, on the command line or dropped opens on its page.
    window.BindPathCommand(platform::Command::OpenNote, [page, &window](const QString& path) {
        window.SelectEditorPage();
        page->OpenNote(path);
    });
    // A note with unsaved changes is not dropped when the program ends: the user is asked
    // with the note in sight.
    window.AddCloseQuery([page, &window] {
        if (!page->UnsavedChanges())
            return true;
        if (!window.isVisible() || window.isMinimized())
            window.RestoreWindow(true);
        window.SelectEditorPage();
        return page->OfferToSave();
    });
    // At the end of the desktop session the session manager says whether the user may be
    // asked; where it does not, the session ends and the unsaved text is lost with it.
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, page,
                     [page, &window](QSessionManager& manager) {
                         if (!page->UnsavedChanges() || !manager.allowsInteraction())
                             return;
                         window.RestoreWindow(true);
                         window.SelectEditorPage();
                         if (!page->OfferToSave())
                             manager.cancel();
                         manager.release();
                     });
#endif
    return *page;
}

}  // namespace vorn::shell
