/*
 * Takes a picture or a shared puzzle from a file or from bytes and turns it into a stored puzzle
 * that is then played. Every source ends in showDraft: a share is imported straight away, a
 * picture goes to the view to be framed. Changes of the frame come back through changedEvt to
 * refresh, so Wire must run before the view is used. _make stores the framed picture, and opened
 * finishes both ways.
 */
#include "screens/PuzzleMaker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "cutter/PhotoGrid.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/PictureInput.h"
#include "engine/platform/PicturesFolder.h"
#include "engine/platform/WebStorage.h"
#include "engine/text/Translate.h"
#include "progress/DataManager.h"
#include "screens/MapUI.h"
#include "screens/PhotoFrameView.h"
#include "screens/PictureShelf.h"

void PuzzleMaker::OpenLater(const std::filesystem::path& file) { waiting_.push_back(file); }

void PuzzleMaker::Wire() {
    // The callbacks check this reference when they run, so one that outlives the maker does
    // nothing.
    engine::Ref<PuzzleMaker> self(this);
    if (view) view->changedEvt.Add([self] { if (self) self->refresh(); });
    if (shelf) shelf->chosen = [self](const std::filesystem::path& file) { if (self) self->OpenFile(file); };
}

void PuzzleMaker::Update() {
    if (auto chosen = engine::PictureInput::TakeChosen()) OpenBytes(*chosen);
    // A file waits for the home screen to be up: the first start's tutorial, or the level kept from
    // the last run, opens then and would take the place of a puzzle opened before.
    DataManager* data = DataManager::instance();
    MapUI* map = MapUI::instance();
    // Until all of this holds the queue is left as it is and looked at again next frame.
    if (!data || !data->loaded() || !map || map->curtainUp()) return;
    while (!waiting_.empty()) {
        // Taken off the queue before it is opened, so each file is opened once.
        const std::filesystem::path file = std::move(waiting_.front());
        waiting_.pop_front();
        OpenFile(file);
    }
}

OwnPuzzles PuzzleMaker::store() const {
    return storeFolder.empty() ? OwnPuzzles::ForDataFolder() : OwnPuzzles(storeFolder);
}

bool PuzzleMaker::shown() const { return panel && panel->ActiveInHierarchy(); }

void PuzzleMaker::Open() {
    if (panel) {
        panel->SetActive(true);
        panel->SetAsLastSibling();
    }
    if (shelf) shelf->SetFolder(engine::PicturesFolder::Find());
    // An empty draft clears the picture and message of an earlier visit before a new picture is
    // asked for.
    showDraft(OwnPuzzleDraft{});
    if (choosePicture) choosePicture();
}

namespace {

// How long making a puzzle takes, for the log (the browser test reads it).
void logTime(const char* what, std::chrono::steady_clock::time_point start) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    engine::Log::Info(std::string("own puzzle: ") + what + " in " + std::to_string(ms.count()) + " ms");
}

}  // namespace

void PuzzleMaker::OpenFile(const std::filesystem::path& file) {
    // The shelf is listed only when the panel was closed. A tap on the shelf comes here with the
    // panel open: listing again would jump to page 0 and replace the list that `file` refers into.
    if (!shown()) {
        if (panel) {
            panel->SetActive(true);
            panel->SetAsLastSibling();
        }
        if (shelf) shelf->SetFolder(engine::PicturesFolder::Find());
    }
    engine::Log::Info("Opening the picture " + engine::Log::Printable(file.string()) + " for a puzzle");
    const auto start = std::chrono::steady_clock::now();
    OwnPuzzleDraft draft = OwnPuzzles::OpenFile(file);
    logTime("picture read", start);
    showDraft(std::move(draft));
}

void PuzzleMaker::OpenBytes(const std::vector<uint8_t>& bytes) {
    if (!shown() && panel) {
        panel->SetActive(true);
        panel->SetAsLastSibling();
    }
    const auto start = std::chrono::steady_clock::now();
    OwnPuzzleDraft draft = OwnPuzzles::Open(bytes.data(), bytes.size());
    logTime("picture read", start);
    showDraft(std::move(draft));
}

