// The player's own puzzles on screen: the creation panel makes a puzzle from a picture by taps (the
// piece count, the frame dragged and zoomed, "Make puzzle") and opens it at once; a file that is not
// a picture says so and keeps nothing; the pictures folder's shelf offers the player's photos; a
// dropped file opens the panel over a level; "My puzzles" lists, deletes only after asking, and
// shares into the pictures folder a file that opens again as the same puzzle.
#include "tests/progress/MainSceneFixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "board/SlotGenerator.h"
#include "cutter/PhotoGrid.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycaster.h"
#include "progress/OwnPuzzles.h"
#include "scenes/BackKey.h"
#include "screens/MapUI.h"
#include "screens/OwnPuzzleList.h"
#include "screens/OwnPuzzlesCard.h"
#include "screens/PhotoFrameView.h"
#include "screens/PictureShelf.h"
#include "screens/PuzzleMaker.h"

namespace fs = std::filesystem;

namespace {

// The fixture seeds one collection and two photos, and points the pictures folder of the
// environment at them, so the shelf shows known files and not those of whoever runs the test.
// After open() has filled the pointers, the tests drive the panel, the card and the list by taps
// and injected pointers. Results are checked on the widgets and, through stored(), in the puzzle
// store itself.
class OwnPuzzleScreensTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        engine::Prefs::SetInt("Tutorial", 2020);
        addMap(0, "Nature", 0, 10);
        photos = root / "photos";
        fs::create_directories(photos);
        photo = photos / "holiday.jpg";
        // The first test asks for the default piece count of a 900 x 600 picture, so this size and
        // that check must change together.
        writePhoto(photo, 900, 600, 0);
        writePhoto(photos / "garden.png", 500, 500, 1);
        setenv("XDG_PICTURES_DIR", photos.c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the variable must not outlive the test.
        unsetenv("XDG_PICTURES_DIR");
        MainSceneFixture::TearDown();
    }
    // A photo with detail: colour stripes and a gradient, different for each seed.
    static void writePhoto(const fs::path& path, int w, int h, int seed) {
        engine::Texture t(w, h);
        std::vector<engine::Color32> px(static_cast<size_t>(w) * static_cast<size_t>(h));
        // Red grows from left to right and blue with the rows, while green steps through five
        // levels from 0 to 240. The seed shifts the steps: the first pixel has green 0 for seed 0
        // and 60 for seed 1.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {
                    static_cast<uint8_t>((x * 255) / w), static_cast<uint8_t>(((x / 37 + y / 23 + seed) % 5) * 60),
                    static_cast<uint8_t>((y * 255) / h), 255};
        t.SetPixels(px);
        if (path.extension() == ".png") t.SavePNG(path);
        else t.SaveJPG(path, 90);
    }
    void open() {
        openMainScene();
        maker = PuzzleMaker::instance();
        list = OwnPuzzleList::instance();
        ASSERT_NE(maker, nullptr);
        ASSERT_NE(list, nullptr);
        map = MapUI::instance();
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->topCard, nullptr);
        // The card for the player's own puzzles is a component on the node above the collection
        // cards.
        card = map->topCard->GetComponent<OwnPuzzlesCard>();
    }
    void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        auto p = engine::Raycaster::RectPointToScreen(node);
        ASSERT_TRUE(p);
        engine::EventSystem::Current()->InjectTap(0, *p);
        app.RunFor(0.2);
    }
    // A wrong path is reported by name and gives null, which tap() then refuses, so a missing
    // widget fails the test without a crash.
    engine::Node* find(engine::Node* under, const char* path) {
        engine::Node* n = under ? under->Find(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    // Opens the store anew on each call, so the answer is what was kept and not what a screen
    // remembers.
    std::vector<OwnPuzzleInfo> stored() const { return OwnPuzzles::ForDataFolder().List(); }
    // Unwraps the position without a check, so the panel has to be on screen when this is called.
    engine::Vector2 boxCentre() const { return *engine::Raycaster::RectPointToScreen(maker->view->GetNode()); }

    fs::path photos, photo;
    PuzzleMaker* maker = nullptr;
    OwnPuzzleList* list = nullptr;
    OwnPuzzlesCard* card = nullptr;
    MapUI* map = nullptr;
};

TEST_F(OwnPuzzleScreensTest, APictureBecomesAPuzzleByTapsAndOpensAtOnce) {
    open();
    EXPECT_EQ(card->all(), 0);
    tap(card->createButton.get());
    ASSERT_TRUE(maker->shown());
    EXPECT_FALSE(maker->makeButton->IsInteractable()) << "nothing to make before a picture is chosen";

    maker->OpenFile(photo);
    app.RunFor(0.1);
    ASSERT_TRUE(maker->view->hasPicture()) << maker->message();
    // Choosing a picture sets a piece count to suit its size; the tap that follows overrides it.
    EXPECT_EQ(maker->pieces(), PhotoGrid::DefaultPieces(900, 600));
    tap(find(maker->panel.get(), "Body/Pieces/Pieces12"));
    EXPECT_EQ(maker->pieces(), 12);

    // Two fingers moving apart zoom in; the wheel zooms out and in about the pointer; a drag then
    // moves the frame with the finger, within the picture.
    auto* input = engine::EventSystem::Current();
    const engine::Vector2 c = boxCentre();
    // The fingers start 20 to each side of the centre and end 80 to each side, in six steps of one
    // frame each, so the view sees a gradual pinch and not a jump.
    input->InjectPointerDown(1, c - engine::Vector2{20, 0});
    input->InjectPointerDown(2, c + engine::Vector2{20, 0});
    for (int i = 1; i <= 6; ++i) {
        input->InjectPointerMove(1, c - engine::Vector2{20.0f + 10.0f * static_cast<float>(i), 0});
        input->InjectPointerMove(2, c + engine::Vector2{20.0f + 10.0f * static_cast<float>(i), 0});
        app.RunFor(1.0 / 60);
    }
    // The fingers are lifted exactly where the last move left them, so the release adds no
    // movement of its own.
    input->InjectPointerUp(1, c - engine::Vector2{80, 0});
    input->InjectPointerUp(2, c + engine::Vector2{80, 0});
    app.RunFor(0.05);
    EXPECT_GT(maker->view->frame().zoom(), 1.5f) << "the pinch spread the fingers to twice their distance";
    // Far more scrolling than is needed to undo the pinch: the zoom must stop at exactly 1 and not
    // go below it.
    input->InjectScroll(c, {0, -20});
    app.RunFor(0.05);
    EXPECT_FLOAT_EQ(maker->view->frame().zoom(), 1);
    // Zooming in again gives the frame room to move inside the picture before the drag.
    input->InjectScroll(c, {0, 3});
    app.RunFor(0.05);
    // A copy, so the drag below cannot change the values it is compared with.
    const BoardFrame before = maker->view->frame();
    EXPECT_GT(before.zoom(), 1.2f);
    const engine::Vector2 from = boxCentre();
    input->InjectPointerDown(0, from);
    for (int i = 1; i <= 6; ++i) {
        input->InjectPointerMove(0, from + engine::Vector2{-15.0f * static_cast<float>(i), 0});
        app.RunFor(1.0 / 60);
    }
    input->InjectPointerUp(0, from + engine::Vector2{-90, 0});
    app.RunFor(0.1);
    EXPECT_LT(maker->view->frame().focus().x, before.focus().x) << "the frame follows the finger to the left";
    // The drag must not push the frame over either side of the picture; half a pixel is allowed
    // for rounding on the right.
    const BoardFrame::Rect r = maker->view->frame().rect();
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, static_cast<float>(maker->view->frame().pictureWidth()) + 0.5f);

    std::string heard;
    // Added before the tap, because the event comes while the puzzle is being made.
    maker->storedEvt.Add([&heard](const std::string& id) { heard = id; });
    tap(maker->makeButton->GetNode());
    const auto puzzles = stored();
    ASSERT_EQ(puzzles.size(), 1u);
    EXPECT_EQ(heard, puzzles.front().id);
    // The chosen number is an upper limit, so the finished puzzle may have fewer pieces.
    EXPECT_LE(puzzles.front().pieces, 12);
    EXPECT_FALSE(maker->shown());
    auto* board = SlotGenerator::instance();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->playing) << "the puzzle opens at once";
    EXPECT_EQ(OwnPuzzles::PlayingId(), heard);
    // The card has counted the new puzzle without being told to refresh.
    EXPECT_EQ(card->all(), 1);
}

