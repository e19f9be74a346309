// The parts of the browser build that are plain C++ and run on the desktop too: the store's journal
// file and the page address read as a command line.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/platform/PageAddress.h"
#include "engine/storage/PrefsJournal.h"

namespace {

namespace fs = std::filesystem;
using engine::PageAddress;
using engine::PrefsJournal;

// A folder of its own for one test, named by process id and test name so that tests running side
// by side do not meet in it. It can only be made inside a running test, as current_test_info() is
// null elsewhere.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("mosivo-journal-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() { fs::create_directories(path); }
    // Runs on an early return from a failed ASSERT too, and also removes the folders some tests
    // put where a file belongs.
    ~TempFolder() { fs::remove_all(path); }
};

// Binary mode keeps each byte as it is on disk. A file that cannot be opened reads as an empty
// string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes on return, so the bytes are on file before the
// caller's next step reads them.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(PrefsJournal, EveryValueComesBackExactly) {
    TempFolder dir;
    const fs::path file = dir.path / "prefs.journal";
    // The literal picks the stored type: 17 is an int, 0.1f a float. The last string takes its
    // length from sizeof, less one for the closing NUL, because a plain conversion would stop at
    // the NUL in its middle.
    PrefsJournal::Values values{
        {"star", 17},
        {"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()},
        {"tenth", 0.1f},
        {"negativeZero", -0.0f},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"inf", -std::numeric_limits<float>::infinity()},
        {"lastGemAds", std::string("739012345678")},
        {"", std::string("")},
        {"odd key \n with = and spaces", std::string("line\nbreak \xff\xfe not UTF-8 \0 and a NUL", sizeof "line\nbreak \xff\xfe not UTF-8 \0 and a NUL" - 1)},
    };
    std::string reason;
    ASSERT_TRUE(PrefsJournal::Write(file, values, reason)) << reason;
    // Write goes through a ".tmp" neighbour, which must be gone once it succeeds.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    // Starts at the wrong answer, so the check below shows that Read itself clears it.
    bool damaged = true;
    auto back = PrefsJournal::Read(file, damaged, reason);
    ASSERT_TRUE(back) << reason;
    EXPECT_FALSE(damaged);
    ASSERT_EQ(back->size(), values.size());
    for (const auto& [key, value] : values) {
        ASSERT_TRUE(back->count(key)) << key;
        const auto& got = back->at(key);
        // Compared before the values: std::get<float> below would throw on another type, and an
        // int that came back as a float must fail.
        ASSERT_EQ(got.index(), value.index()) << key;
        // Floats are compared by their bits, since NaN never equals itself and -0.0f == 0.0f would
        // hide a lost sign.
        if (const float* f = std::get_if<float>(&value))
            EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(std::get<float>(got))) << key;
        else
            EXPECT_EQ(got, value) << key;
    }
}

TEST(PrefsJournal, MissingFileIsAnEmptyStoreAndAWriteReplacesTheWholeFile) {
    TempFolder dir;
    const fs::path file = dir.path / "prefs.journal";
    bool damaged = true;
    std::string reason;
    // No file is the normal first start: the result holds an empty map, unlike damage, which gives
    // no result at all.
    auto none = PrefsJournal::Read(file, damaged, reason);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(damaged);

    ASSERT_TRUE(PrefsJournal::Write(file, {{"a", 1}, {"b", 2}}, reason)) << reason;
    // The second write does not name "a", so a write that merged with the old file would leave it
    // behind and fail the last check.
    ASSERT_TRUE(PrefsJournal::Write(file, {{"b", 3}}, reason)) << reason;
    auto back = PrefsJournal::Read(file, damaged, reason);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (PrefsJournal::Values{{"b", 3}}));
}

// Whatever is wrong with the file, it reads as damaged (so the store moves it aside), never as a
// shorter store: a journal cut short must not pass for one with fewer values.
TEST(PrefsJournal, AnythingButACompleteJournalIsDamaged) {
    TempFolder dir;
    const fs::path file = dir.path / "prefs.journal";
    std::string reason;
    ASSERT_TRUE(PrefsJournal::Write(file, {{"star", 5}, {"coin", 125}, {"name", std::string("x")}}, reason));
    const std::string good = readBytes(file);
    // Each handmade row has one defect and is otherwise well formed, so no other check can reject
    // it first: 61 is "a" in hex while 6g is no hex, and 99999999999 is above the int limit of
    // 2147483647. The header line takes 15 characters with its line break, so the search from 20
    // finds the end of the first value line. The "value line lost" row drops that line whole,
    // which only the count in the end line can reveal.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"not a journal", "SQLite format 3\0"},
        {"cut before the end line", good.substr(0, good.rfind("end"))},
        {"cut inside a value line", good.substr(0, good.find('\n', 20) - 2)},
        {"a value line lost", good.substr(0, good.find('\n') + 1) + good.substr(good.find('\n', good.find('\n') + 1) + 1)},
        {"end count wrong", good.substr(0, good.rfind("end")) + "end 7\n"},
        {"text after the end", good + "i 61 1\n"},
        {"bad hex", std::string("mosivo-prefs 1\ni 6g 1\nend 1\n")},
        {"bad number", std::string("mosivo-prefs 1\ni 61 12x\nend 1\n")},
        {"int out of range", std::string("mosivo-prefs 1\ni 61 99999999999\nend 1\n")},
        {"unknown type", std::string("mosivo-prefs 1\nq 61 1\nend 1\n")},
    };
    for (const auto& [name, bytes] : cases) {
        writeBytes(file, bytes);
        // Starts false, so Read has to set it for each row.
        bool damaged = false;
        auto values = PrefsJournal::Read(file, damaged, reason);
        EXPECT_FALSE(values) << name;
        EXPECT_TRUE(damaged) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    // Something that exists but is not a readable file must count as damage, not as the missing
    // file that gives an empty store.
    fs::remove(file);
    fs::create_directory(file);
    bool damaged = false;
    EXPECT_FALSE(PrefsJournal::Read(file, damaged, reason));
    EXPECT_TRUE(damaged) << "a folder in its place";
}

