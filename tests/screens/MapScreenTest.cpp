// The home screen and the level list as the main scene builds them: the cards follow the stored
// progress, the popup queue runs its steps one at a time (collection reward, unlocking by stars,
// tutorial hand), the unlock popup sells a collection for gems, and the level list shows, pools and
// opens its levels.
#include "tests/progress/MainSceneFixture.h"

#include <limits>

#include <cmath>

#include "board/SlotGenerator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Raycaster.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"
#include "rewards/ClaimCoinUI.h"
#include "scenes/GameScenes.h"
#include "screens/LevelThumbnails.h"
#include "screens/LevelUI.h"
#include "screens/LevelWarningPopup.h"
#include "screens/MapUI.h"
#include "screens/NewMapPopup.h"

using engine::Prefs;

namespace {

// Tests write the stored progress first and call open() afterwards, because the scene reads it
// while it is built. From then on they act by taps or direct calls, give the app time so that
// queued steps and animations can pass, and read the result from the widgets or from the store.
// The two pointers are null until open() has run, and card() and the other helpers that go through
// map need it too.
class MapScreenTest : public MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        // Cleared on both sides of a test, since the tests reuse the same collection ids and one
        // test's thumbnails must not turn up in the next.
        LevelThumbnails::Clear();
        // The arguments are the id, the name, the stars asked and the number of levels: this one
        // asks for none and reads "0/3" on its card, while the next asks for 2 stars.
        addMap(0, "Nature", 0, 3);
        addMap(1, "Art", 2, 2);
        addMap(2, "Sky", 2, 2);
        addMap(3, "Daily Puzzle", 0, 2);
    }
    void TearDown() override {
        LevelThumbnails::Clear();
        MainSceneFixture::TearDown();
    }
    // The main scene, past its opening curtain and the queue of its first opening.
    void open() {
        openMainScene();
        map = MapUI::instance();
        dm = DataManager::instance();
        ASSERT_NE(map, nullptr);
        ASSERT_FALSE(map->curtainUp());
    }
    // Reopens the map as a screen closing over it would, and lets the queue reach its popups.
    void reopen() {
        // _Open() starts the popup queue again; its steps need running frames, hence the half
        // second before anything is checked.
        map->_Open();
        app.RunFor(0.5);
    }
    // Looks a card up by collection id, because its place in the list is not its id. The result is
    // null for a collection without a card, such as id 3.
    MapButton* card(int mapID) {
        for (MapButton* c : map->Cards())
            if (c->data()->mapID() == mapID) return c;
        return nullptr;
    }
    void tap(engine::Node* node) {
        // A missing widget is reported here and ends the helper before the null pointer is used.
        ASSERT_NE(node, nullptr);
        auto p = engine::Raycaster::RectPointToScreen(node);
        ASSERT_TRUE(p);
        // The tap goes to a screen position and not to the node's handler, so it also depends on
        // the node being on screen and not covered.
        engine::EventSystem::Current()->InjectTap(0, *p);
        app.RunFor(0.1);
    }
    bool popupShown() const { return map->newMapPopup->GetNode()->ActiveInHierarchy(); }
    // Being visible is not enough: the hand can also be up while it points at the daily puzzle, so
    // it must sit below this card's node as well.
    bool handOn(MapButton* c) const { return map->handClick->ActiveInHierarchy() && map->handClick->IsChildOf(c->GetNode()); }

    MapUI* map = nullptr;
    DataManager* dm = nullptr;
};

