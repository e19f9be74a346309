// The feed's runner in the game: it checks once at start and then on the feed's schedule, wakes the
// game only for that, tells the game when something new is installed and lends what is installed to
// the game's resources; settings it cannot use are one log line and never a request.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/security/Crypto.h"
#include "engine/storage/Prefs.h"
#include "services/DeliveredContent.h"
#include "services/FeedRunner.h"

namespace fs = std::filesystem;
using Quarvel::Content::ContentFeed;
using Quarvel::Content::DeliveredContent;
using Quarvel::Content::FeedRunner;

namespace {

// Runs a FeedRunner against an in-memory site, with no network and no real waiting. `publish`
// fills a map with signed files, `runner` hands the runner a downloader reading that map, and each
// test drives it by passing clock values to `Step`. Results are seen from outside: addresses asked
// for, error lines logged, install events counted, and content lent through DeliveredContent and
// Resources. Log listener, install event and preferences are shared by the process, so whatever a
// test sets there is undone before its captured objects go.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Answers every request at the next Poll from a table of addresses; anything else is a 404.
struct TableDownloader : engine::Downloader {
    // Borrowed from the fixture and read at Poll time, so a request sees the site as it is when
    // answered, not when submitted.
    std::map<std::string, std::string>* site;
    std::vector<std::pair<engine::HttpRequest, Completion>> queued;
    std::vector<std::string> asked;
    explicit TableDownloader(std::map<std::string, std::string>* s) : site(s) {}
    void Submit(engine::HttpRequest request, Completion done) override {
        asked.push_back(request.url);
        queued.emplace_back(std::move(request), std::move(done));
    }
    void Poll() override {
        // The batch is taken out first because a completion may submit the next request. Appending
        // to the list being walked would invalidate the loop; this way the new request waits for
        // the next Poll, so a check with follow-up requests spans several frames.
        auto now = std::move(queued);
        queued.clear();
        for (auto& [request, done] : now) {
            engine::HttpResponse r;
            // An absent address still counts as a completed exchange; only its status and empty
            // body tell it from a hit.
            r.completed = true;
            auto it = site->find(request.url);
            r.status = it == site->end() ? 404 : 200;
            if (it != site->end()) r.body = it->second;
            done(std::move(r));
        }
    }
    int Pending() const override { return static_cast<int>(queued.size()); }
};

class FeedRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = fs::temp_directory_path() / ("mosivo-runner-" + std::to_string(std::random_device{}()));
        fs::create_directories(data);
        engine::Log::SetQuiet(true);
        // The listener captures the fixture, so TearDown must clear it before the fixture is
        // destroyed.
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            if (isError) errors.push_back(line);
        });
        installedId = DeliveredContent::InstalledEvt().Add([this] { ++installs; });
    }
    void TearDown() override {
        DeliveredContent::InstalledEvt().Remove(installedId);
        engine::Log::SetListener(nullptr);
        engine::Log::SetQuiet(false);
        // The runner is a local of the test body, so it is already gone when its folder is
        // deleted.
        fs::remove_all(data);
    }
    // A signed site of one collection whose header reads `header`.
    void publish(const std::string& header, std::int64_t release) {
        FeedCatalogue c;
        c.release = release;
        FeedCatalogue::Collection col{"fresh", "Fresh", 0, 0, 1};
        auto add = [&](FeedCatalogue::ERole role, int level, const std::string& type, const std::string& bytes) {
            FeedCatalogue::File f{role, level, type, static_cast<std::int64_t>(bytes.size()), engine::Crypto::Sha256Hex(bytes)};
            // The bytes are filed under the name the entry itself yields, so the catalogue and the
            // site cannot disagree.
            site[kUrl + f.ServedName()] = bytes;
            col.files.push_back(f);
        };
        add(FeedCatalogue::ERole::header, -1, "txt", header);
        add(FeedCatalogue::ERole::icon, -1, "jpg", "icon");
        add(FeedCatalogue::ERole::level, 0, "txt", "{}");
        add(FeedCatalogue::ERole::picture, 0, "jpg", "picture");
        // This copies the collection, so every `add` must come before it; a later one would serve
        // a file the catalogue doesn't list.
        c.collections.push_back(col);
        // Tomorrow's daily levels, which the daily screens ask for by date.
        FeedCatalogue::Day day{"2027-03-02"};
        for (auto [files, text] : {std::pair{&day.puzzle, std::string("{\"puzzle\":1}")},
                                   std::pair{&day.challenge, std::string("{\"challenge\":1}")}}) {
            // The picture's bytes include the level text, so the puzzle's and the challenge's
            // pictures differ in content and hash.
            for (auto [role, type, bytes] : {std::tuple{FeedCatalogue::ERole::level, "txt", text},
                                             std::tuple{FeedCatalogue::ERole::picture, "jpg", "picture of " + text}}) {
                FeedCatalogue::File f{role, 0, type, static_cast<std::int64_t>(bytes.size()), engine::Crypto::Sha256Hex(bytes)};
                site[kUrl + f.ServedName()] = bytes;
                files->push_back(f);
            }
        }
        c.days.push_back(day);
        site[kUrl + "catalogue.json"] = c.Write();
        // The signature covers the exact text stored one line up; changing the catalogue
        // afterwards means signing again.
        site[kUrl + "catalogue.sig"] = engine::Crypto::Sign(site[kUrl + "catalogue.json"], key.secretKey);
    }
    std::unique_ptr<FeedRunner> runner(std::string url, std::string publicKey) {
        auto downloader = std::make_unique<TableDownloader>(&site);
        // Taken before ownership moves to the runner. The pointer is for looking only, and a test
        // must not use it once its runner is reset.
        table = downloader.get();
        ContentFeed::Settings settings;
        settings.url = std::move(url);
        settings.publicKey = std::move(publicKey);
        return std::make_unique<FeedRunner>(settings, data, std::move(downloader), 0.5);
    }
    std::string publicKey() const { return engine::Crypto::ToBase64(key.publicKey); }

    static inline const std::string kUrl = "http://127.0.0.1:9/site/";
    fs::path data;
    // gtest builds a new fixture for each test, so each has its own pair: `publish` signs with the
    // secret half and `publicKey` gives the runner the other.
    engine::Crypto::KeyPair key = *engine::Crypto::Generate();
    std::map<std::string, std::string> site;
    TableDownloader* table = nullptr;
    std::vector<std::string> errors;
    int installs = 0;
    std::uint64_t installedId = 0;
};