void PuzzleMaker::showDraft(OwnPuzzleDraft draft) {
    // draft_ is left alone here, so if the import fails, the picture being framed stays with the
    // error shown.
    if (draft.kind == OwnPuzzleDraft::Kind::share && draft.ok()) {
        // A shared puzzle is the same puzzle here: it is kept and played as it came.
        opened(store().Import(draft));
        return;
    }
    // draft_ and pieces_ are set before view->Show, because its changedEvt runs refresh, which
    // reads both. A new picture also replaces the earlier piece count with its own default.
    draft_ = std::move(draft);
    const bool picture = draft_.kind == OwnPuzzleDraft::Kind::picture && draft_.ok() && draft_.picture;
    if (picture) pieces_ = PhotoGrid::DefaultPieces(draft_.sourceSize.x, draft_.sourceSize.y);
    if (view) {
        const float aspect = picture ? PhotoGrid::Choose(draft_.picture->Width(), draft_.picture->Height(), pieces_).frameAspect : 1;
        view->Show(picture ? draft_.picture : nullptr, aspect);  // refreshes through changedEvt
    }
    // Called directly as well, so that the buttons and message are right without a view.
    refresh();
    if (!draft_.error.empty()) showMessage(draft_.error);
}

void PuzzleMaker::ChoosePieces(int pieces) {
    // Any number is brought to a count on offer, so pieces_ matches one of the buttons.
    pieces_ = PhotoGrid::NearestOffered(pieces);
    if (view && view->hasPicture() && draft_.picture)
        view->SetAspect(PhotoGrid::Choose(draft_.picture->Width(), draft_.picture->Height(), pieces_, view->frame().zoom()).frameAspect);
    refresh();
}

void PuzzleMaker::refresh() {
    const bool picture = view && view->hasPicture();
    // The board's shape may change with the zoom (a closer frame has fewer pixels for its cells): the
    // frame drawn keeps the shape the puzzle will have.
    if (picture && draft_.picture) {
        const float aspect = PhotoGrid::Choose(draft_.picture->Width(), draft_.picture->Height(), pieces_,
                                               view->frame().zoom()).frameAspect;
        // The tolerance keeps rounding differences from setting the shape over and over. SetAspect
        // raises changedEvt, and that inner refresh does the rest of the work, so this one
        // returns.
        if (std::fabs(aspect - view->frame().aspect()) > 1e-3f) {
            view->SetAspect(aspect);  // refreshes again, with the shape settled
            return;
        }
    }
    if (emptyText) emptyText->GetNode()->SetActive(!picture);
    if (makeButton) makeButton->SetInteractable(picture);
    // Buttons and kPieceCounts go by the same index. The mark copies the chosen button's local
    // position, so both need the same parent space.
    for (size_t i = 0; i < pieceButtons.size() && i < PhotoGrid::kPieceCounts.size(); ++i) {
        engine::Node* b = pieceButtons[i].get();
        if (!b) continue;
        if (auto* button = b->GetComponent<engine::Button>()) button->SetInteractable(picture);
        if (PhotoGrid::kPieceCounts[i] == pieces_ && pieceMark) {
            pieceMark->SetLocalPosition(b->LocalPosition());
            pieceMark->SetActive(picture);
        }
    }
    if (!picture) {
        // Without a picture the line tells why the draft failed, if it did.
        showMessage(draft_.error);
        return;
    }
    // Warnings are joined one per line; with none, the empty text clears an older message.
    std::string lines;
    for (const std::string& line : OwnPuzzles::Warnings(draft_, view->frame().ToPhotoFrame(), pieces_))
        lines += (lines.empty() ? "" : "\n") + line;
    showMessage(lines);
}

void PuzzleMaker::showMessage(const std::string& text) {
    if (messageText) messageText->SetText(text);
}

void PuzzleMaker::_make() {
    if (!view || !view->hasPicture()) return;
    const auto start = std::chrono::steady_clock::now();
    opened(store().Make(draft_, view->frame().ToPhotoFrame(), pieces_));
    logTime("puzzle made and opened", start);
}

void PuzzleMaker::opened(const OwnPuzzleResult& result) {
    // On failure the panel, draft and frame stay, so the player can change something and try
    // again.
    if (!result.ok()) {
        showMessage(result.error.empty() ? engine::i18n::T("The puzzle could not be kept.") : result.error);
        return;
    }
    // In the browser the data folder reaches the page's storage only when asked.
    engine::WebStorage::RequestSync();
    // Set before the event, so a listener can already read it.
    lastStored_ = result.id;
    storedEvt.Invoke(result.id);
    // The draft is emptied before the view, whose changedEvt runs refresh and would otherwise show
    // the old draft's error.
    draft_ = OwnPuzzleDraft{};
    if (view) view->Show(nullptr, 1);
    if (panel) panel->SetActive(false);
    const bool opened = play ? play(result.id) : store().Play(result.id);
    // Only logged: the puzzle is already stored and the panel closed.
    if (!opened) engine::Log::Error("the own puzzle " + result.id + " could not be opened");
}

void PuzzleMaker::_close() {
    // Drops the framed picture without storing it; files in waiting_ stay queued.
    draft_ = OwnPuzzleDraft{};
    if (view) view->Show(nullptr, 1);
    if (panel) panel->SetActive(false);
}
