// Textures: decoding every picture kind the game ships, the bottom-up convention, encoding, resampling,
// cropping, and sprites over textures. The pictures come from tests/fixtures/pictures/make.sh.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/LogCapture.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/Texture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks textures through decoding, pixel access, encoding, resizing, cropping and the count of
// live pixel memory, and sprites as windows onto them. The fixtures that decode share one layout
// of four blocks, which makeBlocks can also build in memory, and expectBlocks compares a texture
// with that layout, exactly or within a tolerance. Pixel rows count from the bottom throughout.
// Calls meant to fail run under LogCapture, so that a null or false result is checked together
// with its error lines.
const fs::path kPictures = fs::path(MOSIVO_FIXTURES) / "pictures";

// Owns a fresh folder for one test. The destructor removes it even when a failed ASSERT returns
// from the test early. The process id and the counter keep the names apart.
struct TempFolder {
    fs::path path;
    TempFolder() {
        static int count = 0;
        path = fs::temp_directory_path() /
               ("mosivo-texture-" + std::to_string(getpid()) + "-" + std::to_string(++count));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// to_string takes the channels as integers; streaming the bytes directly would print them as
// characters.
std::string describe(Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Compares channel by channel, alpha included. The subtraction is done in int, so 0 - 255 gives
// -255 and does not wrap. Tolerance 0 asks for equality.
bool near(Color32 a, Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The fixture layout: 32x16 in four 16x8 blocks. Listed as a person sees the picture.
struct Blocks {
    // The colour constants and grey() fill these by position, so changing the order would silently
    // swap blocks.
    Color32 topLeft, topRight, bottomLeft, bottomRight;
    // x from the left, y from the bottom.
    Color32 At(int x, int y) const {
        // y grows upwards, so rows 8 to 15 are the upper half: At(0, 0) is bottomLeft and At(31,
        // 15) is topRight.
        if (y >= 8) return x < 16 ? topLeft : topRight;
        return x < 16 ? bottomLeft : bottomRight;
    }
};

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kDarkGreen{0, 128, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kGrey{160, 160, 160, 255};
constexpr Blocks kColours{kRed, kDarkGreen, kBlue, kGrey};
// The same colours as kColours with other alphas, so a JPEG made from this layout can be compared
// with kColours.
constexpr Blocks kWithAlpha{kRed, {0, 128, 0, 128}, {0, 0, 255, 0}, {160, 160, 160, 64}};

Texture makeBlocks(const Blocks& blocks) {
    Texture texture(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) texture.SetPixel(x, y, blocks.At(x, y));
    return texture;
}

// Compares a decoded picture with the block layout. Lossy pictures are compared away from block edges,
// where JPEG rings; lossless ones everywhere and exactly. Colour under alpha 0 is not compared.
void expectBlocks(const Texture& texture, const Blocks& blocks, int tolerance, const std::string& what) {
    // A failed ASSERT leaves only this function, not the calling test. Checking the size first
    // matters because GetPixel clamps, so a picture that is too small would still return colours.
    ASSERT_EQ(texture.Width(), 32) << what;
    ASSERT_EQ(texture.Height(), 16) << what;
    const int margin = tolerance == 0 ? 0 : 3;
    int wrong = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            // With margin 3 each 16x8 block is compared on its columns 3 to 12 and rows 3 to 4, 20
            // pixels; with margin 0 nothing is skipped.
            if (x % 16 < margin || x % 16 >= 16 - margin || y % 8 < margin || y % 8 >= 8 - margin) continue;
            Color32 expected = blocks.At(x, y);
            Color32 actual = texture.GetPixel(x, y);
            // Takes over the expected colour but keeps the actual alpha, so a pixel that should be
            // transparent and is not still fails.
            if (expected.a == 0) actual = {expected.r, expected.g, expected.b, actual.a};
            // Every mismatch is counted, but only the first three are printed; the check after the
            // loops fails with the total.
            if (!near(actual, expected, tolerance) && ++wrong <= 3) {
                ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << describe(actual) << ", expected "
                              << describe(expected);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

struct PictureCase {
    const char* file;
    Blocks blocks;
    int tolerance;
};

Blocks grey(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft, uint8_t bottomRight) {
    auto g = [](uint8_t v) { return Color32{v, v, v, 255}; };
    return {g(topLeft), g(topRight), g(bottomLeft), g(bottomRight)};
}

// GoogleTest finds this by argument type and prints the file name for a parameter, instead of
// dumping its bytes. It has to stay in the namespace of PictureCase.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.file; }

class PictureFixtureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFixtureTest, DecodesSizeColoursAndAlphaBottomUp) {
    const PictureCase& c = GetParam();
    LogCapture log;
    auto texture = Texture::LoadFromFile(kPictures / c.file);
    ASSERT_NE(texture, nullptr) << c.file;
    // A picture that decodes must not leave an error line behind.
    EXPECT_TRUE(log.errors.empty()) << c.file;
    expectBlocks(*texture, c.blocks, c.tolerance, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFixtureTest,
    ::testing::Values(PictureCase{"baseline.jpg", kColours, 12}, PictureCase{"progressive.jpg", kColours, 12},
                      // Adobe-inverted YCCK; dark green and grey come out wrong unless K is applied.
                      PictureCase{"cmyk.jpg", kColours, 12},
                      PictureCase{"grayscale.jpg", grey(32, 96, 160, 224), 12},
                      PictureCase{"rgba.png", kWithAlpha, 0}, PictureCase{"palette.png", kWithAlpha, 0},
                      PictureCase{"palette-key.png", {kRed, kDarkGreen, {0, 0, 255, 0}, kGrey}, 0},
                      PictureCase{"deep.png", kWithAlpha, 0}),
    [](const auto& info) {
        std::string name = info.param.file;
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique: palette-key.png becomes palette_key_png.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(TextureLoadTest, UndecodablePictureGivesNullAndOneErrorNamingIt) {
    TempFolder temp;
    // Opening and closing the stream creates a file of zero bytes, which exists but has no content
    // to decode.
    std::ofstream(temp.path / "empty.png").close();
    fs::create_directories(temp.path / "folder.png");
    // Covers damaged content, a missing file, an empty file and a folder with a picture's name;
    // each must give null and exactly one line.
    const fs::path cases[] = {kPictures / "garbage.png",     kPictures / "truncated.png",
                              kPictures / "broken-cmyk.jpg", temp.path / "missing.png",
                              temp.path / "empty.png",       temp.path / "folder.png"};
    for (const fs::path& file : cases) {
        LogCapture log;
        EXPECT_EQ(Texture::LoadFromFile(file), nullptr) << file;
        ASSERT_EQ(log.errors.size(), 1u) << file;
        const std::string& line = log.errors[0];
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        // The reason follows the name; an empty reason helps nobody.
        EXPECT_GT(line.size(), line.find(file.string()) + file.string().size() + 3) << line;
    }

    LogCapture log;
    const std::string text = "no picture here";
    // Bytes in memory have no path, so the third argument is the name that the error line carries.
    EXPECT_EQ(Texture::LoadFromMemory(text.data(), text.size(), "upload from the tool"), nullptr);
    // A null buffer of length 0 is an ordinary failure: null comes back and a line is logged, as
    // for bad bytes.
    EXPECT_EQ(Texture::LoadFromMemory(nullptr, 0, "nothing at all"), nullptr);
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("upload from the tool"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("not a JPEG or PNG picture"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("nothing at all"), std::string::npos) << log.errors[1];
}

TEST(TextureLoadTest, HostilePicturesAreRefusedWithTheirReason) {
    // From tests/fixtures/pictures/hostile.py. Before the limits, the large ones crashed the game or
    // took gigabytes and seconds, and the foreign formats were decoded by whatever SDL_image guessed.
    const std::pair<const char*, const char*> cases[] = {
        {"huge-side.png", "more than 16384 on a side"},
        {"huge-area.png", "more than 64 megapixels"},
        {"huge-side.jpg", "more than 16384 on a side"},
        {"huge-side-cmyk.jpg", "more than 16384 on a side"},
        {"cut-short.jpg", "ends before the picture does"},
        {"cut-short-cmyk.jpg", "ends before the picture does"},
        {"cut-short.png", "Not enough image data"},
        {"many-scans.jpg", "more than 100 scans"},
        {"gimp-image.png", "not a JPEG or PNG picture"},
        {"bitmap.jpg", "not a JPEG or PNG picture"},
    };
    // The reason is matched as well as the null result, so a picture turned away by some other
    // check than the intended one fails the test.
    for (const auto& [file, reason] : cases) {
        LogCapture log;
        EXPECT_EQ(Texture::LoadFromFile(kPictures / file), nullptr) << file;
        ASSERT_EQ(log.errors.size(), 1u) << file;
        EXPECT_NE(log.errors[0].find(file), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(reason), std::string::npos) << log.errors[0];
    }
}

TEST(TextureTest, PixelsRunBottomUpAndOutOfRangeIsSafe) {
    Texture texture(3, 2);
    EXPECT_EQ(texture.GetPixels(), std::vector<Color32>(6, Color32{0, 0, 0, 0}));
    texture.SetPixel(0, 0, kBlue);  // lower left
    texture.SetPixel(2, 1, kRed);   // upper right
    EXPECT_EQ(texture.GetPixels()[0], kBlue);
    // Pixels are stored row by row from the bottom, at index y * width + x: (2, 1) in a texture 3
    // wide is 1 * 3 + 2 = 5.
    EXPECT_EQ(texture.GetPixels()[5], kRed);

    // Reads clamp to the nearest edge pixel; writes outside are dropped.
    EXPECT_EQ(texture.GetPixel(-4, -9), kBlue);
    EXPECT_EQ(texture.GetPixel(99, 99), kRed);
    // Clamps to (1, 1), which has not been written and still holds the initial transparent black.
    EXPECT_EQ(texture.GetPixel(1, 7), Color32{});
    const auto before = texture.GetPixels();
    // The nearest positions outside each of the four sides of a 3x2 texture.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) texture.SetPixel(x, y, kGrey);
    EXPECT_EQ(texture.GetPixels(), before);

    LogCapture log;
    // The list must hold exactly width * height colours, here 6. With 5 the call is refused as a
    // whole and no pixel changes.
    EXPECT_FALSE(texture.SetPixels(std::vector<Color32>(5, kGrey)));
    EXPECT_EQ(texture.GetPixels(), before);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(texture.SetPixels(std::vector<Color32>(6, kGrey)));
    EXPECT_EQ(texture.GetPixel(1, 1), kGrey);

    // With no pixels there is no edge to clamp to, so a read gives the default colour. A negative
    // width is stored as 0.
    EXPECT_EQ(Texture(0, 5).GetPixel(0, 0), Color32{});
    EXPECT_EQ(Texture(-3, 5).Width(), 0);
}

TEST(TextureTest, ApplyBumpsVersionAndEditsAloneDoNot) {
    Texture texture(2, 2);
    EXPECT_EQ(texture.Version(), 1u);
    texture.SetPixel(0, 0, kRed);
    EXPECT_EQ(texture.Version(), 1u);
    // The version starts at 1 and rises with each Apply, even when nothing was edited in between,
    // so two calls give 3.
    texture.Apply();
    texture.Apply();
    EXPECT_EQ(texture.Version(), 3u);
    EXPECT_EQ(texture.GetFilterMode(), FilterMode::bilinear);
}

TEST(TextureEncodeTest, PngRoundTripIsExactAndFileIsTopDown) {
    // Odd sizes catch row padding mistakes; every alpha value, colour kept even under alpha 0.
    Texture texture(17, 13);
    // x * 15 reaches 240 and y * 19 reaches 228, so neither wraps. The alpha x + 17 * y differs
    // for each pixel, so a shifted or swapped pixel shows up.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 17; ++x)
            texture.SetPixel(
                x, y,
                {uint8_t(x * 15), uint8_t(y * 19), uint8_t((x * y * 7) % 256), uint8_t((x + 17 * y) % 256)});
    const auto png = texture.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    auto back = Texture::LoadFromMemory(png.data(), png.size(), "round trip");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 17);
    EXPECT_EQ(back->Height(), 13);
    EXPECT_EQ(back->GetPixels(), texture.GetPixels());

    // Read with SDL_image directly: the file's first row is the texture's top row.
    SDL_Surface* raw = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
    ASSERT_NE(raw, nullptr);
    // RGBA32 puts the bytes in the order r, g, b, a on any byte order, so they can be indexed
    // directly below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* firstRow = static_cast<const uint8_t*>(rgba->pixels);
    const Color32 top = texture.GetPixel(3, 12);
    // Column 3 at four bytes a pixel starts at byte 12. The texture is 13 high, so its top row is
    // y = 12.
    EXPECT_EQ((Color32{firstRow[12], firstRow[13], firstRow[14], firstRow[15]}), top);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(raw);
}

TEST(TextureEncodeTest, JpegRoundTripIsCloseAndOpaque) {
    const Texture texture = makeBlocks(kWithAlpha);  // alpha is dropped, the colours stay
    const auto jpg = texture.EncodeToJPG(90);
    ASSERT_FALSE(jpg.empty());
    auto back = Texture::LoadFromMemory(jpg.data(), jpg.size(), "round trip");
    ASSERT_NE(back, nullptr);
    expectBlocks(*back, kColours, 12, "jpeg round trip");
    // (8, 4) lies in the bottom left block.
    EXPECT_EQ(back->GetPixel(8, 4).a, 255);  // was alpha 0
}

TEST(TextureEncodeTest, JpegQualityTradesSizeForFidelity) {
    Texture texture(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            texture.SetPixel(x, y, {uint8_t(x * 37 ^ y * 11), uint8_t(x * y), uint8_t(y * 5), 255});
    // The pattern changes sharply from pixel to pixel, which gives the quality setting a lot of
    // detail to keep or drop; a flat picture would hardly differ in size.
    EXPECT_GT(texture.EncodeToJPG(95).size(), texture.EncodeToJPG(20).size() * 2);
    // Without an argument the quality is 75, and encoding the same pixels twice gives the same
    // bytes.
    EXPECT_EQ(texture.EncodeToJPG(), texture.EncodeToJPG(75));
}

TEST(TextureEncodeTest, SavingCreatesFoldersAndFailuresAreLogged) {
    TempFolder temp;
    const Texture texture = makeBlocks(kWithAlpha);
    // Neither tool output nor Level 007 exists yet, so saving has to create both levels.
    const fs::path png = temp.path / "tool output" / "Level 007" / "picture.png";
    const fs::path jpg = temp.path / "tool output" / "picture.jpg";
    ASSERT_TRUE(texture.SavePNG(png));
    ASSERT_TRUE(texture.SaveJPG(jpg, 90));
    auto fromPng = Texture::LoadFromFile(png);
    auto fromJpg = Texture::LoadFromFile(jpg);
    ASSERT_NE(fromPng, nullptr);
    ASSERT_NE(fromJpg, nullptr);
    EXPECT_EQ(fromPng->GetPixels(), texture.GetPixels());
    expectBlocks(*fromJpg, kColours, 12, "saved jpeg");

    LogCapture log;
    // Relies on the PNG saved above: a folder cannot be created where that file stands.
    EXPECT_FALSE(texture.SavePNG(png / "under a file.png"));   // the parent is a file
    EXPECT_FALSE(texture.SaveJPG(temp.path / "tool output"));  // a folder, not a file
    EXPECT_TRUE(Texture(0, 0).EncodeToPNG().empty());
    // The third line comes from encoding the 0x0 texture, which logs its failure besides returning
    // no bytes.
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[0].find("under a file.png"), std::string::npos) << log.errors[0];
}

TEST(TextureResizeTest, ShrinkingAveragesWholeAreas) {
    // One white column in every four: point or bilinear sampling at 4:1 would miss them all.
    Texture stripes(8, 1);
    for (int x = 0; x < 8; ++x)
        stripes.SetPixel(x, 0, x % 4 == 0 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
    // Each result pixel covers four source pixels, one of them white: 255 / 4 = 63.75, about 64.
    auto small = stripes.Resized(2, 1);
    ASSERT_NE(small, nullptr);
    for (int x = 0; x < 2; ++x)
        EXPECT_TRUE(near(small->GetPixel(x, 0), {64, 64, 64, 255}, 1)) << describe(small->GetPixel(x, 0));

    // A transparent pixel's colour must not tint its opaque neighbour.
    Texture edge(2, 1);
    edge.SetPixel(0, 0, {255, 0, 0, 255});
    edge.SetPixel(1, 0, {0, 255, 0, 0});
    // Colours are weighted by alpha, so the green pixel with alpha 0 adds nothing and red stays
    // 255. Alpha itself is a plain average, 255 / 2 = 127.5, about 128.
    auto merged = edge.Resized(1, 1);
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(near(merged->GetPixel(0, 0), {255, 0, 0, 128}, 1)) << describe(merged->GetPixel(0, 0));
}

TEST(TextureResizeTest, GrowingInterpolatesBetweenPixelCentres) {
    Texture ramp(2, 1);
    ramp.SetPixel(0, 0, {0, 0, 0, 255});
    ramp.SetPixel(1, 0, {255, 255, 255, 255});
    auto wide = ramp.Resized(4, 1);
    ASSERT_NE(wide, nullptr);
    // Pixel x of the result reads the source at (x + 0.5) * 2 / 4 - 0.5, which gives -0.25, 0.25,
    // 0.75 and 1.25. The outer two clamp to the end pixels; the inner two give 255 * 0.25, about
    // 64, and 255 * 0.75, about 191.
    const int expected[] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(near(wide->GetPixel(x, 0),
                         {uint8_t(expected[x]), uint8_t(expected[x]), uint8_t(expected[x]), 255}, 1))
            << x;
}

TEST(TextureResizeTest, KeepsLayoutColoursAndFilterMode) {
    Texture blocks = makeBlocks(kColours);
    blocks.SetFilterMode(FilterMode::point);
    // Halving, doubling, uneven shrinking, and a mix that grows the width while it shrinks the
    // height.
    for (auto [w, h] : {std::pair{8, 4}, {64, 32}, {5, 3}, {40, 7}}) {
        auto resized = blocks.Resized(w, h);
        ASSERT_NE(resized, nullptr);
        EXPECT_EQ(resized->Width(), w);
        EXPECT_EQ(resized->Height(), h);
        EXPECT_EQ(resized->GetFilterMode(), FilterMode::point);
        // The corners sit wholly inside one block, so they stay exact.
        EXPECT_EQ(resized->GetPixel(0, 0), kBlue) << w << "x" << h;
        EXPECT_EQ(resized->GetPixel(w - 1, 0), kGrey) << w << "x" << h;
        EXPECT_EQ(resized->GetPixel(0, h - 1), kRed) << w << "x" << h;
        EXPECT_EQ(resized->GetPixel(w - 1, h - 1), kDarkGreen) << w << "x" << h;
    }
    LogCapture log;
    // A side of zero or less gives null and one error line, not an empty texture.
    EXPECT_EQ(blocks.Resized(0, 4), nullptr);
    EXPECT_EQ(blocks.Resized(4, -1), nullptr);
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST(TextureCropTest, CropsBottomUpAndClipsToTheTexture) {
    Texture blocks = makeBlocks(kColours);
    blocks.SetFilterMode(FilterMode::point);
    // x, y, w and h are the requested window, which may overhang; outW and outH are what remains
    // after clipping. For 100x100 at (24, 12) in a 32x16 texture that is 32 - 24 = 8 by 16 - 12 =
    // 4.
    struct Case {
        int x, y, w, h;
        int outW, outH;
        Color32 colour;
    } cases[] = {
        {16, 0, 16, 8, 16, 8, kGrey},          // bottom right block
        {0, 8, 16, 8, 16, 8, kRed},            // top left block
        {24, 12, 100, 100, 8, 4, kDarkGreen},  // overhangs the top right corner
        {-5, -5, 10, 10, 5, 5, kBlue},         // overhangs the bottom left corner
    };
    for (const Case& c : cases) {
        auto crop = blocks.Cropped(c.x, c.y, c.w, c.h);
        ASSERT_NE(crop, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(crop->Width(), c.outW);
        EXPECT_EQ(crop->Height(), c.outH);
        EXPECT_EQ(crop->GetPixels(), std::vector<Color32>(size_t(c.outW * c.outH), c.colour))
            << c.x << "," << c.y;
        EXPECT_EQ(crop->GetFilterMode(), FilterMode::point);
    }
    // A single row at y = 0 crosses the border between the lower blocks, so column 15 is blue and
    // column 16 grey.
    auto bottomRow = blocks.Cropped(0, 0, 32, 1);
    ASSERT_NE(bottomRow, nullptr);
    EXPECT_EQ(bottomRow->GetPixel(15, 0), kBlue);
    EXPECT_EQ(bottomRow->GetPixel(16, 0), kGrey);

    LogCapture log;
    // Three windows that hold no pixel: one starting just past the last column 31, one of zero
    // width, and one covering x from -10 to -6, wholly left of the texture. Each gives null and
    // its own line.
    EXPECT_EQ(blocks.Cropped(32, 0, 4, 4), nullptr);
    EXPECT_EQ(blocks.Cropped(0, 0, 0, 4), nullptr);
    EXPECT_EQ(blocks.Cropped(-10, 0, 5, 5), nullptr);
    EXPECT_EQ(log.errors.size(), 3u);
}

TEST(SpriteTest, WindowInPixelsUnitsAndFractions) {
    auto texture = std::make_shared<Texture>(200, 100);
    // The last argument is pixels per unit: the 100x50 window at 50 measures 2 by 1 units. UvRect
    // divides by the texture size instead: 50 / 200, 25 / 100, 100 / 200 and 50 / 100.
    Sprite sprite(texture, {50, 25, 100, 50}, 50);
    EXPECT_EQ(sprite.GetTexture(), texture);
    EXPECT_EQ(sprite.Size(), (Vector2{2, 1}));
    EXPECT_EQ(sprite.UvRect(), (RectF{0.25f, 0.25f, 0.5f, 0.5f}));

    // Without a window or a scale the sprite covers the whole texture at 100 pixels per unit, so
    // 200x100 pixels measure 2 by 1 units.
    auto whole = Sprite::Create(texture);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetRect(), (RectF{0, 0, 200, 100}));
    EXPECT_EQ(whole->PixelsPerUnit(), 100);
    EXPECT_EQ(whole->Size(), (Vector2{2, 1}));
    EXPECT_EQ(Sprite::Create(nullptr), nullptr);
}

}  // namespace

// The census the memory checks read: every texture alive, copies and decoded pictures included, and
// nothing left counted once they are gone.
TEST(TextureCensusTest, CountsEveryLiveTextureAndItsPixelBytes) {
    // The counters cover the whole process, so the checks below compare with these starting values
    // and do not assume zero.
    const size_t count = Texture::LiveCount(), bytes = Texture::LiveBytes();
    {
        Texture a(10, 4);
        EXPECT_EQ(Texture::LiveCount(), count + 1);
        // Four bytes a pixel: 10 * 4 * 4 = 160.
        EXPECT_EQ(Texture::LiveBytes(), bytes + 160);
        // A copy counts as a texture of its own with its own pixel bytes.
        Texture b = a;
        EXPECT_EQ(Texture::LiveCount(), count + 2);
        EXPECT_EQ(Texture::LiveBytes(), bytes + 320);
        // The 2x2 temporary is gone by the end of the statement. The count stays at two, and the
        // 160 bytes of b give way to 2 * 2 * 4 = 16.
        b = Texture(2, 2);
        EXPECT_EQ(Texture::LiveCount(), count + 2);
        EXPECT_EQ(Texture::LiveBytes(), bytes + 160 + 16);
        // 20 * 8 * 4 = 640 bytes.
        auto resized = a.Resized(20, 8);
        ASSERT_TRUE(resized);
        EXPECT_EQ(Texture::LiveBytes(), bytes + 160 + 16 + 640);
        auto png = a.EncodeToPNG();
        auto decoded = Texture::LoadFromMemory(png.data(), png.size(), "census");
        ASSERT_TRUE(decoded);
        // The four are a, b, resized and decoded. The encoded PNG bytes are not part of the
        // census.
        EXPECT_EQ(Texture::LiveCount(), count + 4);
        EXPECT_EQ(Texture::LiveBytes(), bytes + 160 + 16 + 640 + 160);
    }
    // Read after the inner scope has closed and destroyed all four, so both counters must be back
    // at their starting values.
    EXPECT_EQ(Texture::LiveCount(), count);
    EXPECT_EQ(Texture::LiveBytes(), bytes);
}
