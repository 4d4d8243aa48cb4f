// File names in any encoding: packed as their bytes, extracted by origin, never lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "platform/zip/Zip.h"

namespace vorn::platform::zip {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2.txt";  // "Привет.txt" in CP1251
const std::string kCp866 = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";   // the same in CP866
const std::string kUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";

struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "vorn-names-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void WriteFile(const fs::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every entry below `dir` by its name bytes: "d", "f:<content>" or "l:<target>".
std::map<std::string, std::string> Tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string rel = it->path().lexically_relative(dir).native();
        if (it->is_symlink()) {
            out[rel] = "l:" + fs::read_symlink(it->path()).native();
        } else if (it->is_directory()) {
            out[rel] = "d";
        } else {
            out[rel] = "f:" + ReadFile(it->path());
        }
    }
    return out;
}

Bytes Pack(const fs::path& source) {
    Bytes out;
    ZipWriter writer(
        [&](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); });
    writer.AddPath(source);
    writer.Finish();
    return out;
}

// Delivers `bytes` in uneven pieces, as a decrypting pipe does.
ZipSource FromBytes(const Bytes& bytes) {
    auto pos = std::make_shared<std::size_t>(0);
    return [&bytes, pos](std::uint8_t* buf, std::size_t cap) {
        const std::size_t n = std::min({cap, bytes.size() - *pos, std::size_t{7777}});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(*pos), n, buf);
        *pos += n;
        return n;
    };
}

unsigned Le16(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

// Each local header's name and whether it carries the "UTF-8 names" flag.
std::map<std::string, bool> LocalNames(const Bytes& zip) {
    std::map<std::string, bool> out;
    std::size_t at = 0;
    while (at + 30 <= zip.size() && zip[at] == 'P' && zip[at + 1] == 'K' && zip[at + 2] == 3 &&
           zip[at + 3] == 4) {
        const std::size_t nameSize = Le16(zip, at + 26);
        const std::size_t extraSize = Le16(zip, at + 28);
        const std::string name(zip.begin() + static_cast<std::ptrdiff_t>(at + 30),
                               zip.begin() + static_cast<std::ptrdiff_t>(at + 30 + nameSize));
        out[name] = (Le16(zip, at + 6) & 0x0800) != 0;
        // Find the next local header; data descriptors and data lie between.
        std::size_t next = at + 30 + nameSize + extraSize;
        while (next + 4 <= zip.size() && !(zip[next] == 'P' && zip[next + 1] == 'K' &&
                                           ((zip[next + 2] == 3 && zip[next + 3] == 4) ||
                                            (zip[next + 2] == 1 && zip[next + 3] == 2)))) {
            ++next;
        }
        at = next;
    }
    return out;
}

TEST(ZipNames, AnyNameIsPackedAsItsBytesAndComesBackTheSame) {
    TempDir tmp;
    const fs::path src = tmp.path / "src";
    fs::create_directories(src / "\xE4\xE8\xF0");  // a folder named in CP1251
    WriteFile(src / kCp1251, "cp1251");
    WriteFile(src / kCp866, "cp866");
    WriteFile(src / kUtf8, "utf-8");
    WriteFile(src / "\xFF", "ff");
    WriteFile(src / "plain.txt", "ascii");
    WriteFile(src / "\xE4\xE8\xF0" / "\xFE\x01\x1B[31m", "control bytes too");
    fs::create_symlink("\xE4\xE8\xF0/\xFE\x01\x1B[31m", src / "link\xC0");

    const Bytes zip = Pack(src);

    // Only valid UTF-8 beyond ASCII claims to be UTF-8; other bytes go out unflagged.
    const std::map<std::string, bool> names = LocalNames(zip);
    EXPECT_EQ(names.size(), 8u);
    for (const auto& [name, flagged] : names) {
        bool ascii = true;
        for (char c : name)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        EXPECT_EQ(flagged, !ascii && IsValidUtf8(name)) << name;
    }
    EXPECT_TRUE(names.at(kUtf8));
    EXPECT_FALSE(names.at(kCp1251));

    const fs::path out = tmp.path / "out";
    const ZipExtractReport report = ExtractZip(FromBytes(zip), out);
    EXPECT_TRUE(report.refused.empty());
    EXPECT_TRUE(report.renamed.empty());
    EXPECT_EQ(Tree(out), Tree(src));
}

TEST(ZipNames, NamesTooLongForTheFormatAreRefusedWholeArchiveStaysUsable) {
    Bytes out;
    ZipWriter writer(
        [&](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); });
    EXPECT_THROW(writer.AddData(std::string(70000, 'a'), "x", 1), ZipError);
    writer.AddData("\xFF\xFE", "raw", 3);
    writer.Finish();
    TempDir tmp;
    ExtractZip(FromBytes(out), tmp.path);
    EXPECT_EQ(ReadFile(tmp.path / "\xFF\xFE"), "raw");
}

}  // namespace
}  // namespace vorn::platform::zip