// 2027-03-01 at 10:00 local time.
engine::DateTime morning() { return engine::DateTime::FromCivil(2027, 3, 1, 10); }

}  // namespace

TEST_F(FeedRunnerTest, ChecksAtStartThenOnTheScheduleAndSaysWhenSomethingNewIsInstalled) {
    publish(R"({"category":"Fresh"})", 1);
    auto r = runner(kUrl, publicKey());
    ASSERT_TRUE(r->Active());
    EXPECT_TRUE(DeliveredContent::Collections().empty());

    // The first frame asks for the catalogue and, while the check runs, for a frame soon after.
    EXPECT_EQ(r->Step(0, morning()), FeedRunner::kPollSeconds);
    EXPECT_EQ(table->asked.size(), 1u);
    double next = 0;
    // At most nine frames, up to 0.15 s on the test's clock, so a check that never ends fails the
    // next assertion instead of hanging.
    for (int frame = 1; frame < 10 && r->Checking(); ++frame) next = r->Step(frame / 60.0, morning());
    ASSERT_FALSE(r->Checking());
    // One event covers the whole catalogue, though a collection and a day arrived together.
    EXPECT_EQ(installs, 1);
    // Four hours after 10:00 comes before the midnight check.
    next = r->Step(0.5, morning());
    // `Step` returns a time on the caller's clock, not a delay: called at 0.5, a delay would be
    // half a second short of `NextCheck`.
    EXPECT_NEAR(next, r->NextCheck(), 1e-9);
    // Four hours are 14400 s, while midnight is 14 hours or 50400 s away. The second of slack
    // either side absorbs the frames the check took.
    EXPECT_GT(r->NextCheck(), 4 * 3600 - 1);
    EXPECT_LT(r->NextCheck(), 4 * 3600 + 1);

    // What is installed is read as packaged content is, through the mounted feed folder.
    auto collections = DeliveredContent::Collections();
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_EQ(collections[0].id, "fresh");
    EXPECT_EQ(engine::Resources::LoadText(collections[0].folder + "/Map Content"), R"({"category":"Fresh"})");
    EXPECT_EQ(DeliveredContent::Days(), std::vector<std::string>{"2027-03-02"});
    // A day that isn't installed gives an empty folder name.
    EXPECT_EQ(DeliveredContent::DayFolder("2027-03-03"), "");
    const std::string day = DeliveredContent::DayFolder("2027-03-02");
    EXPECT_EQ(engine::Resources::LoadText(day + "/challenge/level content"), R"({"challenge":1})");

    // Nothing is asked before the next check is due; then the unchanged catalogue installs nothing.
    const size_t asked = table->asked.size();
    r->Step(3600, morning());
    EXPECT_EQ(table->asked.size(), asked);
    // Kept in a variable because the frames below still count from it after the runner has
    // scheduled its following check.
    const double due = r->NextCheck();
    r->Step(due, morning());
    for (int frame = 1; frame < 10 && r->Checking(); ++frame) r->Step(due + frame / 60.0, morning());
    EXPECT_GT(table->asked.size(), asked);
    EXPECT_EQ(r->ChecksDone(), 2);
    EXPECT_EQ(installs, 1) << "nothing new the second time";
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());

    r.reset();
    EXPECT_TRUE(DeliveredContent::Collections().empty()) << "no feed, nothing lent";
    // `collections` is the test's own copy, so the old folder name can still be tried after the
    // runner is gone.
    EXPECT_FALSE(engine::Resources::TextExists(collections[0].folder + "/Map Content"));
}

