// Draws what the loaded scenes show: every root node carrying a Canvas, in sorting order, each walked
// depth first (a node, then its children in sibling order, so later siblings cover earlier ones),
// inactive subtrees skipped. Knows images (simple, sliced, filled), raw images, hexagon masks, labels,
// drop shadows, fade groups (opacities multiply down the tree) and rect masks (clipping).
#pragma once

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/render/Affine2.h"
#include "engine/render/Painter.h"

namespace engine {

class Application;
class Component;
class FontRegistry;
class Graphic;
class Node;
class TextCache;
class TextureCache;
struct Color;

class SceneDrawer {
public:
    SceneDrawer(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts);

    // Draws into the renderer's current viewport of viewportWidth × viewportHeight pixels, covering
    // it with `background` first. World positions go through the main camera; with none, each
    // canvas fills the viewport.
    void Draw(const Application& app, int viewportWidth, int viewportHeight, SDL_Color background = {0, 0, 0, 255});
    // Keeping the unchanged start of frames in a texture (see Painter); on by default.
    void SetReuse(bool reuse) { painter_.SetReuse(reuse); }
    // Keeping the last frame in the target's own pixels (see Painter::SetTargetKeeps).
    void SetTargetKeeps(bool keeps) { painter_.SetTargetKeeps(keeps); }
    void ForgetFrame() { painter_.ForgetFrame(); }
    // Whether a frame with no draw change since the last one (DrawChanges) repeats that frame without
    // walking the scene; on by default.
    void SetRepeatStill(bool repeat) { repeatStill_ = repeat; }
    // Whether subtrees with no change marked since the last frame (Node::DrawStamp), drawn under the
    // same map, opacity and clip, have their recorded primitives reused instead of being walked; on
    // by default.
    void SetReuseSubtrees(bool reuse) { reuseSubtrees_ = reuse; }
    const DrawStats& Stats() { return painter_.Stats(); }
    bool FrameChanged() const { return painter_.FrameChanged(); }

    // The canvas roots of the loaded scenes in drawing order (what Draw walks).
    static void CollectCanvases(const Application& app, std::vector<Node*>& out);

private:
    // Draws a subtree, or records again what it recorded in the last frame where nothing in it or
    // above it changed.
    void drawNode(const Node& node, const Affine2& parent, float parentAlpha);
    void walkNode(const Node& node, const Affine2& parent, float parentAlpha);
    // Draws one graphic; `tint`, if given, replaces its colour (for `shadow`), keeping its alpha.
    void drawGraphic(const Component& c, const Affine2& m, float alpha, const Color* tint, const Component* shadow);
    void drawShadows(const Node& node, const Affine2& m, float alpha);
    void drawText(const Component& c, const Affine2& m, SDL_Color color);
    TextureRef ref(SDL_Texture* texture);
    // What the drawer knows a component as (the Kind bits), worked out once per class: a frame asks
    // it of every component on screen.
    enum Kind : uint8_t { group = 1, mask = 2, shadow = 4, graphic = 8, image = 16, raw = 32, hexagon = 64, text = 128 };
    uint8_t kindOf(const Component& c);

    TextureCache& textures_;
    TextCache& texts_;
    Painter painter_;
    std::vector<Node*> canvases_;  // reused each frame
    std::vector<SDL_Rect> clips_;  // the stack of rect masks
    std::unordered_map<const std::type_info*, uint8_t> kinds_;
    struct KnownKind {
        const std::type_info* type = nullptr;
        uint8_t kind = 0;
    };
    static constexpr size_t kRecentKinds = 64;
    KnownKind recent_[kRecentKinds];
    int viewportWidth_ = 0, viewportHeight_ = 0;
    // What the last frame was drawn from, to tell a frame that can only repeat it.
    bool repeatStill_ = true;
    bool reuseSubtrees_ = true;
    bool replay_ = false;  // this frame may reuse subtrees' recordings
    uint64_t id_ = 0;      // told apart from every other drawer in the subtrees' memos
    uint64_t drawnWhole_ = 0;
    bool drawn_ = false;
    uint64_t drawnChanges_ = 0;
    const void* drawnCamera_ = nullptr;
    const Application* drawnApp_ = nullptr;
    SDL_Color drawnBackground_{};
};

}  // namespace engine
