// The player's own puzzles, through the store as the screens use it: any photo (1:4 to 4:1, 64 px
// to 50 megapixels, any EXIF orientation) becomes a level that can be won inside the level screen;
// a share file is the picture and the same puzzle; hostile files give one message and store nothing;
// the list, its progress and removal; a store that cannot be written; a kill while a puzzle is written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "board/LevelData.h"
#include "cutter/Group.h"
#include "cutter/LevelPicture.h"
#include "cutter/PhotoGrid.h"
#include "cutter/TrayPacker.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"
#include "engine/resources/ExifOrientation.h"
#include "engine/resources/Texture.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsStore.h"
#include "progress/OwnPuzzleCut.h"
#include "progress/OwnPuzzles.h"
#include "progress/PuzzleShareFile.h"
#include "scenes/LevelLayout.h"
#include "tests/progress/PhotoFiles.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that byte comparisons hold. A file that cannot be opened comes back as an
// empty vector, not as an error.
std::vector<uint8_t> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Gives each test a folder of its own, preferences held in memory and a list of the error lines
// logged. Data path, preferences and log listener are global to the process, so SetUp points them
// here and TearDown has to put them back.
class OwnPuzzlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes that run side by side out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("mosivo-own-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        engine::DataPaths::SetPersistentDataPath(folder / "data");
        engine::Prefs::Use(store.get());
        engine::Log::SetQuiet(true);
        // The listener holds a pointer to this fixture, so it must be taken off in TearDown before
        // the fixture goes. Only error lines are kept; tests clear the list first and then count
        // what one action logged.
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            if (isError) errors.push_back(line);
        });
    }
    // Runs before the members are destroyed, so the preferences let go of the store while it still
    // exists. The folder is removed with an error code, so a failure to delete it does not throw.
    void TearDown() override {
        engine::Log::SetListener(nullptr);
        engine::Log::SetQuiet(false);
        engine::Prefs::Use(nullptr);
        engine::DataPaths::SetPersistentDataPath({});
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    OwnPuzzleDraft open(const std::vector<uint8_t>& bytes) { return OwnPuzzles::Open(bytes.data(), bytes.size()); }

    // Opens a photo and makes a puzzle of it in the current store. It checks with EXPECT because
    // the ASSERT macros need a function that returns void; after a failure the caller still gets
    // whatever id the result holds.
    std::string make(const std::vector<uint8_t>& photo, int pieces, PhotoFrame frame = {}) {
        OwnPuzzleDraft draft = open(photo);
        EXPECT_TRUE(draft.ok()) << draft.error;
        OwnPuzzleResult made = puzzles.Make(draft, frame, pieces);
        EXPECT_TRUE(made.ok()) << made.error << (errors.empty() ? "" : " / " + errors.back());
        return made.id;
    }

    // A stored puzzle can be won on the level screen: a level the game plays, within the board, each
    // piece resting in the tray apart from the others, and a board picture of the level's size.
    void expectPlayable(const std::string& id, int pieces) {
        // The ASSERT lines return from this helper only, so the calling test goes on after a
        // failure here.
        auto text = puzzles.LevelText(id);
        ASSERT_TRUE(text);
        const LevelData level(*text, -1, 0);
        EXPECT_EQ(level.Unplayable(), "");
        EXPECT_EQ(static_cast<int>(level.groupDatas.size()), pieces);
        EXPECT_LE(level.pictureSize.x, PhotoGrid::kMaxBoardWidth);
        EXPECT_LE(level.pictureSize.y, PhotoGrid::kMaxBoardHeight);
        std::string why;
        // The rules for a shared level are applied to a puzzle made here as well, so what the game
        // makes must also pass when it is imported elsewhere. The call returns the piece count,
        // and the reason it fills in is shown if the count differs.
        EXPECT_EQ(OwnPuzzleCut::CheckSharedLevel(*text, readAll(puzzles.PicturePath(id)), &why), pieces) << why;
        std::vector<TrayPacker::Footprint> placed;
        for (const GroupData& g : level.groupDatas) placed.push_back(Group::Footprint(g, level.posOffset, level.scaleRatio, 0.5f));
        // Starting b after a compares each pair once: three pieces give 0-1, 0-2 and 1-2, and no
        // piece is held against itself.
        for (size_t a = 0; a < placed.size(); ++a)
            for (size_t b = a + 1; b < placed.size(); ++b)
                EXPECT_FALSE(TrayPacker::TooClose(placed[a], placed[b], 0)) << "pieces " << a << " and " << b << " overlap";
        auto picture = engine::Texture::LoadFromFile(puzzles.PicturePath(id));
        ASSERT_TRUE(picture);
        // The level's picture size is in pixels of the stored board picture, so the two must agree
        // exactly.
        EXPECT_EQ(picture->Width(), level.pictureSize.x);
        EXPECT_EQ(picture->Height(), level.pictureSize.y);
    }

    fs::path folder;
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    // Only a place holder: members are built before SetUp has chosen the folder. A test must call
    // useStore before it stores anything, as OwnPuzzleStoreTest does in its SetUp.
    OwnPuzzles puzzles{fs::temp_directory_path() / "unused"};
    std::vector<std::string> errors;

    void useStore(const fs::path& f) { puzzles = OwnPuzzles(f); }
};