TEST_F(FeedRunnerTest, SettingsThatCannotBeUsedAreOneLineAndNeverARequest) {
    struct Case {
        std::string url, key;
        size_t lines;
    } cases[] = {
        {"", "", 0},  // a deployment without a site
        {"ftp://127.0.0.1/site/", publicKey(), 1},
        {kUrl, "", 1},
        {kUrl, "bm90IGEga2V5", 1},
        {"", publicKey(), 1},
    };
    for (const Case& c : cases) {
        // Each case counts only its own lines. The count is read after `Step`, so a complaint
        // repeated there would show too.
        errors.clear();
        auto r = runner(c.url, c.key);
        EXPECT_FALSE(r->Active()) << c.url << " " << c.key;
        EXPECT_EQ(r->Step(0, morning()), kInfinity) << "an idle game is never woken for it";
        EXPECT_TRUE(table->asked.empty());
        EXPECT_EQ(errors.size(), c.lines) << c.url << " " << c.key;
    }
}

TEST(FeedJitterTest, TheOffsetIsDrawnOncePerInstallAndKept) {
    auto store = engine::PrefsStore::OpenInMemory();
    engine::Prefs::Use(store.get());
    const double first = FeedRunner::StoredJitter();
    EXPECT_GE(first, 0.0);
    EXPECT_LE(first, 1.0);
    // Compared exactly: the first call must already return the value as it reads back from the
    // store, with no rounding difference.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FeedRunner::StoredJitter(), first);
    engine::Prefs::SetFloat("FeedJitter", 7);
    // The stored 7 lies above the range and reads as its upper end, 1.
    EXPECT_EQ(FeedRunner::StoredJitter(), 1.0) << "a damaged value is held to the hour";
    // Detaches the shared preferences before the local store is destroyed.
    engine::Prefs::Use(nullptr);
}
