// Fuzzes the signature file reader: masked header, check block, encrypted lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "operations/signing/SignatureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::operations;
    static const SignaturePassphrases passphrases;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const OpenedSignature opened = OpenSignature(passphrases, input);
    const auto oneLine = [](const std::string& s) { return s.find_first_of("\r\n") == s.npos; };
    if (opened.intact && oneLine(opened.lines.owner) && oneLine(opened.lines.digest) &&
        oneLine(opened.lines.fileName) && oneLine(opened.lines.signedAt)) {
        // Lines without line breaks, sealed again, open to the same lines.
        const OpenedSignature again =
            OpenSignature(passphrases, SealSignature(passphrases, opened.lines));
        if (!again.intact || !(again.lines == opened.lines))
            __builtin_trap();
    }
    return 0;
}
