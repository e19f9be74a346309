// Every input a fuzzer ever found a fault with, kept under tests/fixtures/fuzz/<target>/, goes
// through the same entry as the fuzz target; so do the hostile and friendly pictures of
// tests/fixtures/pictures. A fault shows as a crash or, in the sanitizer build, as a report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzEntries.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = MOSIVO_FIXTURES;

std::vector<uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int feed(const std::string& target, const fs::path& folder) {
    fuzzing::Entry entry = fuzzing::EntryNamed(target);
    EXPECT_NE(entry, nullptr) << target;
    if (!entry || !fs::is_directory(folder)) return 0;
    int fed = 0;
    for (const auto& file : fs::directory_iterator(folder)) {
        if (!file.is_regular_file() || file.path().extension() == ".py" || file.path().extension() == ".sh") continue;
        SCOPED_TRACE(file.path().string());
        const std::vector<uint8_t> bytes = bytesOf(file.path());
        entry(bytes.data(), bytes.size());
        ++fed;
    }
    return fed;
}

}  // namespace

TEST(FuzzRegressionTest, EveryKeptInputPassesItsReaderUnharmed) {
    int fed = 0;
    for (const char* target : {"level-file", "collection-header", "settings-document", "picture", "store-values"})
        fed += feed(target, kFixtures / "fuzz" / target);
    fed += feed("picture", kFixtures / "pictures");
    EXPECT_GT(fed, 20) << "the fixture folders are read";
}
