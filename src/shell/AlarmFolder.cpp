// The alarm folder as the settings take it: "~" as the user means it.
#include "shell/AlarmFolder.h"

#include <QDir>

namespace vorn::shell {

QString ExpandHomeFolder(const QString& typed) {
    if (typed == u"~")
        return QDir::homePath();
    if (typed.startsWith(u"~/"))
        return QDir::homePath() + typed.mid(1);
    return typed;
}

}  // namespace vorn::shell
