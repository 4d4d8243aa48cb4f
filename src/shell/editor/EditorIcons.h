// The crypto editor's tool-button pictures, drawn in code like the main window's.
#pragma once

#include <QIcon>

namespace vorn::shell {

enum class EditorPicture { New, Open, Copy, Paste };

QIcon EditorIcon(EditorPicture which);

}  // namespace vorn::shell
