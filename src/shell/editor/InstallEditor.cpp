// Puts the crypto editor page on the main window and makes it the home of .cred files.
#include "shell/editor/InstallEditor.h"

#include "platform/gui/FileAction.h"
#include "shell/MainWindow.h"
#include "shell/editor/EditorPage.h"

namespace vorn::shell {

EditorPage& InstallEditor(platform::DialogContext& context, MainWindow& window) {
    auto* page = new EditorPage(context);
    window.SetEditorPage(page);
    page->SetHint([&window](const QString& text) { window.Hint(text); });
    page->SetSaved([&window] { window.Refresh(); });
    // A note chosen in the file list, on the command line or dropped opens on its page.
    window.BindFileAction(platform::FileAction::OpenNote, [page, &window](const QString& path) {
        window.SelectEditorPage();
        page->OpenNote(path);
    });
    return *page;
}

}  // namespace vorn::shell
