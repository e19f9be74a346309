#include "screens/MapButton.h"

#include <algorithm>

#include "progress/MapData.h"

void MapButton::Awake() {
    if (button) {
        engine::Ref<MapButton> self(this);
        button->onClick.Add([self] { if (self) self->clicked.Invoke(self.get()); });
    }
}

void MapButton::SetData(MapData* data) {
    data_ = data;
    Refresh();
}

void MapButton::Refresh() {
    if (!data_) return;
    bool unlocked = data_->unlocked();
    int done = std::min(data_->currentLevel(), data_->levelCount());
    if (mapIcon) mapIcon->SetTexture(data_->texture());
    if (categoryText) categoryText->SetText(data_->categoryText());
    if (progressText) progressText->SetText(std::to_string(done) + "/" + std::to_string(data_->levelCount()));
    if (starText) starText->SetText(std::to_string(data_->starRequirement()));
    if (showProgress)
        showProgress(data_->levelCount() > 0 ? static_cast<float>(done) / static_cast<float>(data_->levelCount()) : 0);
    if (lockObj) lockObj->SetActive(!unlocked);
    if (rewardObj) rewardObj->SetActive(unlocked && !data_->finished());
    if (starText) starText->GetNode()->SetActive(!unlocked);
    if (progressText) progressText->GetNode()->SetActive(unlocked);
}