TEST_F(MapScreenTest, FirstStartOpensTheTutorialAndTheCardsShowTheCatalogue) {
    // No "Tutorial" mark is stored here, so opening goes straight into a level. Tests that need to
    // start on the map store 2020 under that key first.
    open();
    auto* board = SlotGenerator::instance();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->playing) << "the very first start opens collection 0, level 0";
    EXPECT_TRUE(board->isTutorial);
    ASSERT_EQ(map->Cards().size(), 3u) << "the daily collection has no card";
    EXPECT_EQ(card(0)->categoryText->GetText(), "Nature");
    EXPECT_EQ(card(0)->progressText->GetText(), "0/3");
    EXPECT_FALSE(card(0)->imageStackIcon->ActiveSelf());
    // With no stars owned and 2 asked, the lock and the star count stand where an open card shows
    // its progress.
    EXPECT_TRUE(card(1)->lockObj->ActiveSelf());
    EXPECT_TRUE(card(1)->starText->GetNode()->ActiveSelf());
    EXPECT_FALSE(card(1)->progressText->GetNode()->ActiveSelf());
    EXPECT_EQ(card(1)->starText->GetText(), "2");
    EXPECT_FALSE(popupShown()) << "a collection asking for no stars opens without a popup";
}

// Each card shows its own collection's icon with the look's rounded corners (the icons are styled
// together, away from the frame, then handed to their cards).
TEST_F(MapScreenTest, EachCardShowsItsOwnIconWithRoundedCorners) {
    // Red and blue alone tell the three apart: (200, 30), (30, 30) and (30, 200). An icon handed
    // to the wrong card therefore fails at least one of the two colour checks.
    const engine::Color32 colours[] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}};
    for (int m = 0; m < 3; ++m) {
        engine::Texture icon(96, 96);
        icon.SetPixels(std::vector<engine::Color32>(96 * 96, colours[m]));
        ASSERT_TRUE(icon.SavePNG(root / mapFolder(m) / "map icon.png"));
    }
    open();
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        ASSERT_NE(card(m), nullptr);
        const auto shown = card(m)->mapIcon->GetTexture();
        ASSERT_NE(shown, nullptr);
        // The fixed positions below rely on this size: 48 is in the middle and 95 is the last
        // pixel.
        ASSERT_EQ(shown->Width(), 96);
        EXPECT_EQ(shown->GetPixel(48, 48).r, colours[m].r);
        EXPECT_EQ(shown->GetPixel(48, 48).b, colours[m].b);
        EXPECT_EQ(shown->GetPixel(48, 48).a, 255);
        // The source was opaque everywhere, so a transparent corner can only come from the
        // styling.
        EXPECT_EQ(shown->GetPixel(0, 0).a, 0) << "a rounded corner";
        EXPECT_EQ(shown->GetPixel(95, 95).a, 0) << "a rounded corner";
    }
}

TEST_F(MapScreenTest, StarsExactlyAtTheRequirementUnlockOneCollectionPerOpening) {
    Prefs::SetInt("Tutorial", 2020);
    // Collections 1 and 2 both ask for 2 stars, so 1 star reaches neither and 2 stars reach both
    // at once, which is what the one-per-opening rule needs to be seen.
    Prefs::SetInt("star", 1);
    open();
    EXPECT_FALSE(card(1)->data()->unlocked()) << "one star fewer than asked";
    EXPECT_FALSE(popupShown());

    dm->setStar(2);
    reopen();
    EXPECT_TRUE(card(1)->data()->unlocked());
    EXPECT_FALSE(card(2)->data()->unlocked()) << "the second reachable collection waits for the next opening";
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(map->newMapPopup->contentText->GetText(), "You just unlock a new content.");
    EXPECT_EQ(map->newMapPopup->categoryText->GetText(), "Art");
    EXPECT_TRUE(map->newMapPopup->playButton->ActiveSelf());
    EXPECT_FALSE(map->newMapPopup->buyBtn->GetNode()->ActiveSelf());
    EXPECT_FALSE(map->handClick->ActiveInHierarchy()) << "the queue is held by the popup";

    // Closing the popup is what lets the queue go on to its next step.
    tap(map->newMapPopup->closeBtn->GetNode());
    EXPECT_FALSE(popupShown());
    app.RunFor(0.6);  // the popup's release waits 0.45 s, then the tutorial step shows the hand
    EXPECT_TRUE(handOn(card(0)));

    // The star count is still 2: stars are compared with the requirement and not spent, so a
    // second opening is enough to unlock the other collection.
    reopen();
    EXPECT_TRUE(card(2)->data()->unlocked());
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(map->newMapPopup->categoryText->GetText(), "Sky");
}

