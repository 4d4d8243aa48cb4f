// Puts the file manager page on the main window and binds the commands on its selection.
#include "shell/filemanager/InstallFileManager.h"

#include "shell/MainWindow.h"
#include "shell/filemanager/FileManagerPage.h"

namespace vorn::shell {

FileManagerPage& InstallFileManager(platform::DialogContext& context, MainWindow& main) {
    auto* page = new FileManagerPage(context, main);
    main.SetFileManagerPage(page);
    main.SetRefresh([page] { page->Refresh(); });
    main.SetSelectionSource([page] { return page->SelectedPath(); });
    page->SetEditorPageSelector([&main] { main.SelectEditorPage(); });
    page->InstallDropTarget(&main);
    main.BindCommand(platform::Command::HashFile, [page] { page->OnHashClicked(); });
    return *page;
}

}  // namespace vorn::shell
