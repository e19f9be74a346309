// The interactive tool's level editor: export through the panels, the same bytes as the batch cutter,
// small levels and the big level, bad input, and playing the level just written.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "cutter/BigLevelData.h"
#include "cutter/ContentPaths.h"
#include "cutter/LevelCutter.h"
#include "authoring/PlayLauncher.h"
#include "board/LevelData.h"
#include "scenes/LevelLayout.h"
#include "tests/authoring/ToolFixture.h"

namespace fs = std::filesystem;

namespace {

using ToolExportTest = ToolFixture;

// Has the same 5 by 4 grid as the tests paint on; only the seed varies, so two calls with one seed
// describe the same cut.
CutSettings smallCut(uint64_t seed) {
    CutSettings s;
    s.columns = 5;
    s.rows = 4;
    s.pieces = 4;
    s.seed = seed;
    s.maxWidth = 320;
    s.maxHeight = 300;
    return s;
}

// Returns what the command wrote to standard output. Error output is dropped and the exit status
// is not looked at; a command that cannot be started gives an empty string.
std::string run(const std::string& command) {
    std::array<char, 4096> buf{};
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return "";
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    pclose(pipe);
    return out;
}

TEST_F(ToolExportTest, ExportThroughThePanelsWritesTheLevelWhereTheGameReadsIt) {
    OpenGrid({5, 4});
    Key(SDLK_s, KMOD_LCTRL);  // no pieces yet: nothing is written
    EXPECT_FALSE(fs::exists(data / "Resources"));
    EXPECT_TRUE(Tool().StatusIsError());

    // The cells are painted out of grid order on purpose, so that the file can show whether the
    // painting order is kept.
    Stroke(CellPoints({{2, 2}, {1, 1}, {1, 2}}));
    Key(SDLK_RETURN);
    Stroke(CellPoints({{4, 0}}));
    Key(SDLK_RETURN);
    Type("Category", "Birds");
    Type("Stars", "4");
    Type("Map", "3");
    Type("Level", "12");
    Click("Export level (Ctrl+S)");
    // A status marked as an error is accepted if it says that the level was written. The pieces
    // were never dragged, which the live check reports as a fault.
    ASSERT_FALSE(Tool().StatusIsError() && Tool().Status().find("written") == std::string::npos) << Tool().Status();

    const fs::path folder = data / "Resources/Maps/Map 003/Level 012";
    ASSERT_TRUE(fs::exists(folder / "level content.txt"));
    EXPECT_TRUE(fs::exists(folder / "picture.jpg"));
    EXPECT_EQ(ReadFile(data / "Resources/Maps/Map 003/Map Content.txt"), R"({"category":"Birds","star_requirement":4})");
    std::string text = ReadFile(folder / "level content.txt");
    // Only the start of the text is compared, which covers scale, picture size and offset; the
    // groups are checked after parsing.
    EXPECT_EQ(text.rfind(R"({"scale_ratio":1,"picture_size_x":600,"picture_size_y":400,"offset_x":200,"offset_y":194,)", 0), 0u)
        << text;
    LevelData level(text, 3, 12, "level");
    ASSERT_EQ(level.groupDatas.size(), 2u);
    ASSERT_EQ(level.groupDatas[0].polygonDatas.size(), 3u);
    EXPECT_EQ(level.groupDatas[0].polygonDatas[0].posID, (PosID{2, 2}));  // painting order
    EXPECT_EQ(level.groupDatas[0].polygonDatas[1].posID, (PosID{1, 1}));
    EXPECT_EQ(level.groupDatas[1].groupPos, (engine::Vector2{0, -300}));  // never dragged
    EXPECT_NE(text.find(R"("group_pos_x":0,"group_pos_y":-300)"), std::string::npos);
    // The game's resource loader finds what was written, and the header reads back into the fields.
    Tool().editor.categoryIF = "";
    // The fields are emptied first, so the values checked below can only come from the file.
    Tool().editor.starIF = "";
    Click("Read collection header");
    EXPECT_EQ(Tool().editor.categoryIF, "Birds");
    EXPECT_EQ(Tool().editor.starIF, "4");
}

// The author paints the cutter's pieces cell by cell and rests them where the cutter put them: the
// files are the cutter's, byte for byte. Auto pieces with the cutter's seed gives the same.
TEST_F(ToolExportTest, PaintedAndAutoLevelsAreByteIdenticalToTheBatchCut) {
    TempFolder cutData("cut");
    auto source = engine::Texture::LoadFromFile(MakePicture(640, 600, "source.png"));
    ASSERT_TRUE(source);
    LevelCutter cutter(&scenes::LevelLayout::TrayArea);
    std::string why;
    auto plan = cutter.CutLevel(*source, smallCut(7), cutData.Path(), {3, 12, "Birds", 4}, &why);
    ASSERT_TRUE(plan) << why;
    fs::path picture = data / "cut-picture.png";
    ASSERT_TRUE(plan->picture->SavePNG(picture));

    auto compare = [&](const char* how) {
        for (const char* file : {"Maps/Map 003/Level 012/level content.txt", "Maps/Map 003/Level 012/picture.jpg",
                                 "Maps/Map 003/Map Content.txt"}) {
            std::string mine = ReadFile(data / "Resources" / file), theirs = ReadFile(cutData / "Resources" / file);
            EXPECT_FALSE(mine.empty()) << how << ": " << file;
            EXPECT_TRUE(mine == theirs) << how << ": " << file << "\n" << mine.substr(0, 400) << "\n" << theirs.substr(0, 400);
        }
    };
    Tool().editor.categoryIF = "Birds";
    Tool().editor.starIF = "4";
    Tool().editor.mapIF = "3";
    Tool().editor.levelIF = "12";

    Canvas().canvasSize = plan->grid.CanvasSize();
    Canvas().scaleRatio = plan->grid.ScaleRatio();
    Canvas().gridChosen = true;
    ASSERT_TRUE(Tool().OpenPicture(picture));
    Step();
    const auto& pieces = plan->levels[0];
    for (size_t i = 0; i < pieces.size(); ++i) {
        Stroke(CellPoints(pieces[i]));
        Key(SDLK_RETURN);
    }
    ASSERT_EQ(Tool().editor.groups.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) Tool().editor.groups[i].SetPosition(plan->positions[0][i]);
    EXPECT_TRUE(Tool().Check().empty()) << Tool().Check().front();
    Key(SDLK_s, KMOD_LCTRL);
    compare("painted");

    fs::remove_all(data / "Resources");
    Click("Reset painting");
    ASSERT_TRUE(Tool().AutoPieces(smallCut(7).pieces, 7)) << Tool().Status();
    Key(SDLK_s, KMOD_LCTRL);
    compare("auto pieces");
}

TEST_F(ToolExportTest, SmallLevelsAreLabelledOnTheCanvasAndWrittenAsOneBigLevel) {
    OpenGrid({5, 4});
    Stroke(CellPoints({{0, 0}, {0, 1}}));
    Key(SDLK_RETURN);
    Click("Record small level");
    Stroke(CellPoints({{3, 3}}));
    Key(SDLK_RETURN);
    Stroke(CellPoints({{4, 3}}));
    Key(SDLK_RETURN);
    Click("Record small level");
    // Labels count from 0 in the order of recording, and each cell of a recorded piece carries the
    // label of its small level.
    EXPECT_EQ(Canvas().CellAt({0, 1})->LevelLabel(), "0");
    EXPECT_EQ(Canvas().CellAt({4, 3})->LevelLabel(), "1");
    EXPECT_TRUE(Tool().PieceViews().empty());
    // Recorded cells stay marked: they cannot be painted again.
    Stroke(CellPoints({{0, 0}}));
    EXPECT_TRUE(Canvas().drawPoly.empty());
    Tool().editor.levelIF = "5";
    Click("Export big level");
    std::string text = ReadFile(data / "Resources/WeeklyLevels/Level 005/level content.txt");
    auto big = BigLevelData::Parse(text, "big");
    ASSERT_TRUE(big) << text;
    ASSERT_EQ(big->smallLevelDatas.size(), 2u);
    // The sizes count pieces and not cells: the first small level is one piece of two cells, the
    // second two pieces of one cell each.
    EXPECT_EQ(big->smallLevelDatas[0].size(), 1u);
    EXPECT_EQ(big->smallLevelDatas[1].size(), 2u);
    EXPECT_TRUE(fs::exists(data / "Resources/WeeklyLevels/Level 005/picture.jpg"));
}

TEST_F(ToolExportTest, BadInputSaysWhyAndWritesNothing) {
    OpenGrid({5, 4});
    Stroke(CellPoints({{1, 1}}));
    Key(SDLK_RETURN);
    // Kept for the comparison at the end, after the failed exports, the failed header read and the
    // failed attempts to open a picture.
    const AuthoringState painted = Tool().State();
    struct Case {
        const char *map, *level, *stars, *words;
    } cases[] = {{"abc", "1", "0", "Map must be"}, {"-1", "1", "0", "Map must be"},
                 {"1", "1.5", "0", "Level must be"}, {"1", "2", "x", "Stars must be"}};
    for (const Case& c : cases) {
        Tool().editor.mapIF = c.map;
        Tool().editor.levelIF = c.level;
        Tool().editor.starIF = c.stars;
        // The tool checks the fields before it writes. LevelDataEditor alone would have stored the
        // level text before noticing a bad star value, so the last case depends on this earlier
        // check. A map of -1 is a number but is refused as well.
        EXPECT_FALSE(Tool().ExtractLevel());
        EXPECT_TRUE(Tool().StatusIsError());
        EXPECT_NE(Tool().Status().find(c.words), std::string::npos) << Tool().Status();
        EXPECT_FALSE(fs::exists(data / "Resources")) << c.map << " " << c.level << " " << c.stars;
    }
    // A data folder that cannot hold folders.
    Tool().editor.mapIF = "1";
    Tool().editor.starIF = "0";
    // A plain file stands where the data folder should be, so creating folders below it fails
    // whatever the permissions are.
    WriteFile(data / "blocked", "a file, not a folder");
    Tool().dataFolder = data / "blocked";
    EXPECT_FALSE(Tool().ExtractLevel());
    EXPECT_NE(Tool().Status().find("Cannot write"), std::string::npos) << Tool().Status();
    Tool().dataFolder = data.Path();
    // A header that is not JSON leaves the fields alone.
    WriteFile(data / "Resources/Maps/Map 001/Map Content.txt", "{not json");
    Tool().editor.categoryIF = "Kept";
    // A broken header is an error and keeps the fields, unlike a missing one, which succeeds and
    // resets them.
    EXPECT_FALSE(Tool().GetCategory());
    EXPECT_EQ(Tool().editor.categoryIF, "Kept");
    EXPECT_NE(Tool().Status().find("not JSON"), std::string::npos);
    // A picture that cannot be read changes nothing of the painting.
    EXPECT_FALSE(Tool().OpenPicture(FixturePicture("garbage.png")));
    EXPECT_FALSE(Tool().OpenPicture(data / "no-such-picture.jpg"));
    EXPECT_TRUE(Tool().StatusIsError());
    // The comparison holds although text fields were edited on the way, so those fields take no
    // part in it.
    EXPECT_TRUE(Tool().State() == painted);
}

TEST_F(ToolExportTest, LargePicturesAreScaledToTheBoardAndDroppedFilesOpen) {
    fs::path big = MakePicture(2000, 1000, "big.png");
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    // The event stores a plain pointer into this string, so the string has to live until the event
    // is handled.
    std::string name = big.string();
    drop.drop.file = name.data();
    Send(drop);
    Step();
    ASSERT_TRUE(Canvas().Built());
    // Width and height shrink by the same factor: 2000 by 1000 is halved to reach the width of
    // 1000.
    EXPECT_EQ(Canvas().pictureSize, (Vector2Int{1000, 500}));
    EXPECT_EQ(toolApp->Panels().picturePath, big.string());
}

TEST_F(ToolExportTest, PlayThisLevelStartsTheGameOnTheLevelAndItCanBeWon) {
    OpenGrid({5, 4});
    ASSERT_TRUE(Tool().AutoPieces(3, 2)) << Tool().Status();
    Tool().editor.categoryIF = "Trial";
    Tool().editor.starIF = "0";
    Tool().editor.mapIF = "4";
    Tool().editor.levelIF = "2";
    ASSERT_TRUE(Tool().ExtractLevel()) << Tool().Status();
    std::string why;
    auto play = PlayLauncher::Prepare(data.Path(), 4, 2, MOSIVO_CONTENT, &why);
    ASSERT_TRUE(play) << why;
    EXPECT_EQ(ReadFile(*play / "Maps/Map 000/Level 000/level content.txt"),
              ReadFile(data / "Resources/Maps/Map 004/Level 002/level content.txt"));
    std::vector<std::string> command = Tool().PlayCommand();
    ASSERT_EQ(command.size(), 6u);
    EXPECT_EQ(command[1], "--content");
    EXPECT_EQ(command[2], (data / "Play").string());
    EXPECT_EQ(command[5], "--play-test") << "the level opens as an ordinary level, not as the tutorial";
    // The same command, headless, played by the game's own autoplay: the level opens and is won.
    std::string out = run(std::string(MOSIVO_BINARY) + " --content '" + command[2] + "' --data-dir '" + command[4] +
                          "' --play-test --headless --autoplay --levels 1 --seconds 120 --seed 1");
    EXPECT_NE(out.find(R"({"map":0,"level":0,"mode":"campaign")"), std::string::npos) << out;
}

// A fresh tool fills the level fields from the data folder, so "Play this level" goes ahead at once
// when the check is clean; choosing another collection takes its header and its next free level.
TEST_F(ToolExportTest, LevelFieldsStartFromTheDataFolderAndPlayGoesAhead) {
    WriteFile(data / "Resources/Maps/Map 002/Map Content.txt", R"({"category":"Birds","star_requirement":3})");
    for (int level : {0, 1}) WriteFile(ContentPaths::LevelFile(data.Path(), 2, level), "{}");
    ASSERT_TRUE(Tool().OpenPicture(MakePicture(600, 400)));
    Step();
    EXPECT_EQ(Tool().editor.mapIF, "0");
    EXPECT_EQ(Tool().editor.levelIF, "0");
    EXPECT_EQ(Tool().editor.categoryIF, AuthoringTool::kNewCollection);
    EXPECT_EQ(Tool().editor.starIF, "0");

    Type("Map", "2");
    EXPECT_EQ(Tool().editor.mapIF, "2");
    EXPECT_EQ(Tool().editor.levelIF, "2") << "levels 0 and 1 of Map 002 are taken";
    EXPECT_EQ(Tool().editor.categoryIF, "Birds");
    EXPECT_EQ(Tool().editor.starIF, "3");

    // Fields emptied by the author are filled again at export rather than refused.
    Tool().editor.levelIF = "";
    Tool().editor.starIF = " ";
    ASSERT_TRUE(Tool().AutoPieces(4, 3)) << Tool().Status();
    EXPECT_TRUE(Tool().Check().empty()) << Tool().Check().front();
    Tool().gameBinary = "/bin/true";  // stands in for the game: starts and ends at once
    EXPECT_TRUE(Tool().PlayThisLevel()) << Tool().Status();
    EXPECT_FALSE(Tool().StatusIsError()) << Tool().Status();
    EXPECT_EQ(Tool().editor.levelIF, "2");
    EXPECT_EQ(Tool().editor.starIF, "3");
    EXPECT_TRUE(fs::exists(ContentPaths::LevelFile(data.Path(), 2, 2)));
    EXPECT_TRUE(fs::exists(data / "Play/Maps/Map 000/Level 000/level content.txt"));
    Step(3);  // the tool collects the ended stand-in
}

TEST_F(ToolExportTest, HeadlessScreenshotShowsTheToolWithItsPanels) {
    fs::path picture = MakePicture(500, 350);
    fs::path shot = data / "tool.png";
    std::string out = run(std::string(MOSIVO_AUTHOR_BINARY) + " --data '" + data.Path().string() + "' --picture '" +
                          picture.string() + "' --headless --screenshot '" + shot.string() + "' --at 1");
    auto image = engine::Texture::LoadFromFile(shot);
    // The command's output is not examined; the evidence is the image file, which must exist and
    // decode before its size and pixels can be read.
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 1280);
    EXPECT_EQ(image->Height(), 800);
    // The picture's gradient shows in the middle of the game view (its blue channel is 90 there).
    engine::Color32 centre = image->GetPixel(640, 800 - 230);
    EXPECT_GT(centre.r + centre.g, 60);
    // The helper drops error output, so the option is found only if the help text goes to standard
    // output.
    EXPECT_NE(run(std::string(MOSIVO_AUTHOR_BINARY) + " --help").find("--screenshot"), std::string::npos);
}

}  // namespace
