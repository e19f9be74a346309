/*
 * Builds sprites over a texture and converts their pixel window to fractions of it.
 */
#include "engine/resources/Sprite.h"

#include <utility>

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture_, RectF rect_, float pixelsPerUnit_)
    : texture(std::move(texture_)), rect(rect_), pixelsPerUnit(pixelsPerUnit_ > 0 ? pixelsPerUnit_ : 100.0f) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    if (!texture) return nullptr;
    // The size is read before the pointer is moved from.
    const RectF whole{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return std::make_shared<Sprite>(std::move(texture), whole, pixelsPerUnit);
}

RectF Sprite::UvRect() const {
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return {};
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    // A 64 x 64 rect at (64, 0) on a 256 x 128 texture gives (0.25, 0, 0.25, 0.5).
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace engine