TEST_F(OwnPuzzleScreensTest, AFileThatIsNoPictureSaysSoAndKeepsNothing) {
    open();
    // Each name promises a picture and the bytes do not keep the promise, so the content has to
    // decide and not the extension. The cases are plain text, two broken beginnings of a picture
    // and an empty file.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"notes.jpg", "a shopping list, not a photo"},
        {"lying.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\xff')},
        {"cut.jpg", std::string("\xff\xd8\xff\xe0", 4) + std::string(30, '\0')},
        {"empty.jpg", ""},
    };
    for (const Case& c : cases) {
        const fs::path file = root / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        maker->OpenFile(file);
        app.RunFor(0.1);
        EXPECT_TRUE(maker->shown()) << c.name;
        EXPECT_FALSE(maker->view->hasPicture()) << c.name;
        EXPECT_FALSE(maker->message().empty()) << c.name << ": one clear message";
        EXPECT_FALSE(maker->makeButton->IsInteractable()) << c.name;
        // Calls the handler past the disabled button; the check after the loop shows that it
        // stored nothing.
        maker->_make();
    }
    // A path that does not exist must also end in a message.
    maker->OpenFile(root / "missing.jpg");
    app.RunFor(0.1);
    EXPECT_FALSE(maker->message().empty());
    EXPECT_TRUE(stored().empty());
    std::error_code error;
    // Both a folder never created and an empty one are fine; a half-written file left behind would
    // fail here even if the list did not show it.
    EXPECT_TRUE(!fs::exists(OwnPuzzles::ForDataFolder().Folder(), error) || fs::is_empty(OwnPuzzles::ForDataFolder().Folder()));
}

