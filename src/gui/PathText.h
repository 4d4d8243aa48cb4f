// Paths between the fields of a window (QString) and the cores (std::filesystem::path): the
// lossless conversion of platform/QtFileNames.h, under the name the first windows knew it by.
#pragma once

#include "platform/QtFileNames.h"
