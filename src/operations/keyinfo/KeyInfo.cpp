// Reading a key file for display: the integrity count, seven owner lines and two fingerprints.
#include "operations/keyinfo/KeyInfo.h"

#include "crypto/encoding/Hex.h"
#include "service/KeyFileOnDisk.h"

namespace vorn::operations {
namespace {

// Both fingerprints take 13 bytes, which HexText turns into 26 hex digits.
constexpr std::size_t kFingerprintBytes = 13;

// Ok is renamed Read, and the others map one to one. Damaged breaks out of the switch to the final
// return, which also catches any value outside the listed enumerators.
KeyInfoOutcome OutcomeOf(service::KeyFileStatus status) {
    switch (status) {
        case service::KeyFileStatus::Ok:
            return KeyInfoOutcome::Read;
        case service::KeyFileStatus::NoFile:
            return KeyInfoOutcome::NoFile;
        case service::KeyFileStatus::TooShort:
            return KeyInfoOutcome::TooShort;
        case service::KeyFileStatus::TooLarge:
            return KeyInfoOutcome::TooLarge;
        case service::KeyFileStatus::Damaged:
            break;
    }
    return KeyInfoOutcome::Damaged;
}

// differingPositions is copied before the outcome check, so a damaged key still carries its count.
// The lines, seal and signature are filled only on Read.
KeyInfo InfoOf(const service::KeyFileReading& reading) {
    KeyInfo info;
    info.outcome = OutcomeOf(reading.status);
    info.differingPositions = reading.differences;
    if (info.outcome != KeyInfoOutcome::Read)
        return info;
    const service::KeyFileFields& f = reading.fields;
    // The order must match kKeyInfoPrefixes and the dialog's prefixes: date, time, name, label,
    // e-mail, www, type.
    info.lines = {f.date, f.time, f.name, f.label, f.email, f.www, f.type};
    // The seal comes from the body's digest and the signature from the stored header, each cut to
    // its first 13 bytes.
    info.seal = crypto::HexText(reading.bodyDigest.data(), kFingerprintBytes);
    info.signature = crypto::HexText(reading.header.data(), kFingerprintBytes);
    return info;
}

}  // namespace

// Both readers pass WithoutPassword, so the eighth line, the password, stays encrypted.
KeyInfo ReadKeyInfo(std::string_view keyFile, std::string_view keyFilePassphrase) {
    return InfoOf(
        service::ReadKeyFile(keyFile, keyFilePassphrase, service::KeyFileLines::WithoutPassword));
}

KeyInfo ReadKeyInfoFile(const std::filesystem::path& path, std::string_view keyFilePassphrase) {
    return InfoOf(
        service::ReadKeyFileAt(path, keyFilePassphrase, service::KeyFileLines::WithoutPassword));
}

}  // namespace vorn::operations
