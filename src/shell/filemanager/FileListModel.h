// The file list's rows: names kept as bytes, filled in batches while a folder is read, with
// an icon per file type looked up once per extension.
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn::shell {

class FileListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit FileListModel(QObject* parent = nullptr);

    // Empties the list for another folder.
    void Reset(const std::filesystem::path& folder);
    // Adds names at the end, in one step for the view.
    void Append(std::vector<std::string>&& names);
    // Replaces every row with the folder's final, ordered list; the selection and the current
    // row follow their names. True when the rows were built anew (the view lost its place).
    bool ReplaceAll(std::vector<std::string>&& names);

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path PathAt(int row) const;
    int RowOf(const std::string& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QIcon IconFor(const std::string& name) const;

    std::filesystem::path folder_;
    std::vector<std::string> names_;
    mutable QHash<QString, QIcon> icons_;  // by lower-cased extension
};

}  // namespace vorn::shell
