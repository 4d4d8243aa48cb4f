// Encryption core: validate, pack and encrypt in one stream, re-read, then the options.
#include "operations/encryption/Encryption.h"

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

#include "crypto/Secret.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/hash/Sha1.h"
#include "crypto/random/SystemRandom.h"
#include "operations/container/BytePipe.h"
#include "operations/container/Container.h"
#include "service/AtomicFile.h"
#include "service/SecureDelete.h"
#include "service/UuCodec.h"
#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace fs = std::filesystem;

namespace {

// Returns true when `path` is `folder` itself or lies under it. Both are made canonical first, so
// ".." and links in the existing part count, and then the folder's components are matched as a
// prefix of the path's. For example, /a/b/c under /a/b is true, while /a/bc under /a/b is false
// because "bc" differs from "b" as a whole component.
bool IsSameOrInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    const fs::path f = fs::weakly_canonical(folder, ec);
    // The path iterator advances alongside the folder's. It is checked against p.end() before each
    // dereference, so a path shorter than the folder fails instead of running past its end.
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) {
            continue;  // a trailing separator
        }
        if (pi == p.end() || *pi != *fi) {
            return false;
        }
    }
    // Every folder component matched, so the path equals the folder or continues below it.
    return true;
}

// Compares what a stream receives with a file, for checking decoded armour without a copy.
class CompareBuf : public std::streambuf {
  public:
    // The file is opened at construction and read in step with whatever the stream writes. A file
    // that cannot be opened fails the first comparison, because gcount() falls short.
    explicit CompareBuf(const fs::path& file) : in_(file, std::ios::binary) {}
    // Equal bytes alone are not enough. The file must also be exhausted, so a file with extra
    // trailing bytes does not count as the same.
    bool Same() { return equal_ && in_.peek() == std::char_traits<char>::eof(); }

  protected:
    // The written bytes are compared in slices of up to 8192 against the same count read from the
    // file. After the first mismatch, nothing more is read.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::streamsize taken = n;
        while (n > 0 && equal_) {
            char piece[8192];
            const std::streamsize want = std::min<std::streamsize>(n, sizeof piece);
            in_.read(piece, want);
            // A short read, where the file ended before the stream did, counts as a mismatch just
            // like differing bytes.
            equal_ =
                in_.gcount() == want && std::memcmp(piece, s, static_cast<std::size_t>(want)) == 0;
            s += want;
            n -= want;
        }
        // All n bytes are reported as taken even after a mismatch, so the stream never sets
        // badbit. The result is read only through Same().
        return taken;
    }
    // Single characters the stream cannot put into a buffer arrive here and go through the same
    // comparison. Returning not_eof keeps the stream in a good state.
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

// What the archive holds of each file and link, by device and inode, as it was packed.
struct PackedFile {
    // The size as packed. It is compared only for files, since a link's size is not checked.
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    // Set for symbolic links. A file that became a link, or a link that became a file, no longer
    // matches.
    bool link = false;
};
using PackedFiles = std::map<std::pair<std::uint64_t, std::uint64_t>, PackedFile>;