TEST_F(OwnPuzzleScreensTest, ASmallPictureSaysItWillLookSoftInOneLineAndIsStillMade) {
    open();
    const fs::path small = root / "small.png";
    writePhoto(small, 64, 48, 2);
    maker->OpenFile(small);
    app.RunFor(0.1);
    ASSERT_TRUE(maker->view->hasPicture()) << maker->message();
    tap(find(maker->panel.get(), "Body/Pieces/Pieces100"));
    EXPECT_EQ(maker->pieces(), 100);
    // Kept as a copy, because the message changes with the piece count and is compared again
    // below.
    const std::string line = maker->message();
    EXPECT_FALSE(line.empty()) << "a 64 x 48 picture cut for 100 pieces is enlarged far past the cutter's limit";
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    tap(find(maker->panel.get(), "Body/Pieces/Pieces6"));
    EXPECT_NE(maker->message(), line) << "fewer pieces, another line (or none)";
    tap(maker->makeButton->GetNode());
    EXPECT_EQ(stored().size(), 1u) << "a warning, not a refusal";
}

TEST_F(OwnPuzzleScreensTest, TheShelfOffersThePicturesFolderAndADropOpensThePanelOverALevel) {
    open();
    tap(card->createButton.get());
    ASSERT_TRUE(maker->shown());
    ASSERT_NE(maker->shelf.get(), nullptr);
    EXPECT_EQ(maker->shelf->pictures().size(), 2u);
    // Thumbnails are not ready the moment the panel opens; without this wait the slot might still
    // have no texture.
    maker->shelf->AwaitPage();
    ASSERT_TRUE(maker->shelf->settled());
    ASSERT_NE(maker->shelf->slots[0]->GetTexture(), nullptr);
    // The sources are 900 and 500 pixels wide, so the match shows that the slot holds a scaled
    // thumbnail.
    EXPECT_EQ(maker->shelf->slots[0]->GetTexture()->Width(), maker->shelf->thumbnailPixels);
    EXPECT_FALSE(maker->shelf->tiles[2]->ActiveSelf()) << "two pictures: the other places are empty";
    tap(maker->shelf->tiles[1].get());
    ASSERT_TRUE(maker->view->hasPicture()) << maker->message();
    tap(find(maker->panel.get(), "Header/BackButton"));
    EXPECT_FALSE(maker->shown());
    EXPECT_TRUE(stored().empty()) << "closing the panel keeps nothing";

    // A picture dropped onto the window while a level is played: the panel opens over the level.
    tap(map->Cards().front()->GetNode());
    app.RunFor(1);
    ASSERT_TRUE(SlotGenerator::instance()->playing);
    // The call needs no pointer to the panel, and the file is taken up during the frames that
    // follow, so the checks come after them.
    PuzzleMaker::OpenLater(photo);
    app.RunFor(0.1);
    EXPECT_TRUE(maker->shown());
    EXPECT_TRUE(maker->view->hasPicture());
    // shown() would be true even with the level drawn above the panel. Asking what a tap in the
    // middle would hit proves the order on screen.
    const auto top = engine::Raycaster::Raycast(boxCentre());
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top == maker->view->GetNode() || top->IsChildOf(maker->panel.get())) << "the panel is on top";
}

