// The alarm folder as the windows show it: why a folder is refused, and "~" as the user means it.
#include "shell/AlarmFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace vorn::shell {

QString AlarmFolderRefusalText(service::FolderRefusal refusal) {
    using service::FolderRefusal;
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
    return {};
}

QString ExpandHomeFolder(const QString& typed) {
    if (typed == u"~")
        return QDir::homePath();
    if (typed.startsWith(u"~/"))
        return QDir::homePath() + typed.mid(1);
    return typed;
}

}  // namespace vorn::shell
