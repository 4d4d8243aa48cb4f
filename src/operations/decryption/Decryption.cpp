// Decryption core: validate, check password, armour, mask, key stamp and check block, then
// stream the body into the target folder.
#include "operations/decryption/Decryption.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "crypto/ConstantTime.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/hash/Sha1.h"
#include "crypto/random/SystemRandom.h"
#include "operations/container/Container.h"
#include "operations/container/ContainerBody.h"
#include "service/UuCodec.h"
#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace fs = std::filesystem;

// Fields are checked in this order and the first failure is returned. The target folder is only
// checked for being non-empty, not for existing.
DecryptOutcome ValidateDecryptRequest(const DecryptRequest& request) {
    std::error_code ec;
    if (request.source.empty()) {
        return DecryptOutcome::NoSource;
    }
    // With an error_code, a failing status query makes exists false, so an unreadable source
    // counts as missing rather than throwing.
    if (!fs::exists(request.source, ec) || fs::is_directory(request.source, ec)) {
        return DecryptOutcome::SourceMissing;
    }
    if (request.keyFile.empty()) {
        return DecryptOutcome::NoKey;
    }
    if (!fs::exists(request.keyFile, ec) || fs::is_directory(request.keyFile, ec)) {
        return DecryptOutcome::KeyFileMissing;
    }
    if (request.targetFolder.empty()) {
        return DecryptOutcome::NoTarget;
    }
    return DecryptOutcome::Done;
}

