// Encryption core: validate, pack and encrypt in one stream, re-read, then the options.
#include "operations/encryption/Encryption.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "crypto/Rc6.h"
#include "crypto/Sha1.h"
#include "crypto/SystemRandom.h"
#include "crypto/Wipe.h"
#include "operations/encryption/BytePipe.h"
#include "operations/encryption/Container.h"
#include "service/AtomicFile.h"
#include "service/UuCodec.h"
#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace fs = std::filesystem;

namespace {

// A password copy that is overwritten however the scope is left.
struct SecretText {
    std::string text;
    ~SecretText() { crypto::SecureClear(text); }
};

bool IsSameOrInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    const fs::path f = fs::weakly_canonical(folder, ec);
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) {
            continue;  // a trailing separator
        }
        if (pi == p.end() || *pi != *fi) {
            return false;
        }
    }
    return true;
}

// Compares what a stream receives with a file, for checking decoded armour without a copy.
class CompareBuf : public std::streambuf {
  public:
    explicit CompareBuf(const fs::path& file) : in_(file, std::ios::binary) {}
    bool Same() { return equal_ && in_.peek() == std::char_traits<char>::eof(); }

  protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::streamsize taken = n;
        while (n > 0 && equal_) {
            char piece[8192];
            const std::streamsize want = std::min<std::streamsize>(n, sizeof piece);
            in_.read(piece, want);
            equal_ =
                in_.gcount() == want && std::memcmp(piece, s, static_cast<std::size_t>(want)) == 0;
            s += want;
            n -= want;
        }
        return taken;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }

  private:
    std::ifstream in_;
    bool equal_ = true;
};

// Packs the source on a second thread into the pipe; the calling thread encrypts, masks and
// writes. Returns the archive size.
std::uint64_t WriteContainer(const EncryptRequest& request, bool folder, const KeyStamp& stamp,
                             crypto::Rc6& cipher, service::AtomicFile& out,
                             const EncryptHooks& hooks) {
    // Check block first: the draws, then the first operation of the freshly keyed cipher.
    const std::uint32_t low = crypto::SystemRandom::Random(kCheckHalfDraw);
    const std::uint32_t high = crypto::SystemRandom::Random(kCheckHalfDraw);
    auto check = CheckBlockPlain(low, high);
    cipher.Encrypt(check.data(), check.data(), check.size());
    crypto::SystemRandom::Randomize();
    const auto mask = static_cast<std::uint8_t>(crypto::SystemRandom::Random(kMaskDraw) & 0xFF);

    const std::uint64_t total = platform::zip::MeasureSource(request.source).bytes;
    std::atomic<std::uint64_t> packed{0};
    MaskWriteBuf masked(mask, [&](const void* data, std::size_t size) {
        out.Write(data, size);
        if (!service::Report(hooks.progress, packed.load(), total)) {
            throw OperationCancelled();
        }
    });
    std::ostream body(&masked);
    body.exceptions(std::ios::badbit);

    out.Write(&mask, 1);
    std::uint8_t header[kInnerHeaderSize];
    const std::uint32_t id = static_cast<std::uint32_t>(cipher.Id());
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::uint8_t>(id >> (8 * i));
    }
    std::memcpy(header + kCipherIdSize, check.data(), check.size());
    std::memcpy(header + kCipherIdSize + kCheckBlockSize, stamp.data(), stamp.size());
    body.write(reinterpret_cast<const char*>(header), sizeof header);

    BytePipe pipe;
    std::thread packer([&] {
        try {
            platform::zip::ZipWriteOptions options;
            options.level = request.deflateLevel;
            options.onEntry = hooks.onEntry;
            options.onProgress = [&](std::uint64_t done) { packed = done; };
            platform::zip::ZipWriter writer(
                [&](const std::uint8_t* data, std::size_t size) { pipe.Write(data, size); },
                options);
            if (folder) {
                writer.AddFolderContent(request.source);
            } else {
                writer.AddPath(request.source);
            }
            writer.Finish();
            pipe.Close();
        } catch (const PipeAborted&) {
            pipe.Close();
        } catch (...) {
            pipe.Fail(std::current_exception());
        }
    });
    std::uint64_t archiveSize = 0;
    try {
        PipeReadBuf plainBuf(pipe);
        std::istream plain(&plainBuf);
        plain.exceptions(std::ios::badbit);
        // The count only bounds the read: the archive's end ends the body.
        archiveSize = cipher.EncryptStreamTo(plain, body, UINT64_MAX);
    } catch (...) {
        pipe.Abort();
        packer.join();
        throw;
    }
    packer.join();
    service::Report(hooks.progress, total, total);
    return archiveSize;
}

std::string CheckText(ContainerCheck check, const std::string& detail) {
    switch (check) {
        case ContainerCheck::Ok:
            return {};
        case ContainerCheck::Empty:
            return "the new container reads back empty";
        case ContainerCheck::WrongKey:
            return "the new container's key stamp does not read back";
        case ContainerCheck::WrongPassword:
            return "the new container's check block does not read back";
        case ContainerCheck::DamagedBody:
            return "the new container does not read back whole: " + detail;
    }
    return {};
}

}  // namespace