// The fixture for tests that want a working store. Its folder is not created here; the store has
// to do that when the first puzzle is written.
class OwnPuzzleStoreTest : public OwnPuzzlesTest {
protected:
    void SetUp() override {
        // The base must come first, since it sets the folder that the store's path is built from.
        OwnPuzzlesTest::SetUp();
        useStore(folder / "data" / "puzzles");
    }
};

}  // namespace

TEST_F(OwnPuzzleStoreTest, AnyShapeAndSizeOfPhotoGivesAPlayableLevelWithinTheBoard) {
    struct Case {
        int width, height, pieces;
        bool soft;
    };
    // The sizes reach the ends of the accepted range: 64 x 256 is 1:4, 256 x 64 is 4:1, and 8660 x
    // 5773 is 49,994,180 pixels, just under 50 megapixels. The last column says whether the chosen
    // grid should call the picture soft, which here holds for the three small photos.
    const Case cases[] = {
        {64, 64, 6, true},        {64, 256, 12, true},     {256, 64, 25, true},     {3000, 750, 49, false},
        {750, 3000, 72, false},   {1600, 1200, 100, false}, {900, 1600, 25, false}, {8660, 5773, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.pieces) + " pieces");
        const std::vector<uint8_t> photo = photofiles::VariedJpeg(c.width, c.height);
        OwnPuzzleDraft draft = open(photo);
        ASSERT_TRUE(draft.ok()) << draft.error;
        // The draft keeps two sizes: the source size is the photo's own, while its picture may
        // have been reduced to the draft's long side. The grid below is chosen from the reduced
        // picture.
        EXPECT_EQ(draft.sourceSize, (Vector2Int{c.width, c.height}));
        EXPECT_LE(std::max(draft.picture->Width(), draft.picture->Height()), OwnPuzzleDraft::kDraftLongSide);
        const PhotoGridChoice choice = PhotoGrid::Choose(draft.picture->Width(), draft.picture->Height(), c.pieces);
        EXPECT_EQ(choice.soft, c.soft);
        // Checked both ways: a soft picture or a lowered piece count must give a warning, and a
        // photo with neither must give none.
        EXPECT_EQ(!OwnPuzzles::Warnings(draft, {}, c.pieces).empty(), c.soft || choice.fewerPieces);
        // The board takes the photo's shape, as far as the level screen allows.
        const float aspect = PhotoGrid::FrameAspect(c.width, c.height);
        // The logarithm treats too wide and too tall alike. A limit of 0.25 lets the board's shape
        // be between about 0.78 and 1.28 times the photo's, because the ratio may lie from e^-0.25
        // to e^0.25.
        EXPECT_NEAR(std::log(choice.frameAspect / aspect), 0, 0.25);
        const OwnPuzzleResult made = puzzles.Make(draft, {}, c.pieces);
        ASSERT_TRUE(made.ok()) << made.error << (errors.empty() ? "" : " / " + errors.back());
        // The grid may settle on fewer pieces than were asked for, so the level is held to the
        // chosen count. The asked count is required only when the choice does not report fewer.
        expectPlayable(made.id, choice.pieces);
        if (!choice.fewerPieces) {
            EXPECT_EQ(choice.pieces, c.pieces);
        }
    }
}

