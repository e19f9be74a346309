// The game with a content site on a loopback server, as a player meets it: a site the studio
// publishes with mosivo-author after the game was built is installed in the background and its
// collection played through the screens; a changed level is replaced, and progress stays with its
// collection when the catalogue moves it or drops it; a tampered site or another key changes
// nothing; a kill at any moment of a download or an install leaves the old content or the new.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/TestFiles.h"
#include "engine/security/Crypto.h"
#include "engine/time/DateTime.h"
#include "services/FeedCatalogue.h"
#include "tests/e2e/GameProcess.h"
#include "tests/services/LoopbackServer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) { return ReadWholeFile(file); }

void writeAll(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string three(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// A packaged level of the game (pieces, picture), to build collections of real levels from.
fs::path packagedLevel(int level) { return fs::path(MOSIVO_CONTENT) / "Maps/Map 000" / ("Level " + three(level)); }

// Collection `map` of a content folder: a header with `id` and `name`, the packaged icon, and the
// packaged levels `levels` (in that order) with their pictures.
void writeCollection(const fs::path& content, int map, const std::string& id, const std::string& name,
                     const std::vector<int>& levels) {
    const fs::path folder = content / "Maps" / ("Map " + three(map));
    fs::remove_all(folder);
    std::string header = "{\"category\":\"" + name + "\",\"star_requirement\":0";
    if (!id.empty()) header += ",\"id\":\"" + id + "\"";
    writeAll(folder / "Map Content.txt", header + "}");
    fs::copy_file(fs::path(MOSIVO_CONTENT) / "Maps/Map 000/map icon.jpg", folder / "map icon.jpg");
    for (size_t i = 0; i < levels.size(); ++i) {
        const fs::path to = folder / ("Level " + three(static_cast<int>(i)));
        fs::create_directories(to);
        fs::copy_file(packagedLevel(levels[i]) / "level content.txt", to / "level content.txt");
        fs::copy_file(packagedLevel(levels[i]) / "picture.jpg", to / "picture.jpg");
    }
}

int runAuthor(const std::string& args) {
    const std::string command = std::string(MOSIVO_AUTHOR_BINARY) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// What the game installed: the record's catalogue and each collection's folder, or none.
struct Installed {
    FeedCatalogue catalogue;
    std::map<std::string, std::string> folders;
};
std::optional<Installed> readInstalled(const fs::path& data) {
    const fs::path file = data / "feed" / "installed.json";
    if (!fs::exists(file)) return std::nullopt;
    auto doc = nlohmann::json::parse(readAll(file), nullptr, false);
    if (!doc.is_object() || !doc["catalogue"].is_string()) return std::nullopt;
    auto catalogue = FeedCatalogue::Parse(doc["catalogue"].get<std::string>(), nullptr);
    if (!catalogue) return std::nullopt;
    Installed installed{*catalogue, {}};
    for (auto& [key, folder] : doc["folders"].items()) installed.folders[key] = folder.get<std::string>();
    return installed;
}

// Every collection the record names is whole in its folder: each file there with the catalogue's
// size and digest. What a kill may never leave is a record naming a folder that is partly there.
std::string wholeOrWhy(const fs::path& data) {
    auto installed = readInstalled(data);
    if (!installed) return fs::exists(data / "feed" / "installed.json") ? "installed.json is damaged" : "";
    for (const auto& c : installed->catalogue.collections) {
        const fs::path folder = data / "feed" / installed->folders[c.id];
        for (const auto& f : c.files) {
            fs::path place = folder;
            switch (f.role) {
                case FeedCatalogue::ERole::header: place /= "Map Content.txt"; break;
                case FeedCatalogue::ERole::icon: place /= "map icon." + f.type; break;
                case FeedCatalogue::ERole::level: place /= "Level " + three(f.level) + "/level content.txt"; break;
                case FeedCatalogue::ERole::picture: place /= "Level " + three(f.level) + "/picture." + f.type; break;
            }
            const std::string bytes = readAll(place);
            if (static_cast<std::int64_t>(bytes.size()) != f.size || engine::Crypto::Sha256Hex(bytes) != f.sha256)
                return c.id + ": " + place.string() + " is not the catalogue's file";
        }
    }
    return "";
}

class FeedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mosivo-feedrun-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        // The game's own content: one collection of one level, so that autoplay reaches what arrives.
        writeCollection(dir / "game", 0, "", "First Steps", {0});
        ASSERT_EQ(runAuthor("keygen " + quoted(dir / "studio")), 0);
        server.server.Get(R"(/site/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string name = req.matches[1];
            std::chrono::milliseconds delay{};
            {
                std::lock_guard<std::mutex> lock(mutex);
                delay = fileDelay;
            }
            if (name.rfind("files/", 0) == 0 && delay.count() > 0) std::this_thread::sleep_for(delay);
            const fs::path file = dir / "site" / name;
            if (name.find("..") != std::string::npos || !fs::is_regular_file(file)) {
                res.status = 404;
                return;
            }
            res.set_content(readAll(file), "application/octet-stream");
        });
        server.Start();
        writeSettings(readAll(dir / "studio.pub"));
    }
    void TearDown() override {
        server.Stop();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void writeSettings(std::string publicKey) {
        while (!publicKey.empty() && (publicKey.back() == '\n' || publicKey.back() == '\r')) publicKey.pop_back();
        writeAll(dir / "settings.json", "{\"ads\":{\"provider\":\"none\"},\"content_url\":\"" + server.Url("/site/") +
                                            "\",\"content_public_key\":\"" + publicKey + "\"}");
    }
    void publish() {
        ASSERT_EQ(runAuthor("publish " + quoted(dir / "source") + " " + quoted(dir / "site") + " --key " +
                            quoted(dir / "studio.key")),
                  0);
    }
    std::string gameArgs() const {
        return "--headless --seed 7 --now '2027-03-01 10:00:00' --settings " + quoted(dir / "settings.json") +
               " --content " + quoted(dir / "game") + " --data-dir " + quoted(dir / "data");
    }
    // A run that only starts the game: long enough for the background check to settle.
    void start() { EXPECT_EQ(RunGame(gameArgs() + " --seconds 3").exitCode, 0); }
    ProgramRun autoplay(int levels) {
        return RunGame(gameArgs() + " --autoplay --seconds 300 --levels " + std::to_string(levels));
    }
    std::string log() const { return readAll(dir / "data" / "log.txt"); }

    fs::path dir;
    std::mutex mutex;
    std::chrono::milliseconds fileDelay{0};
    LoopbackServer server;  // last: stopped first, before what its handler reads goes
};

}  // namespace

