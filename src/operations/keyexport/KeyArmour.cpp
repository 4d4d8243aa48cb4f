// A personal key carried as text.
#include "operations/keyexport/KeyArmour.h"

#include "service/UuCodec.h"

namespace vorn::operations {

namespace {
// Whoever reads the armour can rebuild the key.
constexpr unsigned kKeyPermissions = 0600;
}  // namespace

std::filesystem::path KeyArmourPath(const std::filesystem::path& key) {
    return service::ArmourPath(key);
}

std::filesystem::path ExportKeyArmour(const std::filesystem::path& key,
                                      service::ExistingTarget existing) {
    return service::UUEncode(key, service::kUuMode, kKeyPermissions, existing);
}

std::filesystem::path ImportKeyArmour(const std::filesystem::path& armour,
                                      const std::filesystem::path& folder) {
    return service::UUDecode(armour, folder, kKeyPermissions);
}

}  // namespace vorn::operations