TEST_F(OwnPuzzleStoreTest, ALargePngIsReadReducedAndItsClearPartsLieOnTheBoardsBackground) {
    engine::Texture big(3200, 1600);
    std::vector<engine::Color32> pixels(size_t(3200) * 1600);
    for (int y = 0; y < 1600; ++y)
        for (int x = 0; x < 3200; ++x) {
            engine::Color32 c = photofiles::Varied(x, y, 3200, 1600);
            // Only the alpha is cleared and the varied colour stays beneath it. A reader that
            // dropped alpha would show that colour, and the background check below would fail.
            if (x >= 2400) c.a = 0;  // the right quarter clear
            pixels[size_t(y) * 3200 + x] = c;
        }
    big.SetPixels(pixels);
    const std::vector<uint8_t> png = big.EncodeToPNG();
    OwnPuzzleDraft draft = open(png);
    ASSERT_TRUE(draft.ok()) << draft.error;
    EXPECT_EQ(draft.sourceSize, (Vector2Int{3200, 1600}));
    EXPECT_LE(draft.picture->Width(), OwnPuzzleDraft::kDraftLongSide);
    // Two columns in from the right edge lies well inside the clear quarter at whatever width the
    // draft was reduced to, and clear of the edge itself. At half height it does not matter which
    // way the rows run.
    const engine::Color32 clear = draft.picture->GetPixel(draft.picture->Width() - 2, draft.picture->Height() / 2);
    EXPECT_EQ(clear, LevelPicture::kBackground);
    const OwnPuzzleResult made = puzzles.Make(draft, {}, 25);
    ASSERT_TRUE(made.ok()) << made.error;
    expectPlayable(made.id, 25);
}

