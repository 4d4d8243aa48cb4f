// Lets a path field take a file dropped from a file manager.
#pragma once

class QLineEdit;
class QMimeData;
class QString;

namespace vorn::platform {

// A local file or folder dropped on the field replaces its text with that path; other drops
// (text, remote addresses) are left to the field. A read-only field takes file drops too,
// since dropping is one more way of choosing, like its browse button.
void AcceptFileDrops(QLineEdit* field);

// The first dropped address when it names something on this machine (its name's bytes kept,
// UTF-8 or not); empty otherwise.
QString LocalPathOf(const QMimeData* data);

}  // namespace vorn::platform
