// The settings store on disk: QSettings INI files, the user's over the system-wide defaults.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <memory>
#include <mutex>
#include <set>

#include "platform/SettingsStore.h"

namespace vorn::platform {

namespace {

// QSettings reads '/' (and '\' in INI files) as a group separator. Names like "Alarm dir" must
// stay one flat key whatever they hold, so those characters and the escape itself are encoded
// before QSettings sees the name; QSettings then applies its own INI key escaping on top.
QString EncodeName(std::string_view name) {
    QString out;
    for (const QChar c : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))) {
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

std::string DecodeName(const QString& key) {
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key[i] == u'%' && i + 2 < key.size()) {
            const QString code = key.mid(i + 1, 2).toUpper();
            if (code == QLatin1String("25") || code == QLatin1String("2F") ||
                code == QLatin1String("5C")) {
                out += QChar(static_cast<char16_t>(code.toUShort(nullptr, 16)));
                i += 2;
                continue;
            }
        }
        out += key[i];
    }
    return out.toStdString();
}

std::string ValueText(const QVariant& value) {
    // An unquoted value with commas in a hand-edited file comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

std::unique_ptr<QSettings> OpenIni(const std::string& path) {
    return std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat);
}

class QtSettingsStore final : public SettingsStore {
  public:
    QtSettingsStore(std::string userFile, std::vector<std::string> systemFiles)
        : userFile_(std::move(userFile)), user_(OpenIni(userFile_)) {
        for (const std::string& file : systemFiles)
            system_.push_back(OpenIni(file));
    }

    void Remove(std::string_view name) override {
        const QString key = EncodeName(name);
        std::lock_guard lock(mutex_);
        const Undo undo = UndoFor(key);
        user_->remove(key);
        Commit(undo);
    }

    std::vector<std::string> Names() const override {
        std::lock_guard lock(mutex_);
        user_->sync();
        std::set<std::string> names;
        for (const QString& key : user_->childKeys())
            names.insert(DecodeName(key));
        for (const auto& defaults : system_)
            for (const QString& key : defaults->childKeys())
                names.insert(DecodeName(key));
        return {names.begin(), names.end()};
    }

  protected:
    std::optional<std::string> ReadRaw(std::string_view name) const override {
        const QString key = EncodeName(name);
        std::lock_guard lock(mutex_);
        // Picks up what another process (the `vorn` tool, a second window) wrote meanwhile.
        user_->sync();
        if (user_->contains(key))
            return ValueText(user_->value(key));
        for (const auto& defaults : system_)
            if (defaults->contains(key))
                return ValueText(defaults->value(key));
        return std::nullopt;
    }

    void WriteRaw(std::string_view name, std::string_view value) override {
        if (name.empty())
            throw SettingsError("a setting needs a name");
        const QString key = EncodeName(name);
        std::lock_guard lock(mutex_);
        PrepareFolder();
        const Undo undo = UndoFor(key);
        user_->setValue(key, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
        Commit(undo);
    }

  private:
    // The settings may hold pass phrases: the folder and the file are the user's alone.
    void PrepareFolder() {
        const QString dir = QFileInfo(QString::fromStdString(userFile_)).absolutePath();
        if (QFileInfo::exists(dir))
            return;
        QDir().mkpath(QFileInfo(dir).absolutePath());
        ::mkdir(QFile::encodeName(dir).constData(), 0700);
    }

    // What the user file held for a key before a change.
    struct Undo {
        QString key;
        std::optional<QVariant> value;
    };

    Undo UndoFor(const QString& key) {
        user_->sync();
        if (user_->contains(key))
            return {key, user_->value(key)};
        return {key, std::nullopt};
    }

    void Commit(const Undo& undo) {
        user_->sync();
        if (user_->status() != QSettings::NoError) {
            // QSettings keeps an unwritten change in memory (shared by every QSettings on the
            // file); put the old value back so that reads tell what is really stored.
            if (undo.value)
                user_->setValue(undo.key, *undo.value);
            else
                user_->remove(undo.key);
            throw SettingsError("cannot write the settings file " + userFile_);
        }
        ::chmod(userFile_.c_str(), 0600);
    }

    std::string userFile_;
    std::unique_ptr<QSettings> user_;
    std::vector<std::unique_ptr<QSettings>> system_;
    mutable std::mutex mutex_;
};

}  // namespace

std::unique_ptr<SettingsStore> OpenSettingsFiles(std::string userFile,
                                                 std::vector<std::string> systemFiles) {
    return std::make_unique<QtSettingsStore>(std::move(userFile), std::move(systemFiles));
}

}  // namespace vorn::platform
