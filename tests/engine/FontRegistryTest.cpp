// One font face serves every pixel size: a label drawn after labels of other sizes looks exactly as
// it does from a font opened fresh at its size.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <SDL_ttf.h>

#include "engine/render/FontRegistry.h"
#include "engine/render/TextCache.h"

namespace {

// A software renderer over a surface, with its own fonts and text blocks.
struct TextStage {
    TextStage() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 600, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        fonts = std::make_unique<engine::FontRegistry>();
        fonts->RegisterDefaults();
        texts = std::make_unique<engine::TextCache>(renderer, *fonts);
    }
    ~TextStage() {
        texts.reset();
        fonts.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The block of `text`, drawn on black; its size, then its pixels row by row.
    std::vector<uint32_t> Draw(const std::string& font, int size, const std::string& text) {
        const engine::TextBlock& block = texts->Get(font, size, text, 0, engine::TextCache::HAlign::center, 1.0f);
        std::vector<uint32_t> out{static_cast<uint32_t>(block.width), static_cast<uint32_t>(block.height)};
        if (!block.texture) return out;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Rect where{0, 0, block.width, block.height};
        SDL_RenderCopy(renderer, block.texture, nullptr, &where);
        SDL_RenderPresent(renderer);
        for (int y = 0; y < std::min(block.height, surface->h); ++y)
            for (int x = 0; x < std::min(block.width, surface->w); ++x)
                out.push_back(static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x]);
        return out;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::FontRegistry> fonts;
    std::unique_ptr<engine::TextCache> texts;
};

TEST(FontRegistryTest, ATextAfterOtherSizesLooksAsFromAFontOpenedAtItsSize) {
    struct Case {
        const char* font;
        int size;
        const char* text;
    };
    // Sizes going up, down and back, in two faces, as a screen's labels ask for them.
    const Case cases[] = {{"bold", 40, "Mosivo"},  {"bold", 18, "Flowers and Plants"}, {"regular", 23, "Loading…"},
                          {"bold", 78, "Mosivo"},  {"bold", 27, "0/9"},                {"regular", 40, "Let's play"},
                          {"bold", 18, "Art"},     {"icons", 32, "\xef\x80\xa3"}};
    TextStage shared;
    size_t previousHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size) + " " + c.text);
        TextStage fresh;
        const auto expected = fresh.Draw(c.font, c.size, c.text);
        const auto drawn = shared.Draw(c.font, c.size, c.text);
        ASSERT_GT(expected.size(), 2u) << "the font draws something";
        EXPECT_EQ(drawn[0], expected[0]) << "width";
        EXPECT_EQ(drawn[1], expected[1]) << "height";
        EXPECT_TRUE(drawn == expected) << "the same pixels";
        EXPECT_NE(drawn[1], previousHeight) << "each case is at another size than the last";
        previousHeight = drawn[1];
    }
}

TEST(FontRegistryTest, MarksStackedAboveTheAscentAreDrawnWhole) {
    // SDL_ttf draws a line with marks above the font's ascent ("ằ", "Ộ") lower and taller than the
    // font's height: a block of the font's height would cut its descenders off.
    TextStage stage;
    TTF_Font* font = stage.fonts->Get("bold", 46);
    ASSERT_NE(font, nullptr);
    for (const char* text : {"ngay", "Tranh hằng ngày", "Động vật", "Thử thách hằng ngày"}) {
        SCOPED_TRACE(text);
        SDL_Surface* own = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(own, nullptr);
        // Rows with strongly inked pixels in SDL_ttf's own line, and in the block drawn white on black.
        int inkedRows = 0;
        for (int y = 0; y < own->h; ++y) {
            bool inked = false;
            for (int x = 0; x < own->w && !inked; ++x) {
                Uint8 r, g, b, a;
                SDL_GetRGBA(static_cast<const uint32_t*>(own->pixels)[y * own->pitch / 4 + x], own->format, &r, &g, &b, &a);
                inked = a > 64;
            }
            inkedRows += inked;
        }
        const auto drawn = stage.Draw("bold", 46, text);
        ASSERT_GT(drawn.size(), 2u);
        EXPECT_GE(static_cast<int>(drawn[1]), own->h) << "the block holds the whole line";
        const int w = static_cast<int>(drawn[0]);
        int litRows = 0;
        for (int y = 0; y < static_cast<int>(drawn[1]); ++y)
            litRows += std::any_of(drawn.begin() + 2 + y * w, drawn.begin() + 2 + (y + 1) * w,
                                   [](uint32_t p) { return (p & 0xff) > 64; });
        EXPECT_EQ(litRows, inkedRows) << "every inked row of the line is in the block";
        SDL_FreeSurface(own);
    }
}

}  // namespace