TEST_F(OwnPuzzleStoreTest, APictureWithLittleDetailIsAWarningNotARefusal) {
    struct Case {
        const char* what;
        photofiles::PixelFn pixel;
        bool lowDetail;
    };
    // The ramp's red goes from 120 to 127 over the 800 columns, since x / 100 runs from 0 to 7.
    // That is a change, but still too little to count as detail.
    const Case cases[] = {
        {"one plain grey", [](int, int) { return engine::Color32{128, 128, 128, 255}; }, true},
        {"a faint ramp", [](int x, int) { return engine::Color32{static_cast<uint8_t>(120 + x / 100), 120, 120, 255}; }, true},
        {"a photo's detail", [](int x, int y) { return photofiles::Varied(x, y, 800, 600); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnPuzzleDraft draft = open(photofiles::Jpeg(800, 600, c.pixel));
        ASSERT_TRUE(draft.ok()) << draft.error;
        EXPECT_EQ(draft.lowDetail, c.lowDetail);
        const auto lines = OwnPuzzles::Warnings(draft, {}, 25);
        // Counts this one line instead of asking for an empty list, since other warnings may stand
        // beside it. It must appear exactly once or not at all.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), PhotoGrid::LowDetailLine()), c.lowDetail ? 1 : 0);
        const OwnPuzzleResult made = puzzles.Make(draft, {}, 25);
        ASSERT_TRUE(made.ok()) << made.error;
        expectPlayable(made.id, 25);
    }
}

TEST_F(OwnPuzzleStoreTest, EveryExifOrientationGivesAnUprightBoard) {
    // Three by two blocks of their own colours: any turn or mirror moves one of them.
    const engine::Color32 blocks[6] = {{230, 30, 30, 255}, {30, 200, 40, 255}, {40, 60, 230, 255},
                                       {240, 240, 40, 255}, {40, 230, 230, 255}, {240, 240, 240, 255}};
    // Three by two blocks of 160 make an upright picture of 480 x 320. Its unequal sides also
    // reveal a quarter turn that forgot to swap width and height.
    constexpr int kBlock = 160;
    engine::DecodedPicture upright;
    upright.width = 3 * kBlock;
    upright.height = 2 * kBlock;
    upright.rgba.resize(size_t(upright.width) * upright.height * 4);
    for (int y = 0; y < upright.height; ++y)
        for (int x = 0; x < upright.width; ++x) {
            const engine::Color32 c = blocks[(y / kBlock) * 3 + x / kBlock];
            std::memcpy(&upright.rgba[(size_t(y) * upright.width + x) * 4], &c, 4);
        }
    // The orientation that takes back each orientation, with index 0 unused. Mirrors and the half
    // turn undo themselves; the quarter turns 6 and 8 undo each other.
    const int undo[9] = {0, 1, 2, 3, 4, 5, 8, 7, 6};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        engine::DecodedPicture stored = upright;
        // For orientations 5 to 8 this swaps the sides, so the stored picture is 320 x 480. The
        // pixel function below must therefore step by the stored width, not the upright one.
        engine::ExifOrientation::Apply(stored, undo[orientation]);  // as the camera's sensor saw it
        const auto jpeg = photofiles::WithOrientation(
            photofiles::Jpeg(stored.width, stored.height, [&](int x, int y) {
                engine::Color32 c;
                std::memcpy(&c, &stored.rgba[(size_t(y) * stored.width + x) * 4], 4);
                return c;
            }, 95),
            orientation);
        OwnPuzzleDraft draft = open(jpeg);
        ASSERT_TRUE(draft.ok()) << draft.error;
        // The reported size is the one after turning: 480 x 320 even when the file itself holds
        // 320 x 480.
        EXPECT_EQ(draft.sourceSize, (Vector2Int{upright.width, upright.height}));
        const OwnPuzzleResult made = puzzles.Make(draft, {}, 12);
        ASSERT_TRUE(made.ok()) << made.error;
        auto board = engine::Texture::LoadFromFile(puzzles.PicturePath(made.id));
        ASSERT_TRUE(board);
        // The board shows about the whole photo (its shape is the photo's): each block's centre holds
        // its colour. The texture's rows run bottom up.
        for (int b = 0; b < 6; ++b) {
            // The centre of block b, with rows counted from the top. On a board 600 wide and 400
            // high the columns fall at 100, 300 and 500 and the rows at 100 and 300.
            const int x = (2 * (b % 3) + 1) * board->Width() / 6, y = (2 * (b / 3) + 1) * board->Height() / 4;
            const engine::Color32 got = board->GetPixel(x, board->Height() - 1 - y);
            // The allowance of 40 covers the losses of JPEG and scaling. It cannot mix up two
            // blocks, because each pair differs by at least 170 in some channel.
            EXPECT_NEAR(got.r, blocks[b].r, 40) << "block " << b;
            EXPECT_NEAR(got.g, blocks[b].g, 40) << "block " << b;
            EXPECT_NEAR(got.b, blocks[b].b, 40) << "block " << b;
        }
    }
}

TEST_F(OwnPuzzleStoreTest, AShareFileIsThePictureAndOpensAsTheSamePuzzleElsewhere) {
    const std::string id = make(photofiles::VariedJpeg(1200, 900), 25);
    const auto level = puzzles.LevelText(id);
    ASSERT_TRUE(level);
    const auto path = puzzles.Share(id, folder / "Pictures");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename(), "mosivo-puzzle-" + id + ".jpg");
    const std::vector<uint8_t> shared = readAll(*path);
    // The file written to disk and the bytes made on request must be identical, so both ways of
    // sharing give the same puzzle.
    EXPECT_EQ(shared, *puzzles.ShareBytes(id));

    // Any picture viewer shows it as the board's picture.
    auto shown = engine::Texture::LoadFromMemory(shared.data(), shared.size(), "share");
    ASSERT_TRUE(shown);
    const LevelData stored(*level, -1, 0);
    EXPECT_EQ(shown->Width(), stored.pictureSize.x);
    EXPECT_EQ(shown->Height(), stored.pictureSize.y);

    // Another machine's store: the same level, byte for byte, the same picture file, the same id.
    OwnPuzzles other(folder / "elsewhere" / "puzzles");
    // Open needs no store: it only recognises the file and fills a draft. The kind then tells
    // whether the draft goes to Import, as here, or to Make, as a photo does.
    OwnPuzzleDraft draft = OwnPuzzles::Open(shared.data(), shared.size());
    ASSERT_TRUE(draft.ok()) << draft.error;
    ASSERT_EQ(draft.kind, OwnPuzzleDraft::Kind::share);
    EXPECT_EQ(draft.levelText, *level);
    const OwnPuzzleResult imported = other.Import(draft);
    ASSERT_TRUE(imported.ok()) << imported.error;
    EXPECT_EQ(imported.id, id);
    EXPECT_FALSE(imported.existed);
    EXPECT_EQ(*other.LevelText(id), *level);
    EXPECT_EQ(readAll(other.PicturePath(id)), readAll(puzzles.PicturePath(id)));
    ASSERT_EQ(other.List().size(), 1u);
    EXPECT_EQ(other.List()[0].pieces, 25);

    // Opened again there, or back on the machine that made it: still one puzzle.
    const OwnPuzzleResult again = other.Import(OwnPuzzles::Open(shared.data(), shared.size()));
    EXPECT_TRUE(again.ok() && again.existed && again.id == id);
    EXPECT_EQ(other.List().size(), 1u);
    // The same draft goes into the store that made the puzzle. The id matches, so Import reports
    // it as existing and adds no second entry.
    EXPECT_TRUE(puzzles.Import(draft).existed);
    EXPECT_EQ(puzzles.List().size(), 1u);
}

