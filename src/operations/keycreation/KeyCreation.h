// Creating a personal key: the checks of the owner's data and the password in their fixed
// order, writing the key file through the service, and the RSA pair shown afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "crypto/Secret.h"
#include "crypto/pubkey/AsymKeySize.h"
#include "service/AtomicFile.h"

namespace vorn::platform {
class SettingsStore;
}
namespace vorn::service {
class VornCryptoAPI;
}

namespace vorn::operations {

// Shorter passwords are refused; counted in the key file's bytes (one per character).
inline constexpr std::size_t kMinimumKeyPasswordLength = 12;
// The pair shown after a key is made: a 256-bit modulus, 20 rounds of the prime test.
inline constexpr crypto::AsymKeySize kShownPairSize = crypto::aks256;
inline constexpr std::uint8_t kShownPairPrimeTests = 20;

// What the user typed, as UTF-8.
struct KeyCreationRequest {
    std::filesystem::path keyFile;
    std::string name;
    std::string label;
    std::string email;
    std::string www;
    crypto::Secret password;
    crypto::Secret repeated;
    // An existing key file is replaced only when the user agreed: every container made for
    // the old key needs that key.
    service::ExistingTarget existing = service::ExistingTarget::Refuse;
};

// The first failing check, in the order they are made.
enum class KeyCreationCheck {
    Ok,
    NoName,            // the owner's name is empty
    NoLabel,           // the key label is empty
    NoKeyFile,         // no key file path
    NoPassword,        // the password or its repetition is empty
    PasswordMismatch,  // the two differ (exactly, case matters)
    PasswordTooShort,  // fewer than kMinimumKeyPasswordLength characters
    NotCp1251,         // a text holds a character a key file cannot store
};

// The text a NotCp1251 check is about.
enum class KeyTextField { None, Name, Label, Email, Www, Password };

struct KeyCreationCheckResult {
    KeyCreationCheck check = KeyCreationCheck::Ok;
    KeyTextField field = KeyTextField::None;
    char32_t character = 0;  // the character the code page lacks (NotCp1251)
    std::string detail;      // the codec's own words on it, in English
    bool ok() const { return check == KeyCreationCheck::Ok; }
};

// Name, label, then the contacts: an empty e-mail or web address is filled with the contact
// values of the settings (so they stay filled whatever fails later), then the key file path.
KeyCreationCheckResult CheckOwnerFields(KeyCreationRequest& request,
                                        const platform::SettingsStore& settings);
// Both passwords given, equal, long enough, and storable.
KeyCreationCheckResult CheckPassword(const KeyCreationRequest& request);
// The owner's texts storable in a key file (after CheckOwnerFields filled the contacts).
KeyCreationCheckResult CheckOwnerTexts(const KeyCreationRequest& request);
// All of them in order: owner fields, password, owner texts.
KeyCreationCheckResult CheckKeyCreation(KeyCreationRequest& request,
                                        const platform::SettingsStore& settings);

// Writes the key file of a checked request through the service (whole or not at all, mode
// 0600; an existing file only as request.existing allows); returns the service's report.
// Failures are raised.
std::string WriteKey(service::VornCryptoAPI& api, const KeyCreationRequest& request);

// The four numbers of an RSA pair as the key's text form (least significant byte first).
struct RsaPairText {
    std::string publicExponent;
    std::string publicModulus;
    std::string privateExponent;
    std::string privateModulus;
    ~RsaPairText();
};

// Called after each prime found with the count so far (two make a pair; a retry finds
// more); returning false stops the generation.
using PrimeProgress = std::function<bool(unsigned primesFound)>;

// Generates a pair of the given size; an aborted generation yields empty texts and
// aborted = true. Engine failures are raised as crypto::RsaError.
struct RsaPairOutcome {
    RsaPairText pair;
    bool aborted = false;
};
RsaPairOutcome GenerateRsaPair(crypto::AsymKeySize size, std::uint8_t primeTests,
                               const PrimeProgress& progress = {});

enum class KeyCreationStage { WritingKey, GeneratingPair };

enum class KeyCreationOutcome {
    Done,         // key written, pair generated
    PairSkipped,  // key written; the pair generation was stopped by the user
    WriteFailed,  // the key file could not be written (detail says why); nothing else ran
    PairFailed,   // key written; the pair generation failed (detail says why)
};

struct KeyCreationResult {
    KeyCreationOutcome outcome = KeyCreationOutcome::WriteFailed;
    std::string detail;  // the error's text for the failures
    RsaPairText pair;
};

struct KeyCreationHooks {
    std::function<void(KeyCreationStage)> onStage;
    PrimeProgress onPrime;
};

// The whole creation of a checked request: the key file, then the pair for display.
KeyCreationResult CreateKey(service::VornCryptoAPI& api, const KeyCreationRequest& request,
                            const KeyCreationHooks& hooks = {});

}  // namespace vorn::operations