DecryptResult Decrypt(service::VornCryptoAPI& api, const DecryptRequest& request,
                      const DecryptHooks& hooks) {
    DecryptResult result;
    // Stage and entry hooks are optional; an empty std::function is skipped.
    auto stage = [&](DecryptStage s) {
        if (hooks.onStage) {
            hooks.onStage(s);
        }
    };
    // Sets the outcome and returns the result as it stands, for the early ways out.
    auto end = [&](DecryptOutcome outcome) {
        result.outcome = outcome;
        return result;
    };
    crypto::SystemRandom::Randomize();
    // The scratch folder is taken before validation because the armour folder is made inside it.
    const fs::path scratch = api.SetTemp();

    if (const DecryptOutcome fields = ValidateDecryptRequest(request);
        fields != DecryptOutcome::Done) {
        return end(fields);
    }
    // Only requests that pass validation get a start time.
    result.startTime = TimeText();

    switch (api.CheckKeyPassword(request.keyFile, request.password.View())) {
        case service::KeyPasswordCheck::Match:
            break;
        case service::KeyPasswordCheck::NoKey:
            return end(DecryptOutcome::KeyFileMissing);
        case service::KeyPasswordCheck::DamagedKey:
            return end(DecryptOutcome::DamagedKey);
        case service::KeyPasswordCheck::Mismatch:
            return end(DecryptOutcome::WrongPassword);
    }

    // The decoded container goes into a fresh folder of its own, so the name the armour
    // carries can never meet a file of ours (pm.dat, a key); on every way out exactly the
    // file decoded there is destroyed, and the folder with it.
    struct DecodedGuard {
        service::VornCryptoAPI& api;
        fs::path folder;
        fs::path path;
        // Shred errors are swallowed because a destructor must not throw. rmdir removes only an
        // empty folder, so after a failed shred the folder stays too.
        ~DecodedGuard() {
            try {
                if (!path.empty()) {
                    api.Shred(path);
                }
            } catch (...) {
            }
            if (!folder.empty()) {
                ::rmdir(folder.c_str());
            }
        }
    } decoded{api, {}, {}};

    fs::path container = request.source;
    // Only the exact lower-case extension is armour; ".ASC" is read as a container.
    if (request.source.extension().string() == ".asc") {
        stage(DecryptStage::DecodingArmour);
        try {
            // mkdtemp replaces the XXXXXX in place, which is why it gets the string's writable
            // buffer; it makes the folder with mode 0700.
            std::string folder = (scratch / ".vorn-armour-XXXXXX").string();
            if (::mkdtemp(folder.data()) == nullptr) {
                throw fs::filesystem_error("cannot make a private folder in", scratch,
                                           std::error_code(errno, std::system_category()));
            }
            // The folder is stored before decoding, so the guard removes it even when UUDecode
            // throws.
            decoded.folder = folder;
            decoded.path = service::UUDecode(request.source, decoded.folder);
        } catch (const std::exception& e) {
            result.detail = e.what();
            return end(DecryptOutcome::ArmourError);
        }
        container = decoded.path;
        result.decodedContainer = decoded.path;
    }

    // Held in an optional so the file can be closed before the end step shreds the source.
    std::optional<ContainerFile> file;
    try {
        file.emplace(container);
        if (!file->ReadMask()) {
            result.detail = "the container is empty";
            return end(DecryptOutcome::UnmaskError);
        }
    } catch (const std::exception& e) {
        result.detail = e.what();
        return end(DecryptOutcome::UnmaskError);
    }
    // The inner size leaves out the mask byte: a 1000-byte file gives 999.
    result.containerSize = file->InnerSize();
    result.sizeLabel = std::to_string(result.containerSize);

    auto collect = [&](const platform::zip::ZipReadEvent& event) {
        using platform::zip::ZipEntryKind;
        using platform::zip::ZipEntryOutcome;
        auto& report = result.extracted;
        // A refused entry is tallied only under refused. A renamed entry is also counted by its
        // kind. Kind Other adds to no count, and onEntry sees every event.
        if (event.outcome == ZipEntryOutcome::Refused) {
            report.refused.push_back(event);
        } else {
            if (event.outcome == ZipEntryOutcome::Renamed) {
                report.renamed.push_back(event);
            }
            switch (event.kind) {
                case ZipEntryKind::File:
                    ++report.files;
                    report.bytes += event.size;
                    break;
                case ZipEntryKind::Directory:
                    ++report.folders;
                    break;
                case ZipEntryKind::Symlink:
                    ++report.links;
                    break;
                case ZipEntryKind::Other:
                    break;
            }
        }
        if (hooks.onEntry) {
            hooks.onEntry(event);
        }
    };

    // Done is set before the try so the handlers can override it. The early WrongKey and
    // PasswordMismatch returns inside skip the end step, so the source is neither destroyed nor
    // the free space wiped.
    result.outcome = DecryptOutcome::Done;
    try {
        crypto::Rc6 cipher;
        cipher.InitFromPassphrase<crypto::Sha1>(request.password.View());
        // Bytes missing from a short file read as zero, so a truncated header fails the stamp or
        // check comparison below.
        const InnerHeader header = file->ReadHeader();
        const auto stamp = ReadKeyStamp(request.keyFile);
        if (!stamp) {
            throw std::runtime_error("the key file is shorter than 101 bytes");
        }
        if (!crypto::ConstantTimeEqual(stamp->data(), header.keyStamp.data(), stamp->size())) {
            return end(DecryptOutcome::WrongKey);
        }
        auto check = header.checkBlock;
        // This must be the first operation on the cipher. The chaining state it leaves is the one
        // ContainerBody takes as the body's origin.
        cipher.Decrypt(check.data(), check.data(), check.size());
        if (!CheckBlockHalvesEqual(check)) {
            cipher.Wipe();
            return end(DecryptOutcome::PasswordMismatch);
        }
        stage(DecryptStage::Decrypting);
        platform::zip::ZipExtractOptions options;
        // The container is about to go: what was extracted must be on the disk first.
        options.syncFiles = request.deleteSource;
        options.onEntry = collect;
        // Each call makes a fresh Rc6 keyed from the same password through Sha1, so the second
        // worker deciphers exactly as `cipher` does.
        auto twin = [&request] {
            auto c = std::make_unique<crypto::Rc6>();
            c->InitFromPassphrase<crypto::Sha1>(request.password.View());
            return std::unique_ptr<crypto::BlockCipher>(std::move(c));
        };
        {
            // Read by its central directory where the archive allows (Zip.h).
            ContainerBody body(*file, cipher, twin, hooks.progress);
            platform::zip::ExtractZip(body, request.targetFolder, options);
        }
        service::Report(hooks.progress, result.containerSize, result.containerSize);
        cipher.Wipe();
    } catch (const OperationCancelled&) {
        result.outcome = DecryptOutcome::Cancelled;
    } catch (const std::exception& e) {
        result.outcome = DecryptOutcome::DecryptError;
        result.detail = e.what();
    }
    // The container is closed before the end step, which may shred it.
    file.reset();

    RunEndSteps ending;
    ending.deleteSource = request.deleteSource;
    // On any failure the source is kept. A fully decrypted run with refused entries is kept as
    // well.
    if (result.outcome != DecryptOutcome::Done) {
        ending.keepSourceBecause = "the container did not open completely";
    } else if (!result.extracted.refused.empty()) {
        // Refused entries exist only in the container; it is their last copy.
        ending.keepSourceBecause = "some entries were refused and exist only in the container";
    }
    ending.destroySource = [&](RunEnd& end) {
        try {
            // This is request.source: for armour, the .asc file itself. The guard shreds the
            // decoded copy on return, after the end step.
            api.Shred(request.source);
            end.sourceDestroyed = true;
        } catch (const std::exception& e) {
            end.sourceKeptBecause = std::string("destroying the source failed: ") + e.what();
        }
    };
    // A cancelled run skips the free-space wipe, but any other failure still wipes when asked.
    ending.wipeFreeSpace = request.wipeFreeSpace && result.outcome != DecryptOutcome::Cancelled;
    ending.onDestroyingSource = [&] { stage(DecryptStage::DestroyingSource); };
    ending.onWipingFreeSpace = [&] { stage(DecryptStage::WipingFreeSpace); };
    // The end fields are written into result itself, which EndRun takes as its RunEnd.
    EndRun(api, hooks.progress, ending, result);
    return result;
}

}  // namespace vorn::operations