TEST_F(OwnPuzzleStoreTest, AHostileOrDamagedFileGivesOneMessageAndStoresNothing) {
    const std::string id = make(photofiles::VariedJpeg(800, 600), 12);
    // The share bytes and level text are taken before the puzzle is removed below. The store is
    // then empty, so anything found in it at the end was left by one of the bad files.
    const std::vector<uint8_t> share = *puzzles.ShareBytes(id);
    const std::string level = *puzzles.LevelText(id);
    const PuzzleShareFile::Contents parts = PuzzleShareFile::Read(share.data(), share.size());
    ASSERT_EQ(parts.found, PuzzleShareFile::Found::level);
    const std::vector<uint8_t> picture = parts.jpeg;
    ASSERT_TRUE(puzzles.Remove(id));

    // The offset of the first level byte inside the share file.
    const size_t levelAt = [&] {
        const std::string s(share.begin(), share.end());
        // Searches for the first 24 characters only, because a long level is split over several
        // segments and its whole text need not lie in one run.
        return s.find(level.substr(0, 24));
    }();
    ASSERT_NE(levelAt, std::string::npos);
    auto withLevel = [&](std::string text) { return PuzzleShareFile::Write(picture, text); };
    auto edited = [&](auto change) {
        // The ordered form keeps the keys in the order they were written, where plain json would
        // sort them. Apart from the change made, the level stays as the game wrote it.
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(level);
        change(j);
        return withLevel(j.dump());
    };
    // A JPEG whose frame header claims 60000 x 60000 pixels.
    std::vector<uint8_t> lying = photofiles::VariedJpeg(64, 64);
    for (size_t i = 2; i + 9 < lying.size(); ++i)
        if (lying[i] == 0xFF && lying[i + 1] == 0xC0) {
            // In a JPEG the baseline frame header is the marker FF C0, two bytes of length and one
            // of precision, then height and width with the high byte first. Height is thus at i +
            // 5 and width at i + 7, and 0xEA60 is 234 * 256 + 96 = 60000.
            lying[i + 5] = 0xEA, lying[i + 6] = 0x60, lying[i + 7] = 0xEA, lying[i + 8] = 0x60;
            break;
        }
    std::vector<uint8_t> cut = photofiles::VariedJpeg(400, 300);
    cut.resize(cut.size() / 3);
    std::vector<uint8_t> flipped = share;
    // One bit changes and the length does not, so the segment headers still add up. The damage has
    // to be noticed in the level's content.
    flipped[levelAt + 5] ^= 0x20;
    // A PNG signature and an IHDR chunk claiming 0x7FFFFFFF, or 2147483647, pixels each way, with
    // no picture data after it. The answer must be "too large", so the size has to be judged from
    // the header before any decoding.
    const std::vector<uint8_t> pngLie = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                         0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 8, 6, 0, 0, 0};
    const std::string notAPicture = "Only JPEG and PNG pictures can be used.";
    const std::string damagedShare = "This puzzle file is damaged and cannot be opened.";
    const std::string tooLarge = "This picture is too large to be used.";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    const Case cases[] = {
        {"nothing", {}, notAPicture},
        {"a GIF", bytesOf("GIF89a\x01\x00\x01\x00\x00\x00\x00;"), notAPicture},
        {"a text file", bytesOf("{\"scale_ratio\":1}"), notAPicture},
        {"a JPEG that lies about its size", lying, tooLarge},
        {"a PNG that lies about its size", pngLie, tooLarge},
        {"a JPEG cut short", cut, "This picture is damaged and cannot be used."},
        {"a level byte changed", flipped, damagedShare},
        {"a level that is not JSON", withLevel("{\"scale_ratio\":1,"), damagedShare},
        {"a level naming a path", edited([](auto& j) { j["picture"] = "../../../.ssh/id_rsa"; }), damagedShare},
        {"a cell naming a path", edited([](auto& j) { j["groups"][0]["hexagons"][0]["file"] = "/etc/passwd"; }), damagedShare},
        {"a board larger than the screen", edited([](auto& j) { j["picture_size_x"] = 4000; }), damagedShare},
        {"a piece resting off the tray", edited([](auto& j) { j["groups"][0]["group_pos_y"] = 900.0; }), damagedShare},
        {"two pieces on one place", edited([](auto& j) { j["groups"][1]["hexagons"] = j["groups"][0]["hexagons"]; }), damagedShare},
        {"a thousand pieces", edited([](auto& j) {
             // A copy, so it survives the array being emptied on the next line.
             auto one = j["groups"][0];
             j["groups"] = nlohmann::ordered_json::array();
             for (int i = 0; i < 1000; ++i) {
                 // One cell per piece, each on a place of its own: columns 0 to 39 and rows 0 to
                 // 24, with i = 999 at 39, 24. No two pieces share a place, so overlap is not what
                 // condemns this level.
                 one["hexagons"] = nlohmann::ordered_json::array({{{"pos_x", i % 40}, {"pos_y", i / 40}}});
                 j["groups"].push_back(one);
             }
         }),
         damagedShare},
        {"a picture of another size", PuzzleShareFile::Write(photofiles::VariedJpeg(300, 200), level), damagedShare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        OwnPuzzleDraft draft = OwnPuzzles::Open(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(draft.ok());
        EXPECT_EQ(draft.error, c.message);
        // A draft that failed to open must be turned away by both Make and Import, so a screen
        // that passes one on still stores nothing.
        EXPECT_FALSE(puzzles.Make(draft, {}, 12).ok());
        EXPECT_FALSE(puzzles.Import(draft).ok());
        EXPECT_LE(errors.size(), 2u) << "one line for the file, at most one for the refusal";
    }
    EXPECT_TRUE(puzzles.List().empty());
    std::error_code ec;
    // Both outcomes are fine: the folder was never made, or it exists with nothing in it, not even
    // an unfinished puzzle.
    EXPECT_TRUE(!fs::exists(puzzles.Folder(), ec) || fs::is_empty(puzzles.Folder(), ec));
}

TEST_F(OwnPuzzleStoreTest, ShareSegmentsThatDoNotAddUpAreDamagedAndAPlainPhotoCarriesNone) {
    const std::vector<uint8_t> photo = photofiles::VariedJpeg(200, 150);
    EXPECT_EQ(PuzzleShareFile::Read(photo.data(), photo.size()).found, PuzzleShareFile::Found::none);
    // A level long enough for three segments: each must be there once, in order, with one length.
    std::string level(3 * PuzzleShareFile::kMaxChunk - 100, 'x');
    // The level is only a run of the letter x. Reading the file checks that the segments fit
    // together, not that the text is a level, and the picture must come back without the segments,
    // equal to the photo.
    const std::vector<uint8_t> share = PuzzleShareFile::Write(photo, level);
    const auto whole = PuzzleShareFile::Read(share.data(), share.size());
    ASSERT_EQ(whole.found, PuzzleShareFile::Found::level);
    EXPECT_EQ(whole.levelText, level);
    EXPECT_EQ(whole.jpeg, photo);
    const size_t first = std::string(share.begin(), share.end()).find(PuzzleShareFile::kSignature);
    ASSERT_NE(first, std::string::npos);
    // The size of the signature includes its closing zero, which the file holds too, so this is
    // the first byte after it.
    const size_t header = first + sizeof(PuzzleShareFile::kSignature);  // version, index, count, length
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // The first segment has index 0 and count 3, so an index of 1 or a count of 4 contradicts the
    // others. Each case changes one byte in a fresh copy of the file.
    const Case cases[] = {{"an unknown version", header, 9},
                          {"a segment out of its place", header + 1, 1},
                          {"more segments than there are", header + 2, 4},
                          {"a longer level than it holds", header + 4, 0x7F},
                          {"a level beyond the limit", header + 3, 0x7F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = share;
        bad[c.at] = c.value;
        EXPECT_EQ(PuzzleShareFile::Read(bad.data(), bad.size()).found, PuzzleShareFile::Found::damaged);
    }
    // Files written by another writer of the format (the fuzz seeds' script) read the same way.
    for (const char* seed : {"share-one-segment.jpg", "share-two-segments.jpg"}) {
        const auto bytes = readAll(fs::path(MOSIVO_FIXTURES) / "fuzz" / "picture" / seed);
        const auto read = PuzzleShareFile::Read(bytes.data(), bytes.size());
        EXPECT_EQ(read.found, PuzzleShareFile::Found::level) << seed;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with the prefix.
        EXPECT_EQ(read.levelText.rfind("{\"scale_ratio\":0.1,", 0), 0u) << seed;
        EXPECT_EQ(read.jpeg, readAll(fs::path(MOSIVO_FIXTURES) / "pictures" / "baseline.jpg")) << seed;
    }
    std::vector<uint8_t> missing = share;  // the middle segment left out
    // The search starts past the first signature and so finds the second. Four bytes before it
    // stand the segment's two marker bytes and its two length bytes.
    const size_t second = std::string(share.begin(), share.end()).find(PuzzleShareFile::kSignature, first + 1) - 4;
    // A JPEG segment's length is stored high byte first and counts its own two bytes but not the
    // marker, hence the 2 added. Length bytes 01 00 mean 256, so 258 bytes are cut out.
    const size_t segment = 2 + ((size_t(share[second + 2]) << 8) | share[second + 3]);
    missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(second), missing.begin() + static_cast<std::ptrdiff_t>(second + segment));
    EXPECT_EQ(PuzzleShareFile::Read(missing.data(), missing.size()).found, PuzzleShareFile::Found::damaged);
}

TEST_F(OwnPuzzleStoreTest, TheListIsNewestFirstWithEachPuzzlesStateAndRemovalForgetsIt) {
    const auto photo = photofiles::VariedJpeg(640, 480);
    const std::string a = make(photo, 6), b = make(photo, 12), c = make(photo, 25, {{0.3f, 0.4f}, 1.5f});
    ASSERT_TRUE(a != b && b != c && a != c);
    // Making it again must not move it up either: the list below still has this puzzle last, as
    // the oldest.
    EXPECT_EQ(make(photo, 6), a) << "the same photo, frame and pieces make the same puzzle";

    OwnPuzzles::RecordPlay(b, 4);
    OwnPuzzles::RecordPlay(c, 3);
    // A win outweighs the count recorded before it: the progress becomes 1 and not 3 / 25. The
    // other puzzle, at 4 of its 12 pieces, stays started at a third.
    OwnPuzzles::RecordWin(c);
    const auto list = puzzles.List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, c);
    EXPECT_EQ(list[1].id, b);
    EXPECT_EQ(list[2].id, a);
    EXPECT_EQ(list[2].state, EOwnPuzzleState::fresh);
    EXPECT_EQ(list[1].state, EOwnPuzzleState::started);
    EXPECT_FLOAT_EQ(list[1].progress, 4.0f / 12);
    EXPECT_EQ(list[0].state, EOwnPuzzleState::finished);
    EXPECT_FLOAT_EQ(list[0].progress, 1);
    EXPECT_TRUE(fs::is_regular_file(list[0].thumbnail));
    EXPECT_EQ(list[2].sourceSize, (Vector2Int{640, 480}));

    const auto line = nlohmann::json::parse(OwnPuzzles::ListLine(list[1]));
    EXPECT_EQ(line["id"], b);
    EXPECT_EQ(line["pieces"], 12);
    EXPECT_EQ(line["state"], "started");
    EXPECT_EQ(line["picture_width"], list[1].pictureSize.x);

    // A folder that is not a whole puzzle is left out; one not named as a puzzle is not looked at.
    fs::create_directories(puzzles.Folder() / "0123456789abcdef");
    fs::create_directories(puzzles.Folder() / ".making-0123456789abcdef");
    EXPECT_EQ(puzzles.List().size(), 3u);

    ASSERT_TRUE(puzzles.Remove(c));
    EXPECT_FALSE(puzzles.Find(c));
    EXPECT_EQ(puzzles.State(c), EOwnPuzzleState::fresh) << "its progress goes with it";
    // Something that is not a puzzle id is refused, and the list keeps its two entries.
    EXPECT_FALSE(puzzles.Remove("../data"));
    EXPECT_EQ(puzzles.List().size(), 2u);
}