TEST_F(FeedRunTest, ACollectionPublishedAfterTheBuildArrivesDuringPlayIsPlayedAndStaysOffline) {
    writeCollection(dir / "source", 0, "fresh-pictures", "Fresh Pictures", {1, 2});
    publish();
    // The packaged level, then the collection that arrived in the background meanwhile.
    ProgramRun run = autoplay(3);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("{\"map\":1,\"level\":0,\"mode\":\"campaign\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("{\"map\":1,\"level\":1,\"mode\":\"campaign\""), std::string::npos) << run.output;
    EXPECT_EQ(wholeOrWhy(dir / "data"), "");
    const std::string dump = RunGame("prefs dump --data-dir " + quoted(dir / "data")).output;
    EXPECT_NE(dump.find("\"Map1CurrentLevel\":2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Map1Opened\":2020"), std::string::npos) << "the \"New\" mark went when it was opened";

    // With the site gone the next start reads it from the data folder, and keeps it.
    server.Stop();
    const auto logBefore = log().size();
    start();
    EXPECT_NE(log().substr(logBefore).find("catalogue: 2 collections"), std::string::npos) << log();
    EXPECT_EQ(wholeOrWhy(dir / "data"), "");
    ASSERT_TRUE(readInstalled(dir / "data"));
}