EncryptOutcome ValidateEncryptRequest(const EncryptRequest& request) {
    if (request.source.empty()) {
        return EncryptOutcome::NoSource;
    }
    if (request.keyFile.empty()) {
        return EncryptOutcome::NoKey;
    }
    if (request.target.empty()) {
        return EncryptOutcome::NoTarget;
    }
    std::error_code ec;
    if (!fs::is_regular_file(request.keyFile, ec)) {
        return EncryptOutcome::KeyFileMissing;
    }
    return EncryptOutcome::Done;
}

EncryptResult Encrypt(service::VornCryptoAPI& api, const EncryptRequest& request,
                      const EncryptHooks& hooks) {
    EncryptResult result;
    auto stage = [&](EncryptStage s) {
        if (hooks.onStage) {
            hooks.onStage(s);
        }
    };
    crypto::SystemRandom::Randomize();
    result.outcome = ValidateEncryptRequest(request);
    if (result.outcome != EncryptOutcome::Done) {
        return result;
    }
    std::error_code ec;
    result.startTime = TimeText();

    SecretText password;
    std::optional<KeyStamp> stamp;
    bool folder = false;
    bool written = false;
    try {
        const auto status = fs::status(request.source, ec);
        if (!fs::exists(status)) {
            throw std::runtime_error("no such file or folder: " + request.source.string());
        }
        folder = fs::is_directory(status);
        if (request.sourceIsFolder && *request.sourceIsFolder != folder) {
            throw std::runtime_error((folder ? "a folder was given where a file was chosen: "
                                             : "a file was given where a folder was chosen: ") +
                                     request.source.string());
        }
        if (IsSameOrInside(request.target, request.source) ||
            (!folder && IsSameOrInside(request.source, request.target))) {
            throw std::runtime_error("the container cannot be written into what it encrypts: " +
                                     request.target.string());
        }
        stamp = ReadKeyStamp(request.keyFile);
        if (!stamp) {
            throw std::runtime_error("the key file is shorter than 101 bytes: " +
                                     request.keyFile.string());
        }
        api.UserPassword(request.keyFile, password.text);
        if (password.text.empty() || password.text == "false") {
            // The service has shown why; nothing is written.
            result.outcome = EncryptOutcome::DamagedKey;
        } else {
            stage(EncryptStage::Packing);
            crypto::Rc6 cipher;
            cipher.InitFromPassphrase<crypto::Sha1>(password.text);
            service::AtomicFile out(request.target);
            result.archiveSize = WriteContainer(request, folder, *stamp, cipher, out, hooks);
            cipher.Wipe();
            out.Commit();
            written = true;
            result.sizeLabel = std::to_string(result.archiveSize / 1024) + ".kb ";
            result.output = request.target;
            result.outcome = EncryptOutcome::Done;
        }
    } catch (const OperationCancelled&) {
        result.outcome = EncryptOutcome::Cancelled;
    } catch (const std::exception& e) {
        result.outcome = EncryptOutcome::Failed;
        result.detail = e.what();
    }
    result.transactionCode = service::VornCryptoAPI::Hash(DateTimeText(), "sha1");

    if (written) {
        // The source goes only once what replaces it has been read back as the decryption
        // would read it; the armoured copy, when it is all that remains, is checked as well.
        std::string keptBecause;
        if (request.deleteSource) {
            stage(EncryptStage::Verifying);
            std::string detail;
            try {
                keptBecause = CheckText(
                    CheckContainer(request.target, *stamp, password.text, &detail), detail);
            } catch (const std::exception& e) {
                keptBecause = std::string("the new container cannot be read back: ") + e.what();
            }
        }
        crypto::SecureClear(password.text);
        if (request.armour) {
            stage(EncryptStage::Armouring);
            try {
                const fs::path asc = service::UUEncode(request.target);
                bool armourOk = true;
                if (request.deleteSource && keptBecause.empty()) {
                    std::ifstream in(asc, std::ios::binary);
                    CompareBuf compare(request.target);
                    std::ostream sink(&compare);
                    service::UuDecodeStream(in, sink);
                    if (!compare.Same()) {
                        armourOk = false;
                        keptBecause = "the armoured container does not decode to the container";
                    }
                }
                // A doubtful armour keeps the checked container beside it.
                if (armourOk) {
                    api.Shred(request.target);
                    result.output = asc;
                }
            } catch (const std::exception& e) {
                result.outcome = EncryptOutcome::Failed;
                result.detail = std::string("cannot armour the container: ") + e.what();
                keptBecause = "armouring failed";
            }
        }
        if (request.deleteSource) {
            if (keptBecause.empty()) {
                stage(EncryptStage::DestroyingSource);
                try {
                    if (folder) {
                        api.DeleteDir(request.source);
                    }
                    api.Shred(request.source);
                    result.sourceDestroyed = !fs::exists(fs::symlink_status(request.source, ec));
                    if (!result.sourceDestroyed) {
                        result.sourceKeptBecause = "some of the source could not be removed";
                    }
                } catch (const std::exception& e) {
                    result.sourceKeptBecause =
                        std::string("destroying the source failed: ") + e.what();
                }
            } else {
                result.sourceKeptBecause = keptBecause;
            }
        }
    } else if (request.deleteSource) {
        result.sourceKeptBecause = "the container was not written";
    }

    if (request.wipeFreeSpace) {
        stage(EncryptStage::WipingFreeSpace);
        try {
            api.DiskCleanSystem(50, hooks.progress);
            result.freeSpaceWiped = true;
        } catch (const std::exception& e) {
            result.wipeError = e.what();
        }
    }
    result.finishTime = TimeText();
    return result;
}

}  // namespace vorn::operations
