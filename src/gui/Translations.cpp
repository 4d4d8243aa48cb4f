// The user-interface languages: Russian built in, others from .qm files in one folder.
#include "gui/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace vorn::platform {

namespace {
// Context under which each translation file is asked for its own name; it must match the
// QT_TRANSLATE_NOOP context so the self-name is taken into the files.
constexpr char kContext[] = "Language";
constexpr char kFilePrefix[] = "vorn-xp_";
// Marks the text each translation answers with its own language's name.
[[maybe_unused]] const char* const kSelfName = QT_TRANSLATE_NOOP("Language", "Русский");

// Each translation names its own language by translating the built-in language's name.
QString NameOf(QTranslator& translator) {
    // An empty answer means the file has no entry for the self-name; the file's language code
    // (such as "en_US") is listed instead.
    const QString name = translator.translate(kContext, "Русский");
    return name.isEmpty() ? translator.language() : name;
}

QStringList TranslationFiles(const QString& dir) {
    // Sorted by name, so when two files give the same name, Switch takes the first.
    return QDir(dir).entryList({QString(kFilePrefix) + "*.qm"}, QDir::Files, QDir::Name);
}
}  // namespace

QString Translations::SourceLanguage() {
    return QCoreApplication::translate(kContext, "Русский");
}

Translations::Translations(const QString& dir, QObject* parent)
    : QObject(parent), dir_(dir), current_(QStringLiteral("Русский")) {}

Translations::~Translations() {
    RemoveInstalled();
}

QStringList Translations::Languages() const {
    QStringList names{QStringLiteral("Русский")};
    for (const QString& file : TranslationFiles(dir_)) {
        QTranslator translator;
        if (translator.load(QDir(dir_).filePath(file)))
            names << NameOf(translator);
    }
    // A second file giving the same name, or one calling itself "Русский", would otherwise be
    // listed twice.
    names.removeDuplicates();
    return names;
}

bool Translations::Switch(const QString& name) {
    if (name == QStringLiteral("Русский")) {
        RemoveInstalled();
        // The toolkit's own buttons (file dialogs, Yes/No) in Russian as well.
        toolkit_ = std::make_unique<QTranslator>();
        // Where no Russian toolkit file loads, toolkit_ is dropped, so RemoveInstalled never
        // removes a translator that was not installed.
        if (toolkit_->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(toolkit_.get());
        else
            toolkit_.reset();
        current_ = name;
        return true;
    }
    for (const QString& file : TranslationFiles(dir_)) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QDir(dir_).filePath(file)) || NameOf(*translator) != name)
            continue;
        // The old translators go only after the new file has loaded and matched, so a failed
        // switch keeps the current language.
        RemoveInstalled();
        program_ = std::move(translator);
        QCoreApplication::installTranslator(program_.get());
        current_ = name;
        return true;
    }
    return false;
}

QString Translations::CurrentCode() const {
    // "en_US" gives "en"; for the built-in language program_ is empty.
    return program_ ? program_->language().section(u'_', 0, 0) : QString();
}

void Translations::RemoveInstalled() {
    if (program_)
        QCoreApplication::removeTranslator(program_.get());
    if (toolkit_)
        QCoreApplication::removeTranslator(toolkit_.get());
    // Removed from the application before being freed, so no freed translator stays installed.
    program_.reset();
    toolkit_.reset();
}

}  // namespace vorn::platform
