// Creating a personal key: checks in their fixed order, the key file, the RSA pair for display.
#include "operations/keycreation/KeyCreation.h"

#include <exception>

#include "crypto/ConstantTime.h"
#include "crypto/Secret.h"
#include "crypto/Wipe.h"
#include "crypto/pubkey/Rsa.h"
#include "platform/Cp1251.h"
#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace {

// Builds a result holding only the failing check. The field stays None, the character 0 and the
// detail empty; callers fill these in when the check needs them.
KeyCreationCheckResult Fails(KeyCreationCheck check) {
    KeyCreationCheckResult result;
    result.check = check;
    return result;
}

// NotCp1251 for the first character of text a key file cannot store, else Ok.
KeyCreationCheckResult Storable(std::string_view text, KeyTextField field) {
    // Encodes into a Secret only to learn whether encoding succeeds, and drops the bytes at the
    // end of the scope. A Cp1251Error becomes NotCp1251 with the offending code point and the
    // codec's message.
    try {
        const crypto::Secret bytes(platform::EncodeCp1251(text));
        return {};
    } catch (const platform::Cp1251Error& e) {
        KeyCreationCheckResult result = Fails(KeyCreationCheck::NotCp1251);
        result.field = field;
        result.character = e.CodePoint();
        result.detail = e.what();
        return result;
    }
}

// Unlike Storable, this lets any encoding error propagate to the caller. It is used on texts that
// the checks have already passed.
std::string Encoded(std::string_view text) {
    return platform::EncodeCp1251(text);
}

}  // namespace

// When a pair text is destroyed, only the private exponent's text is wiped; the other three
// strings are released normally.
RsaPairText::~RsaPairText() {
    crypto::SecureClear(privateExponent);
}

KeyCreationCheckResult CheckOwnerFields(KeyCreationRequest& request,
                                        const platform::SettingsStore& settings) {
    if (request.name.empty())
        return Fails(KeyCreationCheck::NoName);
    if (request.label.empty())
        return Fails(KeyCreationCheck::NoLabel);
    if (request.email.empty())
        request.email = service::DefaultContactEmail(settings);
    if (request.www.empty())
        request.www = service::DefaultContactWww(settings);
    if (request.keyFile.empty())
        return Fails(KeyCreationCheck::NoKeyFile);
    return {};
}

// Runs emptiness first, then an equality test whose running time does not depend on where the
// strings differ, then encodability, and only then length.
KeyCreationCheckResult CheckPassword(const KeyCreationRequest& request) {
    if (request.password.empty() || request.repeated.empty())
        return Fails(KeyCreationCheck::NoPassword);
    if (!crypto::ConstantTimeEqual(request.password.View(), request.repeated.View()))
        return Fails(KeyCreationCheck::PasswordMismatch);
    KeyCreationCheckResult storable = Storable(request.password.View(), KeyTextField::Password);
    if (!storable.ok())
        return storable;
    // Length counts encoded bytes, one per character. Example: a 12-letter Cyrillic password is 24
    // UTF-8 bytes but 12 here, so it passes exactly at the minimum; 11 letters give
    // PasswordTooShort.
    const crypto::Secret bytes(Encoded(request.password.View()));
    if (bytes.size() < kMinimumKeyPasswordLength)
        return Fails(KeyCreationCheck::PasswordTooShort);
    return {};
}

KeyCreationCheckResult CheckOwnerTexts(const KeyCreationRequest& request) {
    const std::pair<const std::string*, KeyTextField> texts[] = {
        {&request.name, KeyTextField::Name},
        {&request.label, KeyTextField::Label},
        {&request.email, KeyTextField::Email},
        {&request.www, KeyTextField::Www},
    };
    for (const auto& [text, field] : texts) {
        KeyCreationCheckResult storable = Storable(*text, field);
        if (!storable.ok())
            return storable;
    }
    return {};
}

// Stops at the first stage that fails. Because CheckOwnerFields may fill in email and www,
// CheckOwnerTexts also checks those defaults.
KeyCreationCheckResult CheckKeyCreation(KeyCreationRequest& request,
                                        const platform::SettingsStore& settings) {
    KeyCreationCheckResult result = CheckOwnerFields(request, settings);
    if (result.ok())
        result = CheckPassword(request);
    if (result.ok())
        result = CheckOwnerTexts(request);
    return result;
}

// All four owner texts and the password are converted to CP1251 here, the password's bytes held in
// a Secret for the call. The algorithm name passed is always "RSA".
std::string WriteKey(service::VornCryptoAPI& api, const KeyCreationRequest& request) {
    const crypto::Secret password(Encoded(request.password.View()));
    return api.MakeKey(request.keyFile, Encoded(request.name), Encoded(request.label),
                       Encoded(request.email), Encoded(request.www), "RSA", password.View(),
                       request.existing);
}

// The prime count lives in this frame and is captured by reference. That is sound only because
// OnProgress runs during GenerateKeyPair below.
RsaPairOutcome GenerateRsaPair(crypto::AsymKeySize size, std::uint8_t primeTests,
                               const PrimeProgress& progress) {
    crypto::Rsa rsa;
    rsa.SetKeySize(size);
    rsa.SetPrimeTestIterations(primeTests);
    unsigned primes = 0;
    // Each progress call counts as one prime found. The hook returning false sets abort; a missing
    // hook never aborts.
    rsa.OnProgress = [&](crypto::Rsa&, bool& abort) {
        ++primes;
        if (progress && !progress(primes))
            abort = true;
    };
    RsaPairOutcome outcome;
    // A false return is taken as an abort, and outcome.pair keeps its empty texts.
    if (!rsa.GenerateKeyPair()) {
        outcome.aborted = true;
        return outcome;
    }
    outcome.pair.publicExponent = rsa.PublicKey().ExponentText();
    outcome.pair.publicModulus = rsa.PublicKey().ModulusText();
    outcome.pair.privateExponent = rsa.PrivateKey().ExponentText();
    outcome.pair.privateModulus = rsa.PrivateKey().ModulusText();
    return outcome;
}

// The stages run strictly in order, and no pair is made unless the write succeeded. A write
// exception gives WriteFailed, an abort gives PairSkipped, and an exception during generation
// gives PairFailed with the key already on disk.
KeyCreationResult CreateKey(service::VornCryptoAPI& api, const KeyCreationRequest& request,
                            const KeyCreationHooks& hooks) {
    KeyCreationResult result;
    if (hooks.onStage)
        hooks.onStage(KeyCreationStage::WritingKey);
    try {
        WriteKey(api, request);
    } catch (const std::exception& e) {
        result.outcome = KeyCreationOutcome::WriteFailed;
        result.detail = e.what();
        return result;
    }
    if (hooks.onStage)
        hooks.onStage(KeyCreationStage::GeneratingPair);
    try {
        RsaPairOutcome pair = GenerateRsaPair(kShownPairSize, kShownPairPrimeTests, hooks.onPrime);
        if (pair.aborted) {
            result.outcome = KeyCreationOutcome::PairSkipped;
            return result;
        }
        // Copies the four texts into the result; the local outcome's private exponent is wiped
        // when it goes out of scope.
        result.pair = pair.pair;
        result.outcome = KeyCreationOutcome::Done;
    } catch (const std::exception& e) {
        result.outcome = KeyCreationOutcome::PairFailed;
        result.detail = e.what();
    }
    return result;
}

}  // namespace vorn::operations