TEST_F(MapScreenTest, LockedCardOpensThePopupThatSellsItForGems) {
    Prefs::SetInt("Tutorial", 2020);
    // One gem below the price of 100, to test the edge; later exactly 100 must be enough and leave
    // 0.
    Prefs::SetInt("gem", 99);
    open();
    tap(card(1)->GetNode());
    ASSERT_TRUE(popupShown());
    NewMapPopup* popup = map->newMapPopup;
    EXPECT_EQ(popup->contentText->GetText(), "You need to collect            \nto unlock this content.");
    EXPECT_EQ(popup->starText->GetText(), "2");
    EXPECT_EQ(popup->priceText->GetText(), "100");
    EXPECT_FALSE(popup->playButton->ActiveSelf());
    EXPECT_FALSE(popup->buyBtn->IsInteractable()) << "99 gems do not buy a collection of 100";
    // Calls the handler past the disabled button, so the handler has to refuse by itself and leave
    // gems and lock as they are.
    popup->_unlock();
    EXPECT_EQ(dm->gem(), 99);
    EXPECT_FALSE(card(1)->data()->unlocked());

    // The popup is closed and opened again around the change of gems, so the button is judged on a
    // popup that opened with 100.
    tap(popup->GetNode()->Find("Dialog/Close"));
    dm->setGem(100);
    tap(card(1)->GetNode());
    ASSERT_TRUE(popup->buyBtn->IsInteractable());
    tap(popup->buyBtn->GetNode());
    EXPECT_EQ(dm->gem(), 0);
    EXPECT_TRUE(card(1)->data()->unlocked());
    EXPECT_FALSE(card(1)->lockObj->ActiveSelf());
    // The same popup turns from the offer into the unlocked message without being closed in
    // between.
    EXPECT_EQ(popup->contentText->GetText(), "You just unlock a new content.");
    ASSERT_TRUE(popup->playButton->ActiveSelf());
    tap(popup->playButton.get());
    app.RunFor(0.8);  // under the cover
    EXPECT_FALSE(popupShown());
    ASSERT_TRUE(SlotGenerator::instance()->playing) << "play opens the collection's first level";
    EXPECT_EQ(SlotGenerator::instance()->data->mapID, 1);
    // Playing stores which collection was opened last; the map reads this value to scroll to that
    // card and mark it.
    EXPECT_EQ(Prefs::GetInt("lastUnfinishedMapID"), 1);
    EXPECT_FALSE(map->panel->ActiveSelf());
}

TEST_F(MapScreenTest, CollectionRewardIsAtLeastFiveCoinsAndGivenOnce) {
    Prefs::SetInt("Tutorial", 2020);
    // Its 20 levels make it the longest collection and so set the cap for the cases below. Asking
    // 50 stars keeps it locked, so no unlock popup gets in the way.
    addMap(4, "Long", 50, 20);
    open();
    ClaimCoinUI* claim = ClaimCoinUI::instance();
    ASSERT_NE(claim, nullptr);
    // The payout follows the level count between a floor of 5 and a cap at the longest collection:
    // 3 levels are raised to 5 coins, 5 and 20 pay as they are, and the largest int is cut to 20.
    struct Case {
        int levels, coins;
    } cases[] = {{3, 5}, {5, 5}, {20, 20}, {std::numeric_limits<int>::max(), 20} /* no more than the longest pays */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        // This leaves the reward owed under "justFinishedACollection"; the claim panel is expected
        // after the next opening, when the queue gets to it.
        GameManager::instance()->FinishCollection(c.levels);
        reopen();
        ASSERT_TRUE(claim->isOpen());
        EXPECT_EQ(claim->coin, c.coins);
        EXPECT_EQ(claim->contentText->GetText(), "Collection complete reward!");
        // Owed until the coins are taken: a game ended while the panel is up offers it again.
        EXPECT_EQ(Prefs::GetInt("justFinishedACollection"), c.levels);
        EXPECT_TRUE(map->queueBusy()) << "held until the claim panel finishes";
        // The balance carries over from case to case, so each payment is measured against the
        // value just before its own tap.
        const int coins = dm->coin();
        // Turning down the panel's offer still pays the plain reward.
        tap(claim->noThanksBtn.get());
        EXPECT_EQ(dm->coin(), coins + c.coins);
        EXPECT_EQ(Prefs::GetInt("justFinishedACollection"), 0) << "the mark goes with the coins";
        app.RunFor(3);
        EXPECT_FALSE(claim->isOpen());
        EXPECT_FALSE(map->queueBusy());
        reopen();
        EXPECT_FALSE(claim->isOpen()) << "no second reward";
        EXPECT_EQ(dm->coin(), coins + c.coins);
    }
}