TEST(PrefsJournal, AFailedWriteLeavesTheOldJournal) {
    TempFolder dir;
    const fs::path file = dir.path / "prefs.journal";
    std::string reason;
    ASSERT_TRUE(PrefsJournal::Write(file, {{"star", 5}}, reason));
    // A folder under that name blocks the write even for a root user, whom file permissions would
    // not stop.
    fs::create_directory(file.string() + ".tmp");  // the temporary file cannot be made
    EXPECT_FALSE(PrefsJournal::Write(file, {{"star", 6}}, reason));
    EXPECT_FALSE(reason.empty());
    bool damaged = false;
    auto back = PrefsJournal::Read(file, damaged, reason);
    ASSERT_TRUE(back);
    // Still 5, not 6: the journal is not touched before the temporary file is complete.
    EXPECT_EQ(*back, (PrefsJournal::Values{{"star", 5}}));
}

// Two moves with the same time stamp must not collide: the second name gets "-1", and the original
// path is free after each move.
TEST(PrefsJournal, MoveAsideFindsAFreeName) {
    TempFolder dir;
    const fs::path file = dir.path / "prefs.journal";
    std::string reason;
    writeBytes(file, "one");
    auto first = PrefsJournal::MoveAside(file, "20261223-100000", reason);
    writeBytes(file, "two");
    auto second = PrefsJournal::MoveAside(file, "20261223-100000", reason);
    ASSERT_TRUE(first && second) << reason;
    EXPECT_EQ(first->filename(), "prefs.journal.corrupt-20261223-100000");
    EXPECT_EQ(second->filename(), "prefs.journal.corrupt-20261223-100000-1");
    // The contents show that the second move did not overwrite the first file.
    EXPECT_EQ(readBytes(*first), "one");
    EXPECT_EQ(readBytes(*second), "two");
    EXPECT_FALSE(fs::exists(file));
}

// Known names become "--name=value" words in the order they stand in the fragment, with or without
// the leading "#". Switches lose their value, so watch-ads=1 gives "--watch-ads", and autoplay=0
// counts as no test run. Values are decoded: "2026-12-23+10%3A00%3A00" becomes "2026-12-23
// 10:00:00". A prefs=dump gives its two words alone, whatever stands beside it, and cut escapes
// such as "%4" do no harm to the rest.
TEST(PageAddress, OnlyTheTestFormOfTheFragmentBecomesTheCommandLine) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"#autoplay=1&levels=3&seed=2&now=2026-12-23T10:00:00",
         {"--autoplay", "--levels=3", "--seed=2", "--now=2026-12-23T10:00:00"}},
        {"autoplay&now=2026-12-23+10%3A00%3A00", {"--autoplay", "--now=2026-12-23 10:00:00"}},
        {"#autoplay=true&seconds=8&watch-ads=1&mode=daily-puzzle",
         {"--autoplay", "--seconds=8", "--watch-ads", "--mode=daily-puzzle"}},
        {"#autoplay=1&lang=pt-BR&levels=3", {"--autoplay", "--lang=pt-BR", "--levels=3"}},
        {"#lang=ru", {}},  // a player's page is never set to a language by its address
        // What sharing and advertising add, and names outside the form, are skipped.
        {"#utm_source=share&autoplay=1&fbclid=IwAR0x&help&window=1x1&content=/&settings=/x&levels=2",
         {"--autoplay", "--levels=2"}},
        {"#prefs=dump", {"prefs", "dump"}},
        {"#prefs=dump&seed=3&autoplay=1", {"prefs", "dump"}},
        // Without a test run nothing in the fragment stops or slows the game.
        {"#seconds=3", {}},
        {"#levels=1&seed=4&now=2026-12-23T10:00:00", {}},
        {"#autoplay=0&seconds=3", {}},
        {"#prefs=other", {}},
        {"#utm_source=x&fbclid=y", {}},
        {"#&=x&&autoplay&a=%&b=%4", {"--autoplay"}},
        {"", {}},
        {"#", {}},
    };
    for (const auto& [fragment, words] : cases) EXPECT_EQ(PageAddress::ToArguments(fragment), words) << fragment;
}

TEST(PageAddress, DesktopCommandLineIsTheProgramsOwn) {
    // Strings rather than literals, because argv needs writable characters. The array has no
    // closing null pointer, so only the count of 3 bounds the reading.
    std::string a = "mosivo", b = "--seed", c = "4";
    char* argv[] = {a.data(), b.data(), c.data()};
    EXPECT_EQ(PageAddress::CommandLine(3, argv), (std::vector<std::string>{"mosivo", "--seed", "4"}));
}

}  // namespace
