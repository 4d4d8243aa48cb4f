// The user-interface languages: Russian built in, others from .qm files in one folder.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>

namespace vorn::platform {

class Translations : public QObject {
    Q_OBJECT
  public:
    // The name of the built-in language, as the language box lists it.
    static QString SourceLanguage();

    explicit Translations(const QString& dir, QObject* parent = nullptr);
    ~Translations() override;

    // The built-in language first, then every language found in the folder, each under the
    // name its own file gives itself.
    QStringList Languages() const;

    // Installs the named language; every window then receives a LanguageChange event.
    // An unknown name changes nothing and returns false.
    bool Switch(const QString& name);
    QString Current() const { return current_; }
    // The current language's code ("en"), from its translation file; empty for the built-in.
    QString CurrentCode() const;

  private:
    void RemoveInstalled();

    QString dir_;
    QString current_;
    std::unique_ptr<QTranslator> program_;
    std::unique_ptr<QTranslator> toolkit_;
};

}  // namespace vorn::platform
