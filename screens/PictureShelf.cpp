/*
 * Pages through a folder's pictures, filling a fixed set of slots. SetFolder lists the files and
 * ShowPage starts one load per visible slot; Update puts each finished thumbnail in its slot and
 * drops it from pending_, which is how settled knows the page is done.
 */
#include "screens/PictureShelf.h"

#include <chrono>

#include "engine/core/BoundedFile.h"
#include "engine/core/Node.h"
#include "engine/platform/PicturesFolder.h"
#include "engine/resources/LoadQueue.h"
#include "engine/resources/Photo.h"
#include "engine/resources/PictureLimits.h"
#include "engine/resources/TextureShapes.h"
#include "engine/text/Translate.h"

namespace {

// The shelf's tiles lie on the panel's pale rows: a photo's transparency shows that colour.
constexpr engine::Color32 kUnder{240, 238, 251, 255};

}  // namespace

std::shared_ptr<engine::Texture> PictureShelf::Thumbnail(const std::filesystem::path& file, int pixels) {
    // The read is bounded by kMaxFileBytes; a file that can't be read or decoded gives null, which
    // leaves its slot blank.
    auto read = engine::BoundedFile::ReadBytes(file, engine::PictureLimits::kMaxFileBytes);
    if (!read) return nullptr;
    const auto& bytes = *read.bytes;
    engine::DecodedPicture p = engine::Photo::Decode(bytes.data(), bytes.size(), pixels, pixels, kUnder);
    if (!p.ok()) return nullptr;
    engine::Texture whole(p.width, p.height);
    std::vector<engine::Color32> pixelsBottomUp(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
            // The decoded rows run from the top and the texture's from the bottom, so they are
            // flipped: with a height of 4, row 0 goes to row 3.
            pixelsBottomUp[static_cast<size_t>(p.height - 1 - y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] =
                {px[0], px[1], px[2], px[3]};
        }
    whole.SetPixels(pixelsBottomUp);
    return engine::CoverFit(whole, pixels, pixels);
}

void PictureShelf::SetFolder(const std::filesystem::path& folder) {
    all_ = folder.empty() ? std::vector<std::filesystem::path>{} : engine::PicturesFolder::List(folder);
    ShowPage(0);
}

size_t PictureShelf::pages() const {
    // Rounds up: 13 pictures in 6 slots make 3 pages, none make 0. Without slots, 1 stands in to
    // avoid dividing by zero.
    const size_t per = slots.empty() ? 1 : slots.size();
    return (all_.size() + per - 1) / per;
}

void PictureShelf::ShowPage(size_t page) {
    // Page 0 passes even when there are no pages, so an empty folder still clears the slots and
    // shows its message.
    if (page >= pages() && page > 0) return;
    page_ = page;
    shown_ = engine::PicturesFolder::Page(all_, page_, slots.size());
    // Entries know only their slot number, so an old one kept here would put its picture on the
    // new page.
    pending_.clear();  // a thumbnail of a page left behind is dropped when it arrives
    for (size_t i = 0; i < slots.size(); ++i) {
        engine::RawImage* image = slots[i].get();
        if (!image) continue;
        image->SetTexture(nullptr);
        engine::Node* tile = i < tiles.size() && tiles[i] ? tiles[i].get() : image->GetNode();
        tile->SetActive(i < shown_.size());
        if (i >= shown_.size()) continue;
        Pending& p = pending_.emplace_back();
        p.slot = i;
#ifndef __EMSCRIPTEN__
        // Path and size are copied into the job, so it reads nothing from the shelf while pages
        // change.
        p.thumb = engine::LoadQueue::Submit([file = shown_[i], px = thumbnailPixels] { return Thumbnail(file, px); });
#endif
    }
    if (previousButton) previousButton->SetActive(page_ > 0);
    // Adding to page_ rather than taking 1 from pages() keeps the unsigned count from wrapping at
    // 0.
    if (nextButton) nextButton->SetActive(page_ + 1 < pages());
    if (pageText) {
        if (all_.empty()) pageText->SetText(engine::i18n::T("No pictures in your pictures folder"));
        else if (pages() > 1)
            pageText->SetText(engine::i18n::Format("{0} / {1}", {engine::i18n::Number(static_cast<int64_t>(page_ + 1)),
                                                                 engine::i18n::Number(static_cast<int64_t>(pages()))}));
        else pageText->SetText("");
    }
}

void PictureShelf::Update() {
#ifndef __EMSCRIPTEN__
    std::erase_if(pending_, [this](Pending& p) {
        if (p.thumb.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        std::shared_ptr<engine::Texture> thumb = p.thumb.get();
        if (p.slot < slots.size() && slots[p.slot]) slots[p.slot]->SetTexture(std::move(thumb));
        return true;
    });
#endif
}

void PictureShelf::AwaitPage() {
#ifndef __EMSCRIPTEN__
    for (Pending& p : pending_) engine::LoadQueue::Await(p.thumb);
#endif
    // Update does the handing over: every future is ready by now, so this one call empties
    // pending_.
    Update();
}

void PictureShelf::_pick(size_t slot) {
    // A last page may fill fewer slots than there are.
    if (slot < shown_.size() && chosen) chosen(shown_[slot]);
}
