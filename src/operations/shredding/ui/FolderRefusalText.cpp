// Why the destroying rule refuses a folder, in the program's language.
#include "operations/shredding/ui/FolderRefusalText.h"

#include <QCoreApplication>

namespace vorn::operations {

// The texts keep the context they were first translated in.
QString FolderRefusalText(service::FolderRefusal refusal) {
    using service::FolderRefusal;
    // The switch has one case for each FolderRefusal value. Every reason is a translated sentence
    // under the "AlarmFolder" context. None gives empty text, but Shredder::DestroyFolder only
    // asks for text when the refusal is not None.
    switch (refusal) {
        case FolderRefusal::None:
            return {};
        case FolderRefusal::Empty:
            return QCoreApplication::translate("AlarmFolder", "Каталог не указан.");
        case FolderRefusal::NotAbsolute:
            return QCoreApplication::translate("AlarmFolder",
                                               "Укажите полный путь к каталогу (начиная с \"/\").");
        case FolderRefusal::Missing:
            return QCoreApplication::translate("AlarmFolder", "Такого каталога нет.");
        case FolderRefusal::NotAFolder:
            return QCoreApplication::translate("AlarmFolder", "Это не каталог.");
        case FolderRefusal::Link:
            return QCoreApplication::translate("AlarmFolder",
                                               "Это символическая ссылка; укажите сам каталог.");
        case FolderRefusal::Root:
            return QCoreApplication::translate("AlarmFolder",
                                               "Корневой каталог \"/\" не уничтожается.");
        case FolderRefusal::HomeOrAbove:
            return QCoreApplication::translate(
                "AlarmFolder", "Домашний каталог и каталоги, в которых он лежит, не уничтожаются.");
        case FolderRefusal::Unreadable:
            return QCoreApplication::translate("AlarmFolder", "Каталог недоступен для проверки.");
    }
    // This is reached only by a value outside the listed enumerators, such as a cast integer. It
    // returns the same empty text as None.
    return {};
}

}  // namespace vorn::operations