TEST_F(OwnPuzzlesTest, AStoreThatCannotBeWrittenGivesOneMessageAndLosesNothingElse) {
    useStore(folder / "puzzles");
    const auto photo = photofiles::VariedJpeg(640, 480);
    const std::string kept = make(photo, 6);
    // The other store's place is taken by a file: nothing can be made there.
    std::ofstream(folder / "blocked") << "not a folder";
    OwnPuzzles blocked(folder / "blocked");
    // Drops what was logged while the good puzzle was made, so the count below belongs to the
    // blocked store alone.
    errors.clear();
    const OwnPuzzleResult made = blocked.Make(open(photo), {}, 12);
    EXPECT_FALSE(made.ok());
    EXPECT_EQ(made.error, "The puzzle could not be saved: the game cannot write to its data folder.");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(readAll(folder / "blocked"), bytesOf("not a folder"));
    EXPECT_EQ(puzzles.List().size(), 1u);
    EXPECT_TRUE(puzzles.Find(kept));
    // Nor can a share file be written there; the puzzle stays as it was.
    EXPECT_FALSE(puzzles.Share(kept, folder / "blocked"));
    EXPECT_EQ(readAll(folder / "blocked"), bytesOf("not a folder"));
    EXPECT_TRUE(puzzles.Find(kept));
}

