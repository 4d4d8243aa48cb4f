// The engine's list of hash kinds.
#include "crypto/hash/HashKinds.h"

#include <algorithm>
#include <cctype>

#include "crypto/hash/Haval.h"
#include "crypto/hash/Md4.h"
#include "crypto/hash/Md5.h"
#include "crypto/hash/Ripemd128.h"
#include "crypto/hash/Ripemd160.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha256.h"
#include "crypto/hash/Sha384.h"
#include "crypto/hash/Sha512.h"
#include "crypto/hash/Tiger.h"

namespace vorn::crypto {

namespace {

// Each byte goes through unsigned char before std::tolower, since that function takes only
// unsigned char values; when one name is a prefix of the other, the shorter sorts first, so "SHA"
// would come before "sha1".
bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The size check must come first: the three-iterator std::equal reads a.size() characters of b, so
// without it a longer a would read past the end of b.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const std::vector<const HashKind*>& AllHashKinds() {
    // Built once, on the first call. Each entry points at the function-local static that
    // HashKindOf<H>() returns, so the stored pointers stay valid for the rest of the program.
    static const std::vector<const HashKind*> kinds = [] {
        std::vector<const HashKind*> v{&HashKindOf<Haval>(),     &HashKindOf<Md4>(),
                                       &HashKindOf<Md5>(),       &HashKindOf<Ripemd128>(),
                                       &HashKindOf<Ripemd160>(), &HashKindOf<Sha1>(),
                                       &HashKindOf<Sha256>(),    &HashKindOf<Sha384>(),
                                       &HashKindOf<Sha512>(),    &HashKindOf<Tiger>()};
        // std::sort is not stable, so two names that are equal without regard to case would end up
        // in no fixed order.
        std::sort(v.begin(), v.end(), [](const HashKind* a, const HashKind* b) {
            return LessIgnoringCase(a->algorithm, b->algorithm);
        });
        return v;
    }();
    return kinds;
}

// A linear scan of the sorted list; the first kind with a matching id wins, and an unknown id
// gives nullptr.
const HashKind* FindHashKind(int id) {
    for (const HashKind* k : AllHashKinds())
        if (k->id == id)
            return k;
    return nullptr;
}

// The whole name must match, so a prefix of a name finds nothing; with duplicate names, the first
// in sorted order is returned.
const HashKind* FindHashKind(std::string_view algorithm) {
    for (const HashKind* k : AllHashKinds())
        if (EqualIgnoringCase(k->algorithm, algorithm))
            return k;
    return nullptr;
}

}  // namespace vorn::crypto
