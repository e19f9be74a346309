#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/SdlBlockPool.h"

namespace {

using engine::SdlBlockPool;

TEST(SdlBlockPoolTest, BlocksKeepTheirBytesAcrossEverySizeAndAreHandedRoundAgain) {
    // Sizes on both sides of each class's edge and past the largest class.
    const size_t sizes[] = {0, 1, 15, 16, 17, 63, 64, 65, 255, 256, 257, 5000};
    for (size_t size : sizes) {
        auto* block = static_cast<unsigned char*>(SdlBlockPool::Allocate(size));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
        for (size_t i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
        // Grown and shrunk through the classes, the bytes it had stay.
        for (size_t to : sizes) {
            auto* moved = static_cast<unsigned char*>(SdlBlockPool::Reallocate(block, to));
            ASSERT_NE(moved, nullptr) << size << " -> " << to;
            for (size_t i = 0; i < std::min(size, to); ++i)
                ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 7 + 1)) << size << " -> " << to << " at " << i;
            block = moved;
            size = std::min(size, to);
        }
        SdlBlockPool::Free(block);
    }
    SdlBlockPool::Free(nullptr);

    auto* zeroed = static_cast<unsigned char*>(SdlBlockPool::AllocateZeroed(9, 7));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 63; ++i) EXPECT_EQ(zeroed[i], 0) << i;
    SdlBlockPool::Free(zeroed);
    EXPECT_EQ(SdlBlockPool::AllocateZeroed(SIZE_MAX / 2, 4), nullptr) << "a size that overflows";

    // Small blocks given back are what the next requests get: no new memory once warm.
    std::vector<void*> held;
    for (int i = 0; i < 200; ++i) held.push_back(SdlBlockPool::Allocate(24));
    for (void* p : held) SdlBlockPool::Free(p);
    const uint64_t warm = SdlBlockPool::SystemRequests();
    for (int round = 0; round < 50; ++round) {
        held.clear();
        for (int i = 0; i < 200; ++i) held.push_back(SdlBlockPool::Allocate(24));
        for (void* p : held) SdlBlockPool::Free(p);
    }
    EXPECT_EQ(SdlBlockPool::SystemRequests(), warm);
}

// SDL's software renderer re-maps a texture's blit each time it is copied with other modes or into
// another target than before, and keeps a small list node per map: a drag does that several times
// a frame. Through the pool, that asks the C library for nothing once warm.
TEST(SdlBlockPoolTest, SoftwareCopiesThatSwitchModesAndTargetsTakeNoNewMemoryOnceWarm) {
    ASSERT_TRUE(SdlBlockPool::Installed()) << "installed before the program's first SDL call";
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(screen, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    ASSERT_NE(renderer, nullptr);
    SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    SDL_Texture* floor = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(floor, nullptr);
    std::vector<uint32_t> texels(64, 0x80ff8040u);
    SDL_UpdateTexture(picture, nullptr, texels.data(), 8 * 4);
    const auto frame = [&](int i) {
        const SDL_Rect at{i % 40, 8, 8, 8};
        SDL_SetRenderTarget(renderer, floor);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(picture, 255);
        SDL_RenderCopy(renderer, picture, nullptr, &at);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetTextureAlphaMod(picture, 128);
        SDL_SetTextureColorMod(picture, 200, 255, 255);
        SDL_RenderCopy(renderer, picture, nullptr, &at);
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_RenderCopy(renderer, floor, &at, &at);
        SDL_RenderPresent(renderer);
    };
    for (int i = 0; i < 10; ++i) frame(i);
    const uint64_t warm = SdlBlockPool::SystemRequests();
    for (int i = 0; i < 200; ++i) frame(i);
    EXPECT_EQ(SdlBlockPool::SystemRequests(), warm);
    SDL_DestroyTexture(floor);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}

}  // namespace
