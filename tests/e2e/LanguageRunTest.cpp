// The game run in other languages: autoplay finds its buttons by what they do, so it wins its levels
// in every language the game ships (Russian and Vietnamese, once their catalogues are there) and in a
// made-up language longer than any; --lang names a language for one run and is refused when the game
// has no catalogue near it.
#include <gtest/gtest.h>

#include "tests/TestFiles.h"
#include "tests/e2e/GameProcess.h"
#include "tests/screens/PseudoLanguage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) { return ReadWholeFile(file); }

class LanguageRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-lang-e2e-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The packaged content with a made-up language "qps" beside its own catalogues.
    fs::path contentWithPseudoLanguage() {
        const fs::path content = dir / "content";
        fs::create_directories(content / "lang");
        for (const auto& entry : fs::directory_iterator(MOSIVO_CONTENT))
            if (entry.path().filename() != "lang") fs::create_directory_symlink(entry.path(), content / entry.path().filename());
        const auto english = nlohmann::json::parse(readAll(fs::path(MOSIVO_CONTENT) / "lang" / "en.json"));
        std::ofstream(content / "lang" / "qps.json") << pseudo::Catalogue(english).dump(1);
        for (const auto& entry : fs::directory_iterator(fs::path(MOSIVO_CONTENT) / "lang"))
            fs::copy_file(entry.path(), content / "lang" / entry.path().filename());
        return content;
    }

    // Autoplay wins three levels in `language`, and the run says it spoke it.
    void winsThreeLevelsIn(const std::string& language, const std::string& extra = "") {
        SCOPED_TRACE(language);
        const fs::path data = dir / ("data-" + language);
        fs::create_directories(data);
        ProgramRun r = RunGame("--headless --autoplay --levels 3 --seconds 400 --seed 8 --lang " + language + " --data-dir '" +
                               data.string() + "' " + extra);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 3) << r.output;
        EXPECT_EQ(r.output.rfind("{\"map\":0,\"level\":0,\"mode\":\"campaign\",", 0), 0u) << r.output;
        EXPECT_NE(readAll(data / "log.txt").find("Language " + language + " "), std::string::npos);
    }

    fs::path dir;
};

TEST_F(LanguageRunTest, AutoplayWinsThreeLevelsInRussianVietnameseAndALongerMadeUpLanguage) {
    winsThreeLevelsIn("qps", "--content '" + contentWithPseudoLanguage().string() + "'");
    for (const char* language : {"ru", "vi"}) {
        ASSERT_TRUE(fs::exists(fs::path(MOSIVO_CONTENT) / "lang" / (std::string(language) + ".json"))) << language;
        winsThreeLevelsIn(language);
    }
}

TEST_F(LanguageRunTest, LangIsRefusedWhenNoCatalogueIsNearOrTheCodeIsNoCode) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--lang zz", "no catalogue near \"zz\" (it has en"},
        {"--lang 'de;rm -rf'", "--lang wants a language code"},
        {"--lang ../en", "--lang wants a language code"},
    };
    const fs::path errors = dir / "errors.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun r = RunGame(std::string("--headless --seconds 5 ") + c.args + " --data-dir '" + dir.string() + "'",
                               errors.string());
        EXPECT_EQ(r.exitCode, 2);
        const std::string text = readAll(errors);
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

TEST_F(LanguageRunTest, AStartSpeaksTheSystemsFirstLanguageWithACatalogue) {
    const fs::path content = contentWithPseudoLanguage();
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        const char* v = getenv(name);
        saved.push_back({name, v ? v : "", v != nullptr});
    }
    // The desktop's locale settings, as SDL reads them: a language without a catalogue comes first.
    setenv("LANG", "ja_JP.UTF-8", 1);
    setenv("LANGUAGE", "ja_JP:qps", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    ProgramRun r = RunGame("--headless --seconds 1 --content '" + content.string() + "' --data-dir '" + dir.string() + "'");
    for (const Saved& v : saved) {
        if (v.set) setenv(v.name, v.value.c_str(), 1);
        else unsetenv(v.name);
    }
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(readAll(dir / "log.txt").find("Language qps "), std::string::npos) << readAll(dir / "log.txt");
}

TEST_F(LanguageRunTest, LangHoldsForOneRunAndIsNotStored) {
    const fs::path content = contentWithPseudoLanguage();
    ProgramRun r = RunGame("--headless --seconds 1 --lang qps --content '" + content.string() + "' --data-dir '" +
                           dir.string() + "'");
    EXPECT_EQ(r.exitCode, 0);
    ProgramRun dump = RunGame("prefs dump --data-dir '" + dir.string() + "'");
    EXPECT_EQ(dump.output.find("\"language\""), std::string::npos) << dump.output;
}

}  // namespace
