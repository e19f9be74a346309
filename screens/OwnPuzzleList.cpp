/*
 * Rebuilds the grid of own puzzles from the store and acts on the buttons of its tiles. Refresh
 * reads the store anew and lays out the tiles; outside the browser their thumbnails load on a
 * queue, and Update hands over those that are ready. Update also refreshes the grid when the board
 * stops playing. Deleting takes two steps, joined by askedId_, and failures to play, delete or
 * share are told in noteText.
 */
#include "screens/OwnPuzzleList.h"

#include <chrono>

#include "board/SlotGenerator.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/PicturesFolder.h"
#include "engine/platform/WebStorage.h"
#include "engine/resources/LoadQueue.h"
#include "engine/text/Translate.h"

using engine::i18n::Format;
using engine::i18n::Number;
using engine::i18n::T;

OwnPuzzles OwnPuzzleList::store() const {
    return storeFolder.empty() ? OwnPuzzles::ForDataFolder() : OwnPuzzles(storeFolder);
}

void OwnPuzzleList::Show() {
    if (panel) panel->SetActive(true);
    if (noteText) noteText->SetText("");
    Refresh();
    // Set after Refresh, which gives the content the height that this position is a fraction of.
    if (scroll) scroll->SetVerticalNormalizedPosition(1);
}

void OwnPuzzleList::_close() {
    // Leaving the list also drops an open delete question, so it can't be confirmed later.
    _cancelDelete();
    if (panel) panel->SetActive(false);
}

void OwnPuzzleList::Refresh() {
    const std::vector<OwnPuzzleInfo> puzzles = store().List();
    // The tiles shown are the first ones of pool_; they are hidden here, and the loop shows again
    // as many as there are puzzles. Clearing pending_ forgets the loads begun for the old layout.
    for (OwnPuzzleTile* t : tiles_) t->GetNode()->SetActive(false);
    tiles_.clear();
    pending_.clear();
    engine::Ref<OwnPuzzleList> self(this);
    int finished = 0;
    for (size_t i = 0; i < puzzles.size(); ++i) {
        const OwnPuzzleInfo& info = puzzles[i];
        if (info.state == EOwnPuzzleState::finished) ++finished;
        OwnPuzzleTile* tile = i < pool_.size() ? pool_[i] : nullptr;
        if (!tile && originTile && content) {
            tile = originTile.Instantiate<OwnPuzzleTile>(content.get());
            if (!tile) break;
            pool_.push_back(tile);
        }
        if (!tile) break;
        tile->GetNode()->SetActive(true);
        tile->SetData(info);
        tile->onPlay = [self](const std::string& id) { if (self) self->Play(id); };
        tile->onDelete = [self](const std::string& id) { if (self) self->AskDelete(id); };
        tile->onShare = [self](const std::string& id) { if (self) self->Share(id); };
        // Columns are centred about x = 0 and rows go down: with 3 columns of 340 by 420, tile 4
        // is column 1, row 1, and lands at (0, -650).
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        tile->GetNode()->SetLocalPosition({(static_cast<float>(column) - (static_cast<float>(columns) - 1) / 2) * cellWidth,
                                           -(static_cast<float>(row) + 0.5f) * cellHeight - 20});
        tiles_.push_back(tile);
        PendingThumb& p = pending_.emplace_back();
        p.tile = engine::Ref<OwnPuzzleTile>(tile);
        p.id = info.id;
#ifndef __EMSCRIPTEN__
        // The job gets its own copy of the path, because `info` ends with this Refresh.
        p.thumb = engine::LoadQueue::Submit([file = info.thumbnail] { return engine::Texture::LoadFromFile(file); });
#else
        if (tile->thumbnail) tile->thumbnail->SetTexture(engine::Texture::LoadFromFile(info.thumbnail));
#endif
    }
    // Rounded up: 4 tiles in 3 columns give (4 + 2) / 3 = 2 rows, so the content is 2 * 420 + 60 =
    // 900 high.
    const size_t rows = (tiles_.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns);
    if (content) content->SetRectSize({1080, static_cast<float>(rows) * cellHeight + 60});
    if (emptyText) emptyText->GetNode()->SetActive(puzzles.empty());
    if (progressText)
        progressText->SetText(Format("{0}/{1}", {Number(finished), Number(static_cast<int64_t>(puzzles.size()))}));
    if (progressSlider) progressSlider(puzzles.empty() ? 0.0f : static_cast<float>(finished) / static_cast<float>(puzzles.size()));
}

void OwnPuzzleList::Update() {
#ifndef __EMSCRIPTEN__
    std::erase_if(pending_, [](PendingThumb& p) {
        if (p.thumb.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        // A future gives its result once, so the entry is removed whether or not the texture is
        // used. Tiles are reused, hence the check that this one still holds the puzzle the load
        // was for.
        auto thumb = p.thumb.get();
        if (p.tile && p.tile->info().id == p.id && p.tile->thumbnail) p.tile->thumbnail->SetTexture(std::move(thumb));
        return true;
    });
#endif
    // Back from a puzzle: its progress (or its finish) shows at once.
    SlotGenerator* board = SlotGenerator::instance();
    const bool playing = board && board->playing;
    // True only in the frame where playing ends. A hidden list skips it, as Show refreshes anyway.
    if (wasPlaying_ && !playing && shown()) Refresh();
    wasPlaying_ = playing;
}

void OwnPuzzleList::Play(const std::string& id) {
    const bool opened = play ? play(id) : store().Play(id);
    if (!opened && noteText) noteText->SetText(T("This puzzle could not be opened."));
}

void OwnPuzzleList::AskDelete(const std::string& id) {
    askedId_ = id;
    if (confirm) {
        confirm->SetActive(true);
        confirm->SetAsLastSibling();
    }
}

void OwnPuzzleList::_cancelDelete() {
    askedId_.clear();
    if (confirm) confirm->SetActive(false);
}

void OwnPuzzleList::_confirmDelete() {
    // Copied first, because _cancelDelete clears askedId_. A second confirm then finds an empty id
    // and deletes nothing.
    const std::string id = askedId_;
    _cancelDelete();
    if (id.empty()) return;
    OwnPuzzles puzzles = store();
    if (!puzzles.Remove(id) && noteText) noteText->SetText(T("This puzzle could not be deleted."));
    engine::WebStorage::RequestSync();
    Refresh();
}

void OwnPuzzleList::Share(const std::string& id) {
    OwnPuzzles puzzles = store();
    // With `download` set the bytes go there and no folder is looked up; otherwise a missing
    // folder counts as a failed share.
    if (download) {
        const auto bytes = puzzles.ShareBytes(id);
        if (bytes) download(*bytes, "mosivo-puzzle-" + id + ".jpg");
        if (noteText) noteText->SetText(bytes ? T("The puzzle is downloaded as a picture.") : T("This puzzle could not be shared."));
        return;
    }
    const std::filesystem::path folder = shareFolder.empty() ? engine::PicturesFolder::Find() : shareFolder;
    const auto written = folder.empty() ? std::nullopt : puzzles.Share(id, folder);
    if (!noteText) return;
    if (written)
        noteText->SetText(Format("Saved in your pictures folder as {0}", {written->filename().string()}));
    else
        noteText->SetText(T("This puzzle could not be shared."));
}