TEST_F(MapScreenTest, TutorialHandPointsAtTheFirstCardWithOneToThreeStars) {
    Prefs::SetInt("Tutorial", 2020);
    Prefs::SetInt("Map1Unlocked", 2020);  // nothing for the stars to unlock on the way
    Prefs::SetInt("Map2Unlocked", 2020);
    open();
    // The values lie on both sides of each edge: 0 shows no hand, 1 and 3 are the ends of the
    // range for the first card, and 4 is the first count past it.
    for (int stars : {0, 1, 3, 4}) {
        dm->setStar(stars);
        reopen();
        EXPECT_EQ(handOn(map->unfinishesMapButtons.front()), stars >= 1 && stars <= 3) << stars;
        // From 4 stars the hand points at the daily puzzle instead, while none has been won yet.
        EXPECT_EQ(map->handClick->ActiveInHierarchy(), stars >= 1) << stars;
        EXPECT_EQ(map->queueBusy(), stars >= 1) << "the hand holds the queue: " << stars;
    }
    // Back inside the range, because the loop ended at 4 stars with the hand away from the first
    // card.
    dm->setStar(2);
    reopen();
    ASSERT_TRUE(handOn(card(0)));
    tap(card(0)->GetNode());
    EXPECT_FALSE(map->handClick->ActiveInHierarchy()) << "following the hand hides it";
    // Checked apart from visibility, since handOn() would also be false for a hidden hand that is
    // still attached to the card.
    EXPECT_FALSE(map->handClick->IsChildOf(card(0)->GetNode()));
    app.RunFor(0.2);
    EXPECT_FALSE(map->queueBusy()) << "and releases the queue";
}

TEST_F(MapScreenTest, AFinishedCollectionMovesToTheFinishedList) {
    Prefs::SetInt("Tutorial", 2020);
    // The stored number counts passed levels, so with three levels 2 leaves one to play and 3
    // means finished.
    Prefs::SetInt("Map0CurrentLevel", 2);
    open();
    EXPECT_TRUE(card(0)->imageStackIcon->ActiveSelf());
    ASSERT_EQ(map->finishesMapButtons.size(), 0u);
    // The first refresh is the counterexample: with 2 of 3 passed the card must stay where it is.
    map->RefreshMap(0);
    EXPECT_EQ(map->finishesMapButtons.size(), 0u) << "not finished yet";
    Prefs::SetInt("Map0CurrentLevel", 3);
    map->RefreshMap(0);
    ASSERT_EQ(map->finishesMapButtons.size(), 1u);
    // The card itself is moved and not built anew, and card() still finds it, so Cards() covers
    // finished cards too.
    EXPECT_EQ(map->finishesMapButtons[0], card(0));
    EXPECT_TRUE(card(0)->GetNode()->IsChildOf(map->finishedMapContent));
    EXPECT_TRUE(map->finishedHeader->ActiveSelf());
    EXPECT_FALSE(card(0)->rewardObj->ActiveSelf());
    map->RefreshMap(0);  // no unfinished card with that id: nothing happens
    EXPECT_EQ(map->finishesMapButtons.size(), 1u);
}