TEST_F(FeedRunTest, AChangedLevelIsReplacedAndProgressStaysWithItsCollectionWhenTheCatalogueMovesOrDropsIt) {
    writeCollection(dir / "source", 0, "alpha", "Alpha", {1});
    writeCollection(dir / "source", 1, "beta", "Beta", {2, 3});
    publish();
    start();
    ProgramRun played = autoplay(3);  // the packaged level, alpha's only one and beta's first
    EXPECT_NE(played.output.find("{\"map\":2,\"level\":0,"), std::string::npos) << played.output;
    EXPECT_NE(log().find("catalogue: 3 collections"), std::string::npos) << "read from the data folder at start";

    // The next release: beta first with its second level changed, a new collection after it, and
    // alpha (finished) dropped.
    fs::remove_all(dir / "source");
    writeCollection(dir / "source", 0, "beta", "Beta", {2, 4});
    writeCollection(dir / "source", 1, "gamma", "Gamma", {5});
    publish();
    start();
    auto installed = readInstalled(dir / "data");
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->catalogue.release, 2);
    EXPECT_EQ(wholeOrWhy(dir / "data"), "");
    const fs::path betaLevel = dir / "data" / "feed" / installed->folders["beta"] / "Level 001" / "level content.txt";
    EXPECT_EQ(readAll(betaLevel), readAll(packagedLevel(4) / "level content.txt")) << "the changed level is replaced";
    EXPECT_TRUE(installed->folders.count("alpha")) << "a started collection the catalogue drops stays";

    // Beta is now second on the map and goes on with its second level.
    ProgramRun next = autoplay(1);
    EXPECT_NE(next.output.find("{\"map\":1,\"level\":1,"), std::string::npos) << next.output;
    EXPECT_NE(log().find("catalogue: 4 collections"), std::string::npos) << log();
    const std::string dump = RunGame("prefs dump --data-dir " + quoted(dir / "data")).output;
    EXPECT_NE(dump.find("\"CollectionNumber.beta\":2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Map2CurrentLevel\":2"), std::string::npos) << "beta's progress under beta's number: " << dump;
    EXPECT_NE(dump.find("\"Map1CurrentLevel\":1"), std::string::npos) << "alpha's stays alpha's: " << dump;
}

TEST_F(FeedRunTest, ATamperedSiteOrAnotherKeyChangesNothingAndTheLastGoodContentStays) {
    writeCollection(dir / "source", 0, "fresh-pictures", "Fresh Pictures", {1});
    publish();
    start();
    ASSERT_EQ(wholeOrWhy(dir / "data"), "");
    ASSERT_TRUE(readInstalled(dir / "data"));
    const std::string before = readAll(dir / "data" / "feed" / "installed.json");

    writeCollection(dir / "source", 0, "fresh-pictures", "Fresh Pictures", {2});
    publish();
    const std::string catalogue = readAll(dir / "site" / "catalogue.json");
    auto next = FeedCatalogue::Parse(catalogue, nullptr);
    ASSERT_TRUE(next);
    const fs::path changedFile = dir / "site" / next->collections[0].files.back().ServedName();
    const std::string changedBytes = readAll(changedFile);
    const std::string key = readAll(dir / "studio.pub");
    ASSERT_EQ(runAuthor("keygen " + quoted(dir / "other")), 0);
    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
    } cases[] = {
        {"a tampered file", [&] { writeAll(changedFile, changedBytes.substr(0, changedBytes.size() - 1) + "!"); },
         [&] { writeAll(changedFile, changedBytes); }},
        {"a tampered catalogue", [&] { writeAll(dir / "site" / "catalogue.json", catalogue + " "); },
         [&] { writeAll(dir / "site" / "catalogue.json", catalogue); }},
        {"another key", [&] { writeSettings(readAll(dir / "other.pub")); }, [&] { writeSettings(key); }},
    };
    for (const Case& c : cases) {
        c.spoil();
        const auto logBefore = log().size();
        start();
        EXPECT_EQ(readAll(dir / "data" / "feed" / "installed.json"), before) << c.what;
        EXPECT_EQ(wholeOrWhy(dir / "data"), "") << c.what;
        EXPECT_NE(log().substr(logBefore).find("content feed: "), std::string::npos) << c.what << " is told in the log";
        c.mend();
    }
    start();
    EXPECT_NE(readAll(dir / "data" / "feed" / "installed.json"), before) << "the mended site installs";
}

TEST_F(FeedRunTest, KillsDuringDownloadsAndInstallsLeaveTheOldContentOrTheNewNeverAMix) {
    writeCollection(dir / "source", 0, "fresh-pictures", "Fresh Pictures", {1, 2, 3});
    publish();
    {
        std::lock_guard<std::mutex> lock(mutex);
        fileDelay = std::chrono::milliseconds(60);  // the downloads take a while: kills land amid them
    }
    std::mt19937 random(11);
    for (int kill = 0; kill < 8; ++kill) {
        if (kill == 4) {  // a second release half way, so that kills also land on a replacement
            writeCollection(dir / "source", 0, "fresh-pictures", "Fresh Pictures", {4, 5, 6});
            publish();
        }
        const std::string data = (dir / "data").string(), settings = (dir / "settings.json").string(),
                          content = (dir / "game").string();
        std::vector<std::string> args = {MOSIVO_BINARY, "--headless", "--seconds", "60",     "--settings", settings,
                                         "--content",   content,      "--data-dir", data};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, MOSIVO_BINARY, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 700));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(wholeOrWhy(dir / "data"), "") << "after kill " << kill;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        fileDelay = std::chrono::milliseconds(0);
    }
    start();
    auto installed = readInstalled(dir / "data");
    ASSERT_TRUE(installed) << log();
    EXPECT_EQ(installed->catalogue.release, 2) << "a run left alone installs the last release";
    EXPECT_EQ(wholeOrWhy(dir / "data"), "");
    EXPECT_FALSE(fs::exists(dir / "data" / "feed" / "staging")) << "what a kill left half-fetched is cleared";
    size_t folders = 0;
    for (const auto& e : fs::directory_iterator(dir / "data" / "feed")) folders += e.is_directory();
    EXPECT_EQ(folders, 1u) << "only the installed release's folder stays";
}

