// The home screen: one card per collection in two lists (collections still to finish, and finished
// ones), under an opening curtain at start. Tapping an open card plays its next level (or lists its
// levels once it is finished); a locked card opens once the player's stars reach its requirement.
// Each time the screen opens it checks which collections the stars have opened since.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "progress/GameHooks.h"
#include "progress/Singleton.h"
#include "screens/MapButton.h"

class MapUI : public Singleton<MapUI>, public IMapScreen {
public:
    // Scene references, set by the builder.
    engine::CanvasGroup* loadingCG = nullptr;
    engine::Prefab mapButtonPrefab;  // builds one card under a list
    engine::Node* unfinishedMapContent = nullptr;
    engine::Node* finishedMapContent = nullptr;
    engine::Node* finishedHeader = nullptr;  // the title over the finished list; hidden while it is empty
    engine::Node* panel = nullptr;
    engine::ScrollRect* scroll = nullptr;  // the list's scroller; starts at the top
    engine::Text* messageText = nullptr;  // a short line for the player (what a locked card asks for)
    float curtainSeconds = 4.5f;          // how long the opening curtain stays before it fades
    float cardSpacing = 270;              // canvas units from one card to the next
    float headerHeight = 130;

    std::vector<MapButton*> unfinishesMapButtons;
    std::vector<MapButton*> finishesMapButtons;

    void Load(const std::vector<MapData*>& maps, std::function<void()> finishCallback) override;
    void RefreshMap(int mapID) override;
    void _Open();
    void Close();
    void MapOpen(MapButton* card);
    int lastUnfinishedMapID() const;
    // Every card, unfinished first (autoplay and tests find collections here).
    std::vector<MapButton*> Cards() const;
    bool curtainUp() const { return curtainUp_; }

private:
    void onCard(MapButton* card);
    void checkStarToUnlock();
    void sortCards();
    void layout();
    void say(const std::string& text);
    engine::Routine curtain(std::function<void()> finishCallback);

    bool curtainUp_ = false;
    engine::Tween messageTween_;
};
