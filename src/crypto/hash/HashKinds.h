// Every hash kind of the engine in one list, searchable by id or by algorithm name.
#pragma once

#include <string_view>
#include <vector>

#include "crypto/hash/Hash.h"

namespace vorn::crypto {

// All kinds, sorted by algorithm name without regard to case (the order users see them in).
const std::vector<const HashKind*>& AllHashKinds();

// The kind with this id, or nullptr.
const HashKind* FindHashKind(int id);
// The kind whose algorithm name matches without regard to case ("sha1", "MD5"), or nullptr.
const HashKind* FindHashKind(std::string_view algorithm);

}  // namespace vorn::crypto
