// The creation panel's shelf of the player's own pictures (their desktop pictures folder): a page
// of thumbnails at a time with buttons to the next and previous page. Thumbnails are decoded small
// on the load queue and shown as they arrive, so a folder of large photos never holds up a frame.
// Tapping one hands its path on. Not in the browser build, which has no folder to show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

class PictureShelf : public engine::Component {
public:
    // ---- scene content, set by the builder
    std::vector<engine::Ref<engine::RawImage>> slots;  // one per thumbnail of a page; their nodes are buttons
    std::vector<engine::Ref<engine::Node>> tiles;      // what shows and hides with each slot (else the slot's node)
    engine::Ref<engine::Node> previousButton, nextButton;
    engine::Ref<engine::Text> pageText;   // "2 / 5", or why the shelf is empty
    int thumbnailPixels = 180;            // the thumbnails' side in pixels (one canvas unit each)

    // Hears the picture the player tapped.
    std::function<void(const std::filesystem::path&)> chosen;

    // Lists `folder` and shows its first page (called when the panel opens: new photos show up).
    void SetFolder(const std::filesystem::path& folder);
    void ShowPage(size_t page);
    void _next() { ShowPage(page_ + 1); }
    void _previous() { if (page_ > 0) ShowPage(page_ - 1); }
    void _pick(size_t slot);

    const std::vector<std::filesystem::path>& pictures() const { return all_; }
    size_t page() const { return page_; }
    size_t pages() const;
    // Whether every thumbnail of the page shown has arrived (or failed).
    bool settled() const { return pending_.empty(); }

    void Update() override;
    // Waits for the page's thumbnails and shows them (a check that must see them all).
    void AwaitPage();

    // A thumbnail of the picture file: decoded small, upright, cropped square; null when the file
    // is not a picture the game reads. Any thread.
    static std::shared_ptr<engine::Texture> Thumbnail(const std::filesystem::path& file, int pixels);

private:
    struct Pending {
        size_t slot;
#ifndef __EMSCRIPTEN__
        std::future<std::shared_ptr<engine::Texture>> thumb;
#endif
    };
    std::vector<std::filesystem::path> all_;
    std::vector<std::filesystem::path> shown_;
    std::vector<Pending> pending_;
    size_t page_ = 0;
};
