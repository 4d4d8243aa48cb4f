// The alarm folder as the settings take it: "~" as the user means it.
#pragma once

#include <QString>

namespace vorn::shell {

// "~" and "~/x" typed for the user's home folder; any other text as it stands.
QString ExpandHomeFolder(const QString& typed);

}  // namespace vorn::shell