TEST_F(MapScreenTest, StoredLevelAboveTheCountReadsAsNonePassedWithoutRewritingIt) {
    Prefs::SetInt("Tutorial", 2020);
    Prefs::SetInt("Map0CurrentLevel", 7);  // not a number of levels this collection has
    open();
    // The valid range is 0 to 3. A plain "at least 3" test would take 7 for finished; a value out
    // of range has to read as 0 instead.
    EXPECT_FALSE(card(0)->data()->finished()) << "not finished without its stars";
    EXPECT_EQ(card(0)->progressText->GetText(), "0/3");
    EXPECT_TRUE(map->finishesMapButtons.empty());
    EXPECT_EQ(Prefs::GetInt("Map0CurrentLevel"), 7) << "the store keeps it until a win writes the next";
}

TEST_F(MapScreenTest, TheCollectionOpenedLastIsScrolledIntoView) {
    // Ten more open collections make the list long enough for card 9 to start far below the view.
    for (int m = 4; m < 14; ++m) addMap(m, "More " + std::to_string(m), 0, 2);
    Prefs::SetInt("Tutorial", 2020);
    Prefs::SetInt("lastUnfinishedMapID", 9);
    open();
    MapButton* last = card(9);
    EXPECT_NEAR(last->GetNode()->Position().y, 1, 0.05) << "a card far below comes to world y = 1";
    EXPECT_TRUE(last->lastObj->ActiveSelf());
    EXPECT_FALSE(card(0)->lastObj->ActiveSelf());

    Prefs::SetInt("lastUnfinishedMapID", 1);
    map->scroll->SetVerticalNormalizedPosition(1);  // back at the top, where the second card is in view
    // Read after the scroll position is set, so that any later difference comes from goToLasMap()
    // alone.
    const float before = card(1)->GetNode()->Position().y;
    map->goToLasMap();
    EXPECT_FLOAT_EQ(card(1)->GetNode()->Position().y, before) << "a card within 5 units of the middle stays";
    // The mark for the last opened card moves even when the list does not have to scroll.
    EXPECT_TRUE(card(1)->lastObj->ActiveSelf());
    EXPECT_FALSE(last->lastObj->ActiveSelf());
}

TEST_F(MapScreenTest, CardsShrinkAwayFromTheMiddleOfTheList) {
    for (int m = 4; m < 10; ++m) addMap(m, "More " + std::to_string(m), 0, 2);
    Prefs::SetInt("Tutorial", 2020);
    open();
    // Scale and position are compared closely below, so one more frame lets the scales follow the
    // place where the list came to rest.
    app.RunFrames(1);
    for (MapButton* c : map->unfinishesMapButtons) {
        // The distance from the middle in units of EffectRange, the same above and below: half a
        // range away gives 0.5, and the curve turns that into the scale.
        const float d = std::fabs(c->GetNode()->Position().y - map->centerY) / map->EffectRange;
        EXPECT_FLOAT_EQ(c->GetNode()->LocalScale().x, map->scaleAC->Evaluate(d)) << c->data()->mapID();
    }
    // The loop would also pass with a flat curve; this comparison shows that the scale really
    // falls with distance.
    const float nearest = card(4)->GetNode()->LocalScale().x;
    const float farthest = map->unfinishesMapButtons.back()->GetNode()->LocalScale().x;
    EXPECT_LT(farthest, nearest) << "the list's far end is smaller";
}

