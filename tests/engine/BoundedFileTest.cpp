// Reading whole files with a size cap: special files refused before they are opened, files over the
// cap refused before a byte is read, and what each game reader caps. Also the log's printable lines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/render/FontRegistry.h"
#include "engine/resources/PictureLimits.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture.h"
#include "tests/engine/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class BoundedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int count = 0;
        dir = fs::temp_directory_path() / ("mosivo-bounded-" + std::to_string(getpid()) + "-" + std::to_string(++count));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path put(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    fs::path dir;
};

TEST_F(BoundedFileTest, ReadsARegularFileWithinItsCapAndRefusesEverythingElseUnopened) {
    auto small = BoundedFile::ReadText(put("small.txt", "twelve bytes"), 12);
    ASSERT_TRUE(small);
    EXPECT_EQ(*small.bytes, "twelve bytes");
    fs::create_symlink(dir / "small.txt", dir / "link to small");
    EXPECT_EQ(*BoundedFile::ReadText(dir / "link to small", 12).bytes, "twelve bytes") << "a link to a file is that file";
    auto empty = BoundedFile::ReadBytes(put("empty", ""), 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.bytes->empty());

    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);  // opening it for reading would wait for a writer
    fs::create_symlink(dir / "pipe", dir / "link to pipe");
    fs::create_symlink("/dev/zero", dir / "zero");  // reading it would never end
    fs::create_symlink(dir / "loop", dir / "loop");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_directories(dir / "folder");
    // A sparse file of 10 GB costs no disk; read, it would take all memory.
    {
        std::ofstream big(dir / "big", std::ios::binary);
    }
    fs::resize_file(dir / "big", 10ull << 30);
    struct Case {
        fs::path file;
        std::size_t cap;
        const char* fault;
    };
    const Case cases[] = {
        {dir / "small.txt", 11, "holds 12 bytes, more than the 11 read of it"},
        {dir / "big", 1 << 20, "holds 10737418240 bytes"},
        {dir / "pipe", 100, "named pipe"},
        {dir / "link to pipe", 100, "named pipe"},
        {"/dev/zero", 100, "device"},
        {dir / "zero", 100, "device"},
        {dir / "loop", 100, "round in a circle"},
        {dir / "dangling", 100, "leads nowhere"},
        {dir / "folder", 100, "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        auto read = BoundedFile::ReadBytes(c.file, c.cap);
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.missing);
        EXPECT_NE(read.fault.find(c.fault), std::string::npos) << read.fault;
        EXPECT_EQ(BoundedFile::Refusal(c.file, c.cap), read.fault) << "told before opening";
    }
    auto none = BoundedFile::ReadText(dir / "no such file", 100);
    EXPECT_FALSE(none);
    EXPECT_TRUE(none.missing);
    EXPECT_TRUE(none.fault.empty());
}

// Every reader of the game goes through the capped read: a special file or an oversized one in
// its place gives no value and one line naming the file, and never a hang or an exhausted memory.
TEST_F(BoundedFileTest, TheGamesReadersRefuseSpecialAndOversizedFilesWithOneLine) {
    {
        std::ofstream big(dir / "big", std::ios::binary);
    }
    fs::resize_file(dir / "big", 10ull << 30);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const fs::path& bad : {dir / "big", dir / "pipe", fs::path("/dev/zero")}) {
        SCOPED_TRACE(bad.string());
        LogCapture log;
        EXPECT_EQ(AudioClip::LoadFromFile(bad), nullptr);
        EXPECT_EQ(Texture::LoadFromFile(bad), nullptr);
        {
            FontRegistry fonts;
            EXPECT_FALSE(fonts.Register("Broken", bad));
        }
        ASSERT_EQ(log.errors.size(), 3u);
        for (const std::string& line : log.errors) EXPECT_NE(line.find(bad.string()), std::string::npos) << line;
    }
    // The content's texts: LoadText names a regular file it cannot take; a special file in a text's
    // place is no text (and ReadText says why, for the readers that tell it).
    const fs::path previous = Resources::Root();
    Resources::SetRoot(dir);
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("big").has_value());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("holds 10737418240 bytes"), std::string::npos) << log.errors[0];
    Resources::TextFile pipe = Resources::ReadText("pipe", 100);
    EXPECT_FALSE(pipe.text);
    EXPECT_EQ(pipe.file, dir / "pipe");
    EXPECT_NE(pipe.fault.find("named pipe"), std::string::npos) << pipe.fault;
    put("fits.json", "{}");
    EXPECT_EQ(Resources::ReadText("fits", 2).text, "{}");
    EXPECT_FALSE(Resources::ReadText("fits", 1).text);
    Resources::SetRoot(previous);
}

TEST(LogTest, LinesCarryPrintableTextOnlyAndOneCallIsOneLine) {
    struct Case {
        std::string raw;
        std::string written;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"two\nlines", "two\\nlines"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
        {"tab\tand\rreturn\x7f", "tab\\tand\\rreturn\\x7f"},
        {"Caf\xc3\xa9 \xe6\x97\xa5", "Caf\xc3\xa9 \xe6\x97\xa5"},  // printable UTF-8 stays
        {"bad \xff\xc3 bytes", "bad \\xff\\xc3 bytes"},
        {"c1 \xc2\x85 and \xe2\x80\xa8 separators", "c1 \\u0085 and \\u2028 separators"},
    };
    for (const Case& c : cases) EXPECT_EQ(Log::Printable(c.raw), c.written);

    // A name of 70,000 newlines is one line in every sink.
    const fs::path file = fs::temp_directory_path() / ("mosivo-log-" + std::to_string(getpid()) + ".txt");
    fs::remove(file);
    {
        LogCapture capture;
        Log::OpenFile(file);
        Log::Error("collection '" + std::string(70000, '\n') + "' is odd");
        Log::OpenFile({});
        ASSERT_EQ(capture.errors.size(), 1u);
        EXPECT_EQ(capture.errors[0].find('\n'), std::string::npos);
    }
    std::ifstream in(file);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) ++lines;
    EXPECT_EQ(lines, 1);
    fs::remove(file);
}

}  // namespace
