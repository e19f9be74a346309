#include "screens/MapUI.h"

#include "engine/storage/Prefs.h"
#include "engine/tween/NodeTweens.h"
#include "progress/DataManager.h"
#include "progress/GameManager.h"

namespace {
constexpr const char* kDailyCategory = "Daily Puzzle";
}

void MapUI::Load(const std::vector<MapData*>& maps, std::function<void()> finishCallback) {
    if (!unfinishedMapContent || !mapButtonPrefab) return;
    engine::Ref<MapUI> self(this);
    for (MapData* map : maps) {
        if (map->category() == kDailyCategory) continue;
        MapButton* card = mapButtonPrefab.Instantiate<MapButton>(unfinishedMapContent);
        if (!card) continue;
        card->SetData(map);
        card->clicked.Add([self](MapButton* c) { if (self) self->onCard(c); });
        unfinishesMapButtons.push_back(card);
    }
    sortCards();
    if (scroll) scroll->SetVerticalNormalizedPosition(1);
    _Open();
    StartRoutine(curtain(std::move(finishCallback)));
}

engine::Routine MapUI::curtain(std::function<void()> finishCallback) {
    curtainUp_ = true;
    if (loadingCG) {
        loadingCG->GetNode()->SetActive(true);
        loadingCG->SetAlpha(1);
        loadingCG->SetBlocksRaycasts(true);
    }
    co_await engine::WaitSeconds{curtainSeconds};
    if (loadingCG) {
        bool faded = false;
        engine::tweens::Fade(loadingCG, 0, 0.5f).OnComplete([&faded] { faded = true; });
        co_await engine::WaitUntil{[&faded] { return faded; }};
        loadingCG->SetBlocksRaycasts(false);
        loadingCG->GetNode()->SetActive(false);
    }
    curtainUp_ = false;
    if (finishCallback) finishCallback();
}

void MapUI::_Open() {
    if (panel) panel->SetActive(true);
    checkStarToUnlock();
    for (MapButton* card : Cards()) card->Refresh();
    sortCards();
}

void MapUI::Close() {
    if (panel) panel->SetActive(false);
}

void MapUI::MapOpen(MapButton* card) {
    if (card && card->data()) engine::Prefs::SetInt("lastUnfinishedMapID", card->data()->mapID());
}

int MapUI::lastUnfinishedMapID() const { return engine::Prefs::GetInt("lastUnfinishedMapID", 0); }

std::vector<MapButton*> MapUI::Cards() const {
    std::vector<MapButton*> all = unfinishesMapButtons;
    all.insert(all.end(), finishesMapButtons.begin(), finishesMapButtons.end());
    return all;
}

void MapUI::RefreshMap(int mapID) {
    for (MapButton* card : Cards())
        if (card->data() && card->data()->mapID() == mapID) card->Refresh();
    sortCards();
}

void MapUI::checkStarToUnlock() {
    auto* dm = DataManager::instance();
    if (!dm) return;
    for (MapButton* card : Cards()) {
        MapData* map = card->data();
        if (map && !map->unlocked() && dm->star() >= map->starRequirement()) {
            map->Unlock();
            card->Refresh();
        }
    }
}

void MapUI::sortCards() {
    // A finished collection moves to the finished list, keeping catalogue order in both lists.
    std::vector<MapButton*> all = Cards();
    std::sort(all.begin(), all.end(),
              [](MapButton* a, MapButton* b) { return a->data()->mapID() < b->data()->mapID(); });
    unfinishesMapButtons.clear();
    finishesMapButtons.clear();
    for (MapButton* card : all) {
        bool done = card->data()->finished();
        (done ? finishesMapButtons : unfinishesMapButtons).push_back(card);
        engine::Node* list = done && finishedMapContent ? finishedMapContent : unfinishedMapContent;
        if (card->GetNode()->Parent() != list) card->GetNode()->SetParent(list);
        card->GetNode()->SetAsLastSibling();
    }
    if (finishedHeader) finishedHeader->SetActive(!finishesMapButtons.empty());
    layout();
}

void MapUI::layout() {
    // Top to bottom from the content's top edge: the unfinished cards, the header, the finished ones.
    float y = 20;
    auto place = [&](engine::Node* n, float height) {
        n->SetLocalPosition({0, -(y + height / 2)});
        y += height;
    };
    for (MapButton* card : unfinishesMapButtons) place(card->GetNode(), cardSpacing);
    if (finishedHeader && !finishesMapButtons.empty()) place(finishedHeader, headerHeight);
    for (MapButton* card : finishesMapButtons) place(card->GetNode(), cardSpacing);
    if (unfinishedMapContent) unfinishedMapContent->SetRectSize({1080, y + 40});
}

void MapUI::say(const std::string& text) {
    if (!messageText) return;
    messageText->SetText(text);
    messageText->GetNode()->SetActive(true);
    engine::KillTween(messageTween_);
    messageText->SetAlpha(1);
    messageTween_ = engine::tweens::Fade(messageText, 0, 0.6f).SetDelay(2.0f);
}

void MapUI::onCard(MapButton* card) {
    MapData* map = card->data();
    auto* dm = DataManager::instance();
    if (!map || !dm || curtainUp_) return;
    if (!map->unlocked()) {
        if (dm->star() >= map->starRequirement()) {
            map->Unlock();
            card->Refresh();
        } else {
            say("Collect " + std::to_string(map->starRequirement()) + " stars to open " + map->categoryText());
        }
        return;
    }
    if (auto* gm = GameManager::instance()) gm->SetPlayMode(EGameMode::campaign);
    MapOpen(card);
    if (map->finished() || map->levelCount() == 0) {
        dm->LoadMapLevels(map->mapID());
    } else {
        dm->LoadLevel(map->mapID(), map->currentLevel());
    }
    Close();
}