TEST_F(OwnPuzzleStoreTest, AKillWhileAPuzzleIsWrittenLeavesTheOldStoreOrTheNewPuzzleNeverHalf) {
    const auto photo = photofiles::VariedJpeg(1000, 750);
    const std::string first = make(photo, 6);
    // A child process makes a puzzle and is killed after each step of its writing in turn: after
    // one, two, three or all four files, and once the folder is renamed into place.
    for (int killAt = 1; killAt <= 5; ++killAt) {
        SCOPED_TRACE("killed after step " + std::to_string(killAt));
        // The pipe lets the child report that it stands at the wanted step. Without it the parent
        // could only guess when to kill.
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ends[0]);
            // Set in the child after the fork, so the parent's own copy of the hook is untouched
            // and its later Make runs straight through.
            OwnPuzzles::onWriteStep = [&](int step) {
                if (step != killAt) return;
                const char done = 1;
                if (write(ends[1], &done, 1) != 1) _exit(3);
                for (;;) pause();  // waits for the kill where it stands
            };
            // The frame's last value goes from 1.1 to 1.5 with the step, so each round makes a
            // different puzzle; the same photo, frame and pieces would give the same id again.
            puzzles.Make(open(photo), {{0.4f, 0.5f}, 1.0f + 0.1f * static_cast<float>(killAt)}, 12);
            _exit(0);  // never here: the kill comes first
        }
        // The parent must let go of its writing end. If the child died before reporting, the read
        // below would then return 0 and fail the test instead of waiting for good.
        close(ends[1]);
        char done = 0;
        ASSERT_EQ(read(ends[0], &done, 1), 1);
        close(ends[0]);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Confirms that the signal ended the child, not an exit of its own, so the writing really
        // stopped at that step.
        ASSERT_TRUE(WIFSIGNALED(status));

        // Every folder named as a puzzle is a whole puzzle that plays; nothing stored before is lost.
        size_t named = 0;
        for (const auto& entry : fs::directory_iterator(puzzles.Folder()))
            named += OwnPuzzles::IsId(entry.path().filename().string()) ? 1 : 0;
        const auto list = puzzles.List();
        // A folder named as a puzzle but not whole would be counted here and left out of the list,
        // so equal numbers mean that there is none.
        EXPECT_EQ(list.size(), named);
        // The rounds share one store. The first four leave only the puzzle made at the start; the
        // fifth comes after the rename and so adds one.
        EXPECT_EQ(list.size(), killAt == 5 ? 2u : 1u) << "the new puzzle is there only once it is whole";
        for (const OwnPuzzleInfo& info : list) {
            auto text = puzzles.LevelText(info.id);
            ASSERT_TRUE(text);
            EXPECT_EQ(LevelData(*text, -1, 0).Unplayable(), "");
            EXPECT_TRUE(engine::Texture::LoadFromFile(puzzles.PicturePath(info.id)));
        }
        EXPECT_TRUE(puzzles.Find(first));
    }
    // The next puzzle made clears what a kill left half written.
    make(photo, 25);
    // Folders still being made carry names that are not ids, so a leftover from one of the killed
    // rounds would show up here.
    for (const auto& entry : fs::directory_iterator(puzzles.Folder()))
        EXPECT_TRUE(OwnPuzzles::IsId(entry.path().filename().string())) << entry.path();
}
