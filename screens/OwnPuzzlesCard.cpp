/*
 * Counts the finished puzzles in the store and shows the first listed one's thumbnail on the card.
 * Refresh runs when the card is enabled and when Update sees the board stop playing.
 */
#include "screens/OwnPuzzlesCard.h"

#include "board/SlotGenerator.h"
#include "engine/core/Node.h"
#include "engine/text/Translate.h"

void OwnPuzzlesCard::Refresh() {
    const OwnPuzzles store = storeFolder.empty() ? OwnPuzzles::ForDataFolder() : OwnPuzzles(storeFolder);
    const std::vector<OwnPuzzleInfo> puzzles = store.List();
    all_ = static_cast<int>(puzzles.size());
    finished_ = 0;
    for (const OwnPuzzleInfo& p : puzzles)
        if (p.state == EOwnPuzzleState::finished) ++finished_;
    if (progressText)
        progressText->SetText(engine::i18n::Format("{0}/{1}", {engine::i18n::Number(finished_), engine::i18n::Number(all_)}));
    if (progressSlider) progressSlider(all_ > 0 ? static_cast<float>(finished_) / static_cast<float>(all_) : 0.0f);
    // The newest puzzle's small thumbnail is read here: one small JPEG, and only when it changed.
    const std::filesystem::path thumb = puzzles.empty() ? std::filesystem::path() : puzzles.front().thumbnail;
    // The path last loaded is remembered, so an unchanged first puzzle costs no file read; when
    // the last puzzle goes, the empty path differs and clears the texture.
    if (thumb != shownThumb_ && icon) {
        icon->SetTexture(thumb.empty() ? nullptr : engine::Texture::LoadFromFile(thumb));
        shownThumb_ = thumb;
    }
    if (icon) icon->GetNode()->SetActive(!thumb.empty());
    if (emptyIcon) emptyIcon->SetActive(thumb.empty());
}

void OwnPuzzlesCard::Update() {
    SlotGenerator* board = SlotGenerator::instance();
    const bool playing = board && board->playing;
    // Compares with the previous frame, so the store is read once per game left, not every frame.
    if (wasPlaying_ && !playing) Refresh();
    wasPlaying_ = playing;
}