// True when the entry on disk is still what was packed: a file written to since (a log that
// grew, a document saved again) is no longer in the container as it is now.
bool StillAsPacked(const PackedFiles& packed, const struct stat& st) {
    // Entries are keyed by (device, inode), so the check follows the packed object itself and not
    // the name it now has.
    const auto it =
        packed.find({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
    // Anything the packer never recorded is treated as changed: folders, skipped entries, and
    // files created after packing.
    if (it == packed.end() || it->second.link != S_ISLNK(st.st_mode)) {
        return false;
    }
    // The modification time must match to the nanosecond. Seconds alone would miss a rewrite
    // within the same second.
    return (it->second.link || it->second.size == static_cast<std::uint64_t>(st.st_size)) &&
           it->second.seconds == static_cast<std::int64_t>(st.st_mtim.tv_sec) &&
           it->second.nanoseconds == static_cast<std::int64_t>(st.st_mtim.tv_nsec);
}

// Destroys what the container holds of the source and nothing else: a file that changed or
// appeared since it was packed is kept and named, and so are the folders that hold it.
// Files of a folder are deleted, a single file is overwritten first.
void DestroySource(const fs::path& source, bool folder, const PackedFiles& packed,
                   EncryptResult& result) {
    // The same predicate serves both the tree removal and the single-file shred. The service
    // decides per entry whether it may destroy it.
    const service::DestroyCheck check = [&](const struct stat& st) {
        return StillAsPacked(packed, st);
    };
    auto keep = [&](const std::string& name, const std::string& why) {
        result.sourceKept.push_back(name + ": " + why);
    };
    constexpr const char* kChanged = "changed or added since it was packed";
    if (folder) {
        service::TreeRemoval how;
        how.check = check;
        // Each entry's report either adds a reason to sourceKept or adds nothing. An error takes
        // precedence over the "changed" reason.
        how.onEntry = [&](const std::string& name, service::ShredOutcome outcome,
                          const std::string& error) {
            if (!error.empty()) {
                keep(name, error);
            } else if (outcome == service::ShredOutcome::Kept) {
                keep(name, kChanged);
            }
        };
        // The folder counts as destroyed only if the tree removal reports the top folder itself
        // gone. Partial success leaves sourceDestroyed false.
        const service::TreeRemovalReport report = service::RemoveTree(source, how);
        result.sourceFilesDestroyed = report.destroyed;
        result.sourceDestroyed = report.folderRemoved;
    } else {
        try {
            // Every ShredOutcome is handled. Only Destroyed, Removed and Missing mark the source
            // as destroyed.
            switch (service::ShredFile(source, {}, check)) {
                case service::ShredOutcome::Destroyed:
                case service::ShredOutcome::Removed:
                    result.sourceFilesDestroyed = 1;
                    result.sourceDestroyed = true;
                    break;
                case service::ShredOutcome::Missing:
                    result.sourceDestroyed = true;  // gone already; nothing of it is left
                    break;
                case service::ShredOutcome::UnlinkedOnly:
                    keep(source.string(),
                         "has other hard links: only this name was removed, the content lives "
                         "on under the others");
                    break;
                case service::ShredOutcome::Kept:
                    keep(source.string(), kChanged);
                    break;
                case service::ShredOutcome::NotAFile:
                    keep(source.string(), "is a folder now");
                    break;
            }
        } catch (const std::exception& e) {
            keep(source.string(), e.what());
        }
    }
    // This gives a one-line summary for the caller. For example, 3 destroyed with 2 kept yields "3
    // file(s) destroyed, 2 kept".
    if (!result.sourceDestroyed) {
        result.sourceKeptBecause = result.sourceFilesDestroyed > 0
                                       ? std::to_string(result.sourceFilesDestroyed) +
                                             " file(s) destroyed, " +
                                             std::to_string(result.sourceKept.size()) + " kept"
                                       : "nothing of it was destroyed";
    }
}

// Packs the source on a second thread into the pipe; the calling thread encrypts, masks and
// writes. Returns the archive size.
std::uint64_t WriteContainer(const EncryptRequest& request, bool folder, const KeyStamp& stamp,
                             crypto::Rc6& cipher, service::AtomicFile& out,
                             const EncryptHooks& hooks, PackedFiles& packedFiles,
                             std::vector<std::string>& skipped) {
    // Check block first: the draws, then the first operation of the freshly keyed cipher.
    const std::uint32_t low = crypto::SystemRandom::Random(kCheckHalfDraw);
    const std::uint32_t high = crypto::SystemRandom::Random(kCheckHalfDraw);
    // The check block is enciphered before any other data, so the body's chaining starts from its
    // ciphertext. ContainerBody relies on this when it reads the chaining value after the check
    // block.
    auto check = CheckBlockPlain(low, high);
    cipher.Encrypt(check.data(), check.data(), check.size());
    crypto::SystemRandom::Randomize();
    // Only the low 8 bits of the draw are used as the mask byte.
    const auto mask = static_cast<std::uint8_t>(crypto::SystemRandom::Random(kMaskDraw) & 0xFF);

    // This total is the measured byte count of the source. Progress runs against it, not against
    // container bytes.
    const std::uint64_t total = platform::zip::MeasureSource(request.source).bytes;
    // Written by the packer thread and read on each write from this thread, hence atomic.
    std::atomic<std::uint64_t> packed{0};
    // Each masked piece goes to the target and then reports progress. A "stop" throws here, on the
    // encrypting thread, and reaches the catch that aborts the pipe.
    MaskWriteBuf masked(mask, [&](const void* data, std::size_t size) {
        out.Write(data, size);
        if (!service::Report(hooks.progress, packed.load(), total)) {
            throw OperationCancelled();
        }
    });
    std::ostream body(&masked);
    body.exceptions(std::ios::badbit);

    // The mask byte itself is written unmasked, ahead of everything that passes through `masked`.
    out.Write(&mask, 1);
    std::uint8_t header[kInnerHeaderSize];
    const std::uint32_t id = static_cast<std::uint32_t>(cipher.Id());
    // The cipher id is stored in 4 bytes, least significant first.
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::uint8_t>(id >> (8 * i));
    }
    std::memcpy(header + kCipherIdSize, check.data(), check.size());
    std::memcpy(header + kCipherIdSize + kCheckBlockSize, stamp.data(), stamp.size());
    // The inner header is the cipher id, then the enciphered check block, then the key stamp, and
    // it is masked but not enciphered.
    body.write(reinterpret_cast<const char*>(header), sizeof header);

    BytePipe pipe;
    // The packer thread writes the plain ZIP into the pipe. This thread reads from the pipe,
    // enciphers and writes, so packing and encrypting overlap.
    std::thread packer([&] {
        try {
            platform::zip::ZipWriteOptions options;
            options.level = request.deflateLevel;
            options.onEntry = [&](const platform::zip::ZipWriteEvent& event) {
                // Skipped entries are recorded by name for the result. Folders get no PackedFile,
                // so StillAsPacked never approves destroying one directly.
                if (event.skipped) {
                    skipped.push_back(event.name);
                } else if (event.kind != platform::zip::ZipEntryKind::Directory) {
                    // packedFiles and `skipped` are filled only on this thread. They are safe to
                    // read once packer.join() has returned.
                    packedFiles[{event.device, event.inode}] = {
                        event.size, event.modifiedSeconds, event.modifiedNanoseconds,
                        event.kind == platform::zip::ZipEntryKind::Symlink};
                }
                if (hooks.onEntry) {
                    hooks.onEntry(event);
                }
            };
            // Stores how much of the source has been packed, for the progress report on the other
            // thread.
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
            // Closing marks the end of the archive, so the encrypting loop sees end of stream and
            // stops.
            pipe.Close();
        } catch (const PipeAborted&) {
            // The reader aborted the pipe, because of a cancel or an error, so the packer just
            // closes without adding an error of its own.
            pipe.Close();
        } catch (...) {
            // Any packing error is handed to the pipe, which lets the reading side see it instead
            // of reading a truncated archive.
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
        // Aborting first unblocks a packer waiting on a full pipe. Without it, join would wait
        // forever.
        pipe.Abort();
        packer.join();
        throw;
    }
    // After a normal end the packer has already closed the pipe, so the join returns promptly.
    packer.join();
    // A final report brings the progress to 100%. Its "stop" answer is ignored, because the
    // container is complete.
    service::Report(hooks.progress, total, total);
    return archiveSize;
}

// Turns a read-back result into the reason the source is kept. An empty string means the check
// passed.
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

// A target must name a file: not a folder ("dir/", an existing folder) and not the
// extension alone (".enc" would be a hidden file nobody asked for).
bool NamesAFile(const fs::path& target) {
    // "dir/" has an empty filename, and "." or ".." name folders.
    const fs::path leaf = target.filename();
    if (leaf.empty() || leaf == "." || leaf == "..") {
        return false;
    }
    // The comparison ignores case, so ".ENC" is refused like ".enc".
    std::string lower = leaf.string();
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower == ".enc" || lower == ".asc") {
        return false;
    }
    // A path that does not exist yet passes, because is_directory reports false for it.
    std::error_code ec;
    return !fs::is_directory(target, ec);
}

}  // namespace

// These checks are cheap and touch only the request and the key file's type, in a fixed order. The
// first failure decides the outcome.
EncryptOutcome ValidateEncryptRequest(const EncryptRequest& request) {
    if (request.source.empty()) {
        return EncryptOutcome::NoSource;
    }
    if (request.keyFile.empty()) {
        return EncryptOutcome::NoKey;
    }
    if (!NamesAFile(request.target)) {
        return EncryptOutcome::NoTarget;
    }
    std::error_code ec;
    if (!fs::is_regular_file(request.keyFile, ec)) {
        return EncryptOutcome::KeyFileMissing;
    }
    return EncryptOutcome::Done;
}

// Runs in sequence: checks, key read, container write, read-back, armour, then the end steps. The
// end steps run even after a failure or cancel, with a reason to keep the source.
EncryptResult Encrypt(service::VornCryptoAPI& api, const EncryptRequest& request,
                      const EncryptHooks& hooks) {
    EncryptResult result;
    auto stage = [&](EncryptStage s) {
        if (hooks.onStage) {
            hooks.onStage(s);
        }
    };
    // The random source is stirred before anything is drawn.
    crypto::SystemRandom::Randomize();
    result.outcome = ValidateEncryptRequest(request);
    if (result.outcome != EncryptOutcome::Done) {
        return result;
    }
    std::error_code ec;
    result.startTime = TimeText();

    crypto::Secret password;
    std::optional<KeyStamp> stamp;
    // Kept until the source is dealt with: the claim on the target lives as long as they do.
    std::optional<service::AtomicFile> out;
    std::optional<service::AtomicFile> armoured;
    PackedFiles packed;
    bool folder = false;
    bool written = false;
    try {
        // fs::status follows links, so `folder` describes what a linked source points to.
        const auto status = fs::status(request.source, ec);
        if (!fs::exists(status)) {
            throw std::runtime_error("no such file or folder: " + request.source.string());
        }
        folder = fs::is_directory(status);
        if (!folder && !fs::is_regular_file(status)) {
            // A fifo would pack as nothing at all, and a device as its node, not its content.
            throw std::runtime_error("not a file or folder (a fifo, device or socket): " +
                                     request.source.string());
        }
        // The caller may state which kind it chose. A mismatch means the path changed kind since
        // it was chosen.
        if (request.sourceIsFolder && *request.sourceIsFolder != folder) {
            throw std::runtime_error((folder ? "a folder was given where a file was chosen: "
                                             : "a file was given where a folder was chosen: ") +
                                     request.source.string());
        }
        // This stops the container from being packed into itself, whether the target lies inside a
        // source folder or is the source file. It also covers a source file lying at or under the
        // target path.
        if (IsSameOrInside(request.target, request.source) ||
            (!folder && IsSameOrInside(request.source, request.target))) {
            throw std::runtime_error("the container cannot be written into what it encrypts: " +
                                     request.target.string());
        }
        // The armoured name is checked as well, since writing the armour would overwrite the key
        // file just the same.
        if (service::IsSameFile(request.target, request.keyFile) ||
            (request.armour &&
             service::IsSameFile(service::ArmourPath(request.target), request.keyFile))) {
            throw std::runtime_error("the container would replace the key file " +
                                     request.keyFile.string());
        }
        if (request.deleteSource) {
            // Destroying follows no link, so the link would go and what it packed would stay.
            if (fs::is_symlink(fs::symlink_status(request.source, ec))) {
                throw std::runtime_error(request.source.string() + " is a symbolic link to " +
                                         fs::read_symlink(request.source, ec).string() +
                                         "; to destroy what it packs, name that " +
                                         (folder ? "folder" : "file") + " itself");
            }
            // A key file inside a source folder would be destroyed with the folder, leaving the
            // container unopenable.
            if (service::IsSameFile(request.source, request.keyFile) ||
                (folder && IsSameOrInside(request.keyFile, request.source))) {
                throw std::runtime_error("destroying the source would destroy the key file " +
                                         request.keyFile.string() +
                                         ", the only key that opens the container");
            }
        }
        // This checks only the armour name, because the target's own policy is applied when `out`
        // is opened.
        if (request.armour && request.existingArmour == service::ExistingTarget::Refuse &&
            service::TargetTaken(service::ArmourPath(request.target))) {
            // Known now, not only once the container is written.
            throw std::runtime_error("a file of that name exists already: " +
                                     service::ArmourPath(request.target).string());
        }
        stamp = ReadKeyStamp(request.keyFile);
        if (!stamp) {
            throw std::runtime_error("the key file is shorter than 101 bytes: " +
                                     request.keyFile.string());
        }
        // `password` is filled only on a match, and only then is anything written.
        const service::KeyPasswordCheck key = api.ReadKeyPassword(request.keyFile, password);
        if (key == service::KeyPasswordCheck::NoKey) {
            result.outcome = EncryptOutcome::KeyFileMissing;
        } else if (key != service::KeyPasswordCheck::Match) {
            // The service has shown why; nothing is written.
            result.outcome = EncryptOutcome::DamagedKey;
        } else {
            stage(EncryptStage::Packing);
            // The cipher is keyed from the key file's passphrase through SHA-1.
            crypto::Rc6 cipher;
            cipher.InitFromPassphrase<crypto::Sha1>(password.View());
            // The target is created with mode 0666, following the caller's policy for an existing
            // file, and is replaced only on Commit.
            out.emplace(request.target, 0666, request.existing);
            result.archiveSize = WriteContainer(request, folder, *stamp, cipher, *out, hooks,
                                                packed, result.notPacked);
            // The key schedule is wiped before the commit, so it is gone even if the commit
            // throws.
            cipher.Wipe();
            out->Commit();
            written = true;
            // Integer division gives whole kilobytes of the archive size. For example, 5000 bytes
            // gives "4.kb ".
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
    // The code is made whatever the outcome, including failure and cancel.
    result.transactionCode = service::VornCryptoAPI::Hash(DateTimeText(), "sha1");

    RunEndSteps ending;
    ending.deleteSource = request.deleteSource;
    // `packed` was filled during WriteContainer, so destruction sees exactly what went into the
    // archive.
    ending.destroySource = [&](RunEnd&) { DestroySource(request.source, folder, packed, result); };
    ending.wipeFreeSpace = request.wipeFreeSpace;
    ending.onDestroyingSource = [&] { stage(EncryptStage::DestroyingSource); };
    ending.onWipingFreeSpace = [&] { stage(EncryptStage::WipingFreeSpace); };
    if (written) {
        // The source goes only once what replaces it has been read back as the decryption
        // would read it; the armoured copy, when it is all that remains, is checked as well.
        std::string keptBecause;
        // The read-back needs the password, which is why it is cleared only afterwards.
        if (request.deleteSource) {
            stage(EncryptStage::Verifying);
            std::string detail;
            try {
                keptBecause = CheckText(
                    CheckContainer(request.target, *stamp, password.View(), &detail), detail);
            } catch (const std::exception& e) {
                keptBecause = std::string("the new container cannot be read back: ") + e.what();
            }
        }
        // The password is cleared after its last use, the verification above.
        password.Clear();
        if (request.armour) {
            stage(EncryptStage::Armouring);
            try {
                const fs::path asc = service::ArmourPath(request.target);
                // The armour follows its own policy for an existing file, separate from the
                // container's.
                armoured.emplace(asc, 0666, request.existingArmour);
                service::UUEncodeTo(request.target, *armoured);
                bool armourOk = true;
                // Decoding is compared with the container only when the source is to go and the
                // container itself passed. Otherwise the armour's fate does not decide the
                // source's.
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
                // A doubtful armour keeps the checked container beside it, and a container
                // another program put under the name meanwhile is not ours to destroy.
                if (armourOk && out->IsStillTarget()) {
                    // With the plain container shredded, the armour is the output, so the check
                    // below looks at the armour's name.
                    api.Shred(request.target);
                    result.output = asc;
                }
            } catch (const std::exception& e) {
                // The container was written, but a failed armour fails the run and keeps the
                // source.
                result.outcome = EncryptOutcome::Failed;
                result.detail = std::string("cannot armour the container: ") + e.what();
                keptBecause = "armouring failed";
            }
        }
        if (request.deleteSource && keptBecause.empty()) {
            // Whatever came to stand under the name since was made by someone else and holds
            // some other source.
            const bool stillOurs =
                result.output == request.target ? out->IsStillTarget() : armoured->IsStillTarget();
            if (!stillOurs) {
                keptBecause =
                    "another program replaced " + result.output.string() + " after it was written";
            }
        }
        // An empty reason means every check passed. Any text becomes the reason handed to the end
        // steps.
        ending.keepSourceBecause = keptBecause;
    } else {
        ending.keepSourceBecause = "the container was not written";
    }
    // The end steps run on every path, written or not, with `result` updated in place.
    EndRun(api, hooks.progress, ending, result);
    return result;
}

}  // namespace vorn::operations
