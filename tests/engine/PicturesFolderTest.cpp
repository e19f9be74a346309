// The player's pictures folder: found as the desktop names it (environment, user-dirs.dirs, else
// ~/Pictures, with hostile or odd lines ignored), and listed as pictures only, newest first, a page
// at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/platform/PicturesFolder.h"

namespace fs = std::filesystem;
using engine::PicturesFolder;

// The three sources are passed in as plain strings, so no real home folder or user-dirs.dirs is
// needed. Each refused value falls through to the next source: a relative environment value with
// an empty file ends at /home/ana/Pictures.
TEST(PicturesFolderTest, FoundAsTheDesktopNamesIt) {
    const fs::path home = "/home/ana";
    struct Case {
        const char* why;
        std::string environment, userDirs;
        fs::path expected;
    } cases[] = {
        {"the environment first", "/data/photos", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/data/photos"},
        {"a relative environment value is not a folder", "photos", "", "/home/ana/Pictures"},
        {"the file under the home", "", "# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/ana/Bilder"},
        {"an absolute path in the file", "", "XDG_PICTURES_DIR=\"/mnt/pics\"\n", "/mnt/pics"},
        {"the last line wins", "", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/ana/B"},
        {"the home itself means none", "", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/ana/Pictures"},
        {"a relative path is ignored", "", "XDG_PICTURES_DIR=\"pics\"\n", "/home/ana/Pictures"},
        {"a value without quotes is ignored", "", "XDG_PICTURES_DIR=$HOME/B\n", "/home/ana/Pictures"},
        {"a longer name is another key", "", "XDG_PICTURES_DIRS=\"$HOME/B\"\n", "/home/ana/Pictures"},
        {"$HOMEX is not the home", "", "XDG_PICTURES_DIR=\"$HOMEX/B\"\n", "/home/ana/Pictures"},
        {"a commented line is ignored", "", "# XDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/ana/Pictures"},
        {"nothing said", "", "", "/home/ana/Pictures"},
    };
    for (const Case& c : cases) EXPECT_EQ(PicturesFolder::Resolve(c.environment, home, c.userDirs), c.expected) << c.why;
    // Without a home there is nothing to put Pictures under, so the answer is an empty path and
    // not a relative one.
    EXPECT_TRUE(PicturesFolder::Resolve("", "", "").empty()) << "no home, no folder";
}

class PicturesFolderListTest : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart. Removing the folder first clears what an earlier
    // process with the same id may have left.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-pictures-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void file(const std::string& name, int ageSeconds) {
        std::ofstream(dir / name) << "x";
        // The temporary stream above is closed by the end of its statement, so no later write can
        // replace this time. Setting it back by ageSeconds gives an order without sleeping; a
        // larger age is an older file.
        fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
    fs::path dir;
};

TEST_F(PicturesFolderListTest, PicturesOnlyNewestFirstAPageAtATime) {
    file("old.jpg", 300);
    file("new.PNG", 10);
    file("mid.jpeg", 100);
    file("same-b.png", 200);
    // Each call reads the clock anew, so this file is as old as same-b.png or a hair newer. It is
    // expected before it either way.
    file("same-a.png", 200);
    file("notes.txt", 5);
    // This and movie.mp4 are the newest files, so either would head the list if it were let in.
    file(".hidden.jpg", 1);
    file("movie.mp4", 1);
    // A folder with a picture's name must be told apart by its kind, since its extension passes.
    fs::create_directories(dir / "folder.jpg");

    std::vector<std::string> names;
    for (const auto& p : PicturesFolder::List(dir)) names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"new.PNG", "mid.jpeg", "same-a.png", "same-b.png", "old.jpg"}));

    // Five pictures in pages of two: page 2 starts at index 2 * 2 = 4 and holds only the last one,
    // and page 3 starts past the end. A page size of 0 gives an empty page.
    const auto all = PicturesFolder::List(dir);
    EXPECT_EQ(PicturesFolder::Page(all, 0, 2).size(), 2u);
    ASSERT_EQ(PicturesFolder::Page(all, 2, 2).size(), 1u);
    EXPECT_EQ(PicturesFolder::Page(all, 2, 2).front().filename(), "old.jpg");
    EXPECT_TRUE(PicturesFolder::Page(all, 3, 2).empty());
    EXPECT_TRUE(PicturesFolder::Page(all, 0, 0).empty());
    EXPECT_TRUE(PicturesFolder::List(dir / "missing").empty());
}
