// Players' photos: the eight EXIF orientations each come out upright (JPEGs made here from one
// upright picture, stored turned or mirrored as a camera would with the tag that undoes it, in both
// byte orders); a damaged or hostile EXIF segment reads as upright; a large JPEG is decoded straight
// at a reduced size that still covers what is asked; PNG transparency lies over the background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/resources/ExifOrientation.h"
#include "engine/resources/JpegDecoder.h"
#include "engine/resources/Photo.h"
#include "engine/resources/PngDecoder.h"
#include "engine/resources/Texture.h"

namespace fs = std::filesystem;
using engine::Color32;
using engine::DecodedPicture;

namespace {

// Three by two blocks of 32 pixels, each its own colour: any turn or mirror moves one of them.
const Color32 kBlocks[6] = {{230, 30, 30, 255}, {30, 200, 40, 255}, {40, 60, 230, 255},
                            {240, 240, 40, 255}, {40, 230, 230, 255}, {240, 240, 240, 255}};
constexpr int kBlock = 32;

DecodedPicture upright() {
    DecodedPicture p;
    p.width = 3 * kBlock;
    p.height = 2 * kBlock;
    p.rgba.resize(size_t(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Color32 c = kBlocks[(y / kBlock) * 3 + x / kBlock];
            uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
            px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = 255;
        }
    return p;
}

std::string encode(const DecodedPicture& p, const fs::path& folder, bool png = false) {
    engine::Texture t(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
            t.SetPixel(x, p.height - 1 - y, {px[0], px[1], px[2], px[3]});  // the texture's rows run bottom up
        }
    const fs::path file = folder / (png ? "p.png" : "p.jpg");
    EXPECT_TRUE(png ? t.SavePNG(file) : t.SaveJPG(file, 95));
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An APP1 EXIF segment holding one directory with the orientation tag, right after the JPEG's SOI.
std::string withOrientation(const std::string& jpeg, int orientation, bool little) {
    auto u16 = [&](unsigned v) { return little ? std::string{char(v & 255), char(v >> 8)} : std::string{char(v >> 8), char(v & 255)}; };
    auto u32 = [&](uint32_t v) {
        return little ? std::string{char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24)}
                      : std::string{char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
    };
    std::string tiff = (little ? std::string("II") : std::string("MM")) + u16(42) + u32(8) + u16(1) + u16(0x0112) + u16(3) +
                       u32(1) + u16(static_cast<unsigned>(orientation)) + u16(0) + u32(0);
    std::string body = std::string("Exif\0\0", 6) + tiff;
    const size_t length = body.size() + 2;
    std::string segment = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 255) + body;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

Color32 at(const DecodedPicture& p, int x, int y) {
    const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
    return {px[0], px[1], px[2], px[3]};
}

bool near(Color32 a, Color32 b) { return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40; }

class PhotoTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("mosivo-photo-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

TEST_F(PhotoTest, EveryOrientationComesOutUpright) {
    const int undo[9] = {0, 1, 2, 3, 4, 5, 8, 7, 6};  // the orientation that undoes each one
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (bool little : {true, false}) {
            SCOPED_TRACE(std::to_string(orientation) + (little ? " II" : " MM"));
            DecodedPicture stored = upright();
            engine::ExifOrientation::Apply(stored, undo[orientation]);  // as the camera's sensor saw it
            const std::string jpeg = withOrientation(encode(stored, folder), orientation, little);
            EXPECT_EQ(engine::ExifOrientation::Read(jpeg.data(), jpeg.size()), orientation);
            DecodedPicture shown = engine::Photo::Decode(jpeg.data(), jpeg.size(), 0, 0, {});
            ASSERT_TRUE(shown.ok()) << shown.reason;
            ASSERT_EQ(shown.width, 3 * kBlock);
            ASSERT_EQ(shown.height, 2 * kBlock);
            for (int b = 0; b < 6; ++b) {
                const Color32 c = at(shown, (b % 3) * kBlock + kBlock / 2, (b / 3) * kBlock + kBlock / 2);
                EXPECT_TRUE(near(c, kBlocks[b])) << "block " << b << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
            }
        }
}

TEST_F(PhotoTest, ADamagedOrHostileExifSegmentReadsUpright) {
    const std::string plain = encode(upright(), folder);
    const std::string tagged = withOrientation(plain, 6, true);
    const size_t tiff = 2 + 4 + 6;  // SOI, marker and length, "Exif\0\0"
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no EXIF", plain},
        {"orientation 0", withOrientation(plain, 0, true)},
        {"orientation 9", withOrientation(plain, 9, false)},
        {"cut inside the segment", tagged.substr(0, 20)},
        {"a length past the end", [&] { std::string s = tagged; s[4] = '\x7f'; return s; }()},
        {"a directory offset past the end", [&] { std::string s = tagged; s[tiff + 4] = '\xff'; s[tiff + 5] = '\xff'; return s; }()},
        {"a huge entry count, the tag not among those there",
         [&] { std::string s = tagged; s[tiff + 8] = '\xff'; s[tiff + 9] = '\xff'; s[tiff + 10] = 0; return s; }()},
        {"not a TIFF byte order", [&] { std::string s = tagged; s[tiff] = 'X'; return s; }()},
        {"the tag as a LONG", [&] { std::string s = tagged; s[tiff + 12] = 4; return s; }()},
        {"only a start marker", std::string("\xFF\xD8", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::ExifOrientation::Read(c.bytes.data(), c.bytes.size()), 1);
    }
    EXPECT_EQ(engine::ExifOrientation::Read(tagged.data(), tagged.size()), 6);
}

TEST_F(PhotoTest, ALargeJpegIsDecodedStraightAtAReducedSizeThatStillCovers) {
    DecodedPicture big;
    big.width = 4000;
    big.height = 3000;
    big.rgba.assign(size_t(big.width) * big.height * 4, 200);
    const std::string jpeg = encode(big, folder);
    struct Case {
        int fitWidth, fitHeight, width, height;
    } cases[] = {{0, 0, 4000, 3000}, {1000, 700, 1000, 750}, {600, 600, 1000, 750}, {400, 300, 500, 375},
                 {2500, 100, 4000, 3000}, {1, 1, 500, 375}};
    for (const Case& c : cases) {
        DecodedPicture p = engine::JpegDecoder::DecodeToFit(jpeg.data(), jpeg.size(), c.fitWidth, c.fitHeight);
        ASSERT_TRUE(p.ok()) << p.reason;
        EXPECT_EQ(p.width, c.width) << c.fitWidth << "x" << c.fitHeight;
        EXPECT_EQ(p.height, c.height) << c.fitWidth << "x" << c.fitHeight;
    }
    // A photo stored turned a quarter: the fit is for the picture as shown.
    const std::string turned = withOrientation(jpeg, 6, true);
    DecodedPicture shown = engine::Photo::Decode(turned.data(), turned.size(), 700, 1000, {});
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ(shown.width, 750);
    EXPECT_EQ(shown.height, 1000);
}

TEST_F(PhotoTest, TransparencyLiesOverTheBackgroundAndOtherFilesAreRefused) {
    DecodedPicture p = upright();
    p.rgba[3] = 0;    // the first pixel clear
    p.rgba[7] = 128;  // the second half clear
    const std::string png = encode(p, folder, true);
    const Color32 background{10, 20, 30, 255};
    DecodedPicture shown = engine::Photo::Decode(png.data(), png.size(), 0, 0, background);
    ASSERT_TRUE(shown.ok()) << shown.reason;
    EXPECT_EQ(at(shown, 0, 0), background);
    EXPECT_EQ(at(shown, 1, 0).a, 255);
    EXPECT_NEAR(at(shown, 1, 0).r, (230 * 128 + 10 * 127) / 255, 2);
    EXPECT_EQ(at(shown, 5, 5), kBlocks[0]);
    const std::string gif = "GIF89a\x01\x00\x01\x00";
    DecodedPicture refused = engine::Photo::Decode(gif.data(), gif.size(), 0, 0, background);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.reason.find("JPEG and PNG"), std::string::npos);
}

TEST_F(PhotoTest, ALargePngIsReducedAsItIsReadWithoutClearPixelsLendingTheirColour) {
    // 3 × 2 blocks of 32: the right column clear green over the blocks' own colours elsewhere.
    DecodedPicture p = upright();
    for (int y = 0; y < p.height; ++y)
        for (int x = 2 * kBlock; x < p.width; ++x) {
            uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
            px[0] = 0, px[1] = 255, px[2] = 0, px[3] = 0;
        }
    const std::string png = encode(p, folder, true);
    struct Case {
        int fitW, fitH, width, height;
    };
    // The largest whole factor that still covers the fit; no fit or a larger one: full size.
    for (const Case c : {Case{24, 16, 24, 16}, Case{30, 10, 32, 22}, Case{0, 0, 96, 64}, Case{200, 200, 96, 64}}) {
        SCOPED_TRACE(std::to_string(c.fitW) + " x " + std::to_string(c.fitH));
        DecodedPicture reduced = engine::PngDecoder::DecodeToFit(png.data(), png.size(), c.fitW, c.fitH);
        ASSERT_TRUE(reduced.ok()) << reduced.reason;
        EXPECT_EQ(reduced.width, c.width);
        EXPECT_EQ(reduced.height, c.height);
        EXPECT_TRUE(near(at(reduced, 1, 1), kBlocks[0]));
        EXPECT_TRUE(near(at(reduced, reduced.width / 2, reduced.height - 2), kBlocks[4]));
        EXPECT_EQ(at(reduced, reduced.width - 1, 0).a, 0);
    }
    // A block across the clear edge keeps its opaque colour at part alpha (factor 3: 32 = 10·3 + 2).
    DecodedPicture odd = engine::PngDecoder::DecodeToFit(png.data(), png.size(), 31, 21);
    ASSERT_TRUE(odd.ok());
    EXPECT_EQ(odd.width, 32);
    const Color32 edge = at(odd, 21, 1);  // source columns 63..65: one opaque, two clear
    EXPECT_TRUE(near({edge.r, edge.g, edge.b, 255}, kBlocks[1])) << int(edge.r) << " " << int(edge.g) << " " << int(edge.b);
    EXPECT_NEAR(edge.a, 85, 2);
    // Through the photo reader, the clear part lies on the background.
    const Color32 background{10, 20, 30, 255};
    DecodedPicture shown = engine::Photo::Decode(png.data(), png.size(), 24, 16, background);
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ(shown.width, 24);
    EXPECT_EQ(at(shown, 23, 15), background);
}

}  // namespace