TEST_F(MapScreenTest, BackClosesPopupsFirstThenLeavesTheLevelForWhereItWasStartedAndTheList) {
    Prefs::SetInt("Tutorial", 2020);
    // One of three levels is passed. That makes list button 1 the next playable level and button 2
    // a level that is still out of reach, and both are used below.
    Prefs::SetInt("Map0CurrentLevel", 1);
    // One scene runs through all the sections, and each starts from the screen the one before
    // left, so a step added in between must restore that screen.
    open();
    tap(card(1)->GetNode());
    ASSERT_TRUE(popupShown());
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(0.2);
    EXPECT_FALSE(popupShown());

    // A level played from its collection's card goes back to the map.
    tap(card(0)->GetNode());
    app.RunFor(3);  // the cover, then the controls fade in
    auto* board = SlotGenerator::instance();
    auto* list = LevelUI::instance();
    ASSERT_TRUE(board->playing);
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(1.5);
    EXPECT_FALSE(board->playing);
    EXPECT_FALSE(list->panel->ActiveInHierarchy());
    EXPECT_TRUE(map->panel->ActiveInHierarchy()) << "back from a level started on the map shows the map";

    // One played from the collection's list goes back to the list, by the key as by the button.
    for (bool byKey : {true, false}) {
        // This button opens the level list, while a tap on the card itself starts a level
        // directly; where Back leads depends on which of the two was used.
        tap(card(0)->levelListBtn.get());
        app.RunFor(1);
        ASSERT_TRUE(list->panel->ActiveInHierarchy());
        tap(list->Buttons()[1]->GetNode());
        app.RunFor(3);
        ASSERT_TRUE(board->playing) << byKey;
        if (byKey)
            engine::EventSystem::Current()->InjectBack();
        else
            tap(board->backBtn->GetNode());
        app.RunFor(1.5);
        EXPECT_FALSE(board->playing) << byKey;
        ASSERT_TRUE(list->panel->ActiveInHierarchy()) << "back from a level of the list shows the list: " << byKey;
        // The pass by button leaves the list open on purpose, because the checks after the loop
        // start from it.
        if (!byKey) break;
        engine::EventSystem::Current()->InjectBack();  // the list closes onto the map
        app.RunFor(1.2);
        ASSERT_FALSE(list->panel->ActiveInHierarchy());
    }
    // Level index 2 lies beyond the stored progress of 1, so the tap brings up the warning and no
    // level.
    tap(list->Buttons()[2]->GetNode());
    ASSERT_TRUE(list->levelWarningPopup->GetNode()->ActiveInHierarchy());
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(0.2);
    EXPECT_FALSE(list->levelWarningPopup->GetNode()->ActiveInHierarchy());
    EXPECT_TRUE(list->panel->ActiveInHierarchy()) << "the popup closes before the list";
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(0.8);
    EXPECT_FALSE(list->panel->ActiveInHierarchy());
    EXPECT_TRUE(map->panel->ActiveInHierarchy());
    // Nothing is left to close, so this last press must change nothing.
    engine::EventSystem::Current()->InjectBack();
    app.RunFor(0.5);
    EXPECT_TRUE(map->panel->ActiveInHierarchy()) << "the home screen stays";
}

}  // namespace

namespace {

// Adds nothing to the fixture; the separate type gives this test a suite name of its own.
class DeliveredCardTest : public MapScreenTest {};

}  // namespace

// A collection the feed delivers while the map is up gets its card after the others, marked "New"
// until the player opens it; a packaged one never is.
TEST_F(DeliveredCardTest, ADeliveredCollectionGetsACardMarkedNewUntilItIsOpened) {
    addMap(9, "Fresh", 0, 2);
    open();
    // Taken before AddMap(), so the check below does not depend on how many collections were
    // seeded.
    const size_t cards = map->Cards().size();
    MapData fresh(std::string("Fresh"), 9, 0);
    fresh.SetIdentity("fresh", true);
    // The object is passed by address and still used after the card was opened, so it has to stay
    // alive until the last check.
    map->AddMap(&fresh);
    app.RunFor(0.2);
    ASSERT_EQ(map->Cards().size(), cards + 1);
    MapButton* added = card(9);
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(added->newObj);
    EXPECT_TRUE(added->newObj->ActiveSelf());
    EXPECT_FALSE(card(0)->newObj->ActiveSelf()) << "packaged collections are never new";
    added->_openLevelList();  // nothing passed yet: the card plays its first level
    app.RunFor(1);
    EXPECT_FALSE(fresh.isNew());
    // Either a hidden badge or one that is gone altogether is accepted.
    EXPECT_FALSE(added->newObj && added->newObj->ActiveSelf());
    // The opening is also recorded in the store under the collection's id, not just on the card.
    EXPECT_EQ(Prefs::GetInt("Map9Opened"), 2020);
}