TEST_F(FeedRunTest, TheWeeksScheduledDailyLevelsArriveWithTheCatalogueAndArePlayedOffline) {
    // The game's content has a daily collection of its own, of two levels, as the packaged one has.
    const fs::path daily = dir / "game" / "Maps" / "Map 001";
    fs::create_directories(daily);
    const fs::path packagedDaily = fs::path(MOSIVO_CONTENT) / "Maps" / "Map 007";
    fs::copy_file(packagedDaily / "Map Content.txt", daily / "Map Content.txt");
    fs::copy_file(packagedDaily / "map icon.jpg", daily / "map icon.jpg");
    for (const char* level : {"Level 000", "Level 001"})
        fs::copy(packagedDaily / level, daily / level, fs::copy_options::recursive);
    // The studio schedules a week and a day from today, cut from packaged pictures (one a level).
    nlohmann::json days = nlohmann::json::array();
    auto level = [](int n) {
        const std::string picture = n < 8    ? "Maps/Map 000/Level " + three(n + 1)
                                    : n < 16 ? "Maps/Map 002/Level " + three(n - 8)
                                             : "Maps/Map 003/Level " + three(n - 16);
        return nlohmann::json{{"picture", picture + "/picture.jpg"}, {"columns", 6}, {"rows", 5}, {"pieces", 6}};
    };
    for (int day = 1; day <= 9; ++day)
        days.push_back({{"date", "2027-03-0" + std::to_string(day)}, {"puzzle", level(2 * day - 2)},
                        {"challenge", level(2 * day - 1)}});
    writeAll(dir / "days.json", nlohmann::json{{"base", MOSIVO_CONTENT}, {"seed", 11}, {"days", days}}.dump());
    ASSERT_EQ(runAuthor("publish " + quoted(dir / "game") + " " + quoted(dir / "site") + " --key " +
                        quoted(dir / "studio.key") + " --days " + quoted(dir / "days.json")),
              0);
    start();  // 2027-03-01: today and the seven days after it are fetched
    server.Stop();

    // A scheduled level's number: one of its own per date, above every packaged level.
    auto scheduledLevel = [](int day, bool puzzle) {
        const auto days = (engine::DateTime::FromCivil(2027, 3, day) - engine::DateTime::FromCivil(2020, 1, 1)).Days();
        return 100000 + days * 64 + (puzzle ? 0 : 1);
    };
    auto playOn = [&](int day, const char* mode) {
        std::string args = gameArgs();
        args.replace(args.find("2027-03-01"), 10, "2027-03-0" + std::to_string(day));
        ProgramRun run = RunGame(args + " --autoplay --seconds 300 --levels 1 --mode " + mode);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The win of the mode asked (a fresh player's tutorial level comes first).
        const size_t won = run.output.find(std::string("\"mode\":\"") + (mode[6] == 'p' ? "daily_puzzle" : "daily_challenge"));
        const size_t at = won == std::string::npos ? won : run.output.rfind("\"level\":", won);
        return at == std::string::npos ? -1LL : std::stoll(run.output.substr(at + 8));
    };
    // Offline, each day of the week plays the level scheduled for it.
    for (int day = 1; day <= 8; ++day)
        EXPECT_EQ(playOn(day, "daily-puzzle"), scheduledLevel(day, true)) << "2027-03-0" << day;
    EXPECT_EQ(playOn(8, "daily-challenge"), scheduledLevel(8, false));
    // Beyond what was fetched ahead: the packaged daily levels.
    EXPECT_EQ(playOn(9, "daily-puzzle"), 0);
    EXPECT_EQ(log().find("daily level @feed"), std::string::npos) << "no scheduled level failed to read";
}
