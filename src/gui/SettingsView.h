// The live options as the windows read them: the settings dialog's controls, never written
// from outside it.
#pragma once

#include <QString>
#include <optional>

namespace vorn::platform {

class SettingsView {
  public:
    virtual ~SettingsView() = default;

    virtual bool CloseMinimises() const = 0;
    // 1 MD4, 2 MD5, 3 RIPEMD-128, 4 RIPEMD-160, 5 SHA-1; empty when none is checked.
    virtual std::optional<int> HashNumber() const = 0;
    virtual QString DefaultKey() const = 0;
    virtual QString AlarmDir() const = 0;
    virtual QString AlarmText() const = 0;
    virtual int Acs() const = 0;  // megabytes of the free-space fill
    virtual bool DefragmentMemory() const = 0;
    virtual bool Tip() const = 0;
    virtual bool Vector() const = 0;
    virtual bool RegisterEnc() const = 0;
    virtual bool RegisterPky() const = 0;
    virtual bool RegisterSig() const = 0;
    virtual bool RegisterUue() const = 0;
};

}  // namespace vorn::platform
