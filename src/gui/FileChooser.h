// The file dialogs of the windows: filters numbered as the windows number them, and names
// handed back with the bytes they have on disk.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vorn::platform {

// The open dialog showing filters, the filterIndex-th (from 1) chosen; the chosen path as a
// field holds it (QtFileNames.h), or empty when cancelled.
QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                       const QStringList& filters, int filterIndex = 1);

// Qt's file dialogs read names through QFile::decodeName, which turns bytes that are not
// UTF-8 into U+FFFD: such a name would open nothing. Each part of chosen that does not exist
// as it reads and holds U+FFFD is replaced by the one entry of its folder that reads the
// same; a name matched by none or by several is left as it was.
QString RecoverChosenName(const QString& chosen);

}  // namespace vorn::platform
