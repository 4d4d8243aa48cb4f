// The file list's rows, filled in batches, names as bytes.
#include "shell/filemanager/FileListModel.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

#include "operations/filemanager/FileListRules.h"
#include "platform/QtFileNames.h"

namespace vorn::shell {

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

// Reset clears the names inside one reset bracket, so every view drops its indexes and selection
// at once. The icon cache is not cleared, because it is keyed by extension and not by folder.
void FileListModel::Reset(const std::filesystem::path& folder) {
    beginResetModel();
    folder_ = folder;
    names_.clear();
    endResetModel();
}

void FileListModel::Append(std::vector<std::string>&& names) {
    // An empty batch returns here. Otherwise beginInsertRows would get a last row below its first
    // row.
    if (names.empty())
        return;
    const int first = static_cast<int>(names_.size());
    // Rows are announced before they exist. For example, with 10 rows held and 5 names arriving,
    // rows 10 to 14 are inserted.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(names.size()) - 1);
    names_.insert(names_.end(), std::make_move_iterator(names.begin()),
                  std::make_move_iterator(names.end()));
    endInsertRows();
}

bool FileListModel::ReplaceAll(std::vector<std::string>&& names) {
    // A different count means the old rows cannot be matched one to one, so all rows are removed
    // and the new ones inserted. Each step is skipped when its side is empty.
    if (names.size() != names_.size()) {
        // Other rows: built anew; the caller selects again by name.
        if (!names_.empty()) {
            beginRemoveRows(QModelIndex(), 0, static_cast<int>(names_.size()) - 1);
            names_.clear();
            endRemoveRows();
        }
        if (!names.empty()) {
            beginInsertRows(QModelIndex(), 0, static_cast<int>(names.size()) - 1);
            names_ = std::move(names);
            endInsertRows();
        }
        return true;
    }
    // The same rows in another order: the selection and the current row follow their names.
    emit layoutAboutToBeChanged();
    // The persistent indexes (selection, current row) are turned into names before the swap. For
    // example, the old order [a, b, c] with "c" selected and the new order [c, a, b] gives
    // RowOf("c") = 0, so the index moves to row 0.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> held;
    for (const QModelIndex& index : before)
        held.push_back(names_[static_cast<std::size_t>(index.row())]);
    names_ = std::move(names);
    QModelIndexList after;
    for (const std::string& name : held) {
        const int row = RowOf(name);
        // A held name missing from the new list (same count, other names) becomes an invalid
        // index, and its selection entry is dropped.
        after.append(row < 0 ? QModelIndex() : createIndex(row, 0));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    return false;
}

std::filesystem::path FileListModel::PathAt(int row) const {
    if (row < 0 || row >= static_cast<int>(names_.size()))
        return {};
    return folder_ / names_[static_cast<std::size_t>(row)];
}

// The scan is linear and returns the first equal name, or -1. ReplaceAll calls it once per
// persistent index.
int FileListModel::RowOf(const std::string& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(names_.size()))
        return {};
    const std::string& name = names_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return platform::DisplayName(name);
        case Qt::DecorationRole:
            return IconFor(name);
        default:
            return {};
    }
}

// Each lower-cased extension is looked up once; later rows with the same extension reuse the
// cached icon.
QIcon FileListModel::IconFor(const std::string& name) const {
    const QString extension = QString::fromUtf8(operations::FileExtension(name)).toLower();
    auto it = icons_.constFind(extension);
    if (it != icons_.cend())
        return it.value();
    // By the name alone: looking into 100,000 files to draw their icons would stall the list.
    static const QMimeDatabase mimes;
    // The made-up name carries only the extension, and MatchExtension keeps the lookup to the
    // name, so no file is opened.
    const QMimeType type = mimes.mimeTypeForFile("x" + extension, QMimeDatabase::MatchExtension);
    const QIcon fallback = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    // Three fallbacks are tried in order: the theme's icon for the exact type, then the generic
    // icon of its family, then the style's plain file icon.
    const QIcon icon =
        QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
    icons_.insert(extension, icon);
    return icon;
}

}  // namespace vorn::shell