TEST_F(OwnPuzzleScreensTest, MyPuzzlesDeletesOnlyAfterAskingAndSharesWhatOpensAsTheSamePuzzle) {
    open();
    OwnPuzzles store = OwnPuzzles::ForDataFolder();
    const OwnPuzzleDraft draft = OwnPuzzles::OpenFile(photo);
    ASSERT_TRUE(draft.ok()) << draft.error;
    // Made directly in the store and not through the panel, which is why the card is told to
    // refresh before it is tapped.
    const OwnPuzzleResult made = store.Make(draft, PhotoFrame{}, 6);
    ASSERT_TRUE(made.ok()) << made.error;
    const fs::path shareFolder = root / "shared";
    // Sharing gets a folder that does not exist yet, so finding the file there also shows that the
    // folder is created on the way.
    list->shareFolder = shareFolder;

    card->Refresh();
    tap(card->GetNode());
    ASSERT_TRUE(list->shown());
    ASSERT_EQ(list->Tiles().size(), 1u);
    // Good only until the delete is confirmed; the list has dropped its tiles after that, and the
    // pointer is not used again.
    OwnPuzzleTile* tile = list->Tiles().front();
    EXPECT_EQ(tile->info().id, made.id);

    tap(tile->shareButton.get());
    const fs::path shared = shareFolder / ("mosivo-puzzle-" + made.id + ".jpg");
    EXPECT_TRUE(fs::exists(shared));
    EXPECT_NE(list->note().find(shared.filename().string()), std::string::npos) << list->note();
    tap(tile->deleteButton.get());
    ASSERT_TRUE(list->confirm->ActiveInHierarchy());
    EXPECT_EQ(list->deleteAsked(), made.id);
    EXPECT_EQ(stored().size(), 1u) << "nothing goes before the player says so";
    tap(find(list->confirm.get(), "Dialog/KeepButton"));
    EXPECT_FALSE(list->confirm->ActiveInHierarchy());
    EXPECT_EQ(stored().size(), 1u);
    // Asked a second time, so "Keep" must have put the question away without blocking the next
    // one.
    tap(tile->deleteButton.get());
    tap(find(list->confirm.get(), "Dialog/DeleteButton"));
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(list->Tiles().empty());
    EXPECT_TRUE(list->emptyText->GetNode()->ActiveInHierarchy());

    // The share file, opened as a drop would open it, is the same puzzle again, and only once.
    std::string imported;
    maker->storedEvt.Add([&imported](const std::string& id) { imported = id; });
    // The first pass brings the deleted puzzle back under its old id. The second finds it already
    // there and must leave one entry, not two.
    for (int twice = 0; twice < 2; ++twice) {
        maker->OpenFile(shared);
        app.RunFor(0.2);
        EXPECT_EQ(imported, made.id);
        EXPECT_EQ(stored().size(), 1u);
    }
    EXPECT_TRUE(SlotGenerator::instance()->playing) << "an imported puzzle opens at once";
}

TEST_F(OwnPuzzleScreensTest, TheBackKeyClosesThePanelThenTheQuestionThenTheList) {
    open();
    auto* back = app.FindObjectOfType<scenes::BackKey>();
    ASSERT_NE(back, nullptr);
    maker->OpenFile(photo);
    app.RunFor(0.1);
    ASSERT_TRUE(maker->shown());
    // Back() is called directly, and true means that the press was used up by something on screen.
    EXPECT_TRUE(back->Back());
    EXPECT_FALSE(maker->shown());
    EXPECT_TRUE(stored().empty());

    OwnPuzzles store = OwnPuzzles::ForDataFolder();
    // Stored without going through the panel, and no refresh follows: the list has to find the
    // puzzle when it opens.
    ASSERT_TRUE(store.Make(OwnPuzzles::OpenFile(photo), PhotoFrame{}, 6).ok());
    tap(card->GetNode());
    ASSERT_EQ(list->Tiles().size(), 1u);
    tap(list->Tiles().front()->deleteButton.get());
    ASSERT_TRUE(list->confirm->ActiveInHierarchy());
    EXPECT_TRUE(back->Back());
    EXPECT_FALSE(list->confirm->ActiveInHierarchy());
    EXPECT_TRUE(list->shown()) << "back answers the question first, as \"Keep\"";
    EXPECT_EQ(stored().size(), 1u);
    // With the question gone, the next press reaches the list itself.
    EXPECT_TRUE(back->Back());
    EXPECT_FALSE(list->shown());
}

}  // namespace
