// The content feed's catalogue: what the publishing tool writes reads back the same, and anything out
// of place — a bad id, digest, type, size, date or an incomplete collection — refuses the whole
// catalogue; the signature checks hold to the exact bytes and the right key.
#include <gtest/gtest.h>

#include <functional>

#include "engine/security/Crypto.h"
#include "services/FeedCatalogue.h"

namespace {

using File = FeedCatalogue::File;
using ERole = FeedCatalogue::ERole;

// As long as a SHA-256 digest in hex, and made of a valid hex digit. All files of the sample share
// it, so equal digests are no reason for refusal.
const std::string kDigest(64, 'a');

// A catalogue that Parse accepts, which the damage cases below start from. They address files by
// position: 0 is the header, 1 the icon, 2 and 3 the level and picture of level 0, 4 and 5 those
// of level 1. Keep that order when changing it.
FeedCatalogue sample() {
    FeedCatalogue c;
    c.release = 7;
    FeedCatalogue::Collection m;
    m.id = "sea-life";
    m.name = "Sea Life";
    m.stars = 60;
    m.order = 8;
    m.levels = 2;
    // The header and the icon belong to the collection as a whole, so their level is -1.
    m.files = {{ERole::header, -1, "txt", 40, kDigest}, {ERole::icon, -1, "jpg", 900, kDigest}};
    for (int l = 0; l < 2; ++l) {
        m.files.push_back({ERole::level, l, "txt", 700, kDigest});
        m.files.push_back({ERole::picture, l, "png", 30000, kDigest});
    }
    c.collections.push_back(m);
    FeedCatalogue::Day d;
    // 2028 is a leap year, so this day exists; the same day of 2027 is refused below.
    d.date = "2028-02-29";
    d.puzzle = {{ERole::level, 0, "txt", 700, kDigest}, {ERole::picture, 0, "jpg", 30000, kDigest}};
    // The puzzle and the challenge of a day may list the very same files.
    d.challenge = d.puzzle;
    c.days.push_back(d);
    return c;
}

TEST(FeedCatalogueTest, WhatIsWrittenReadsBackTheSameAndWritesTheSameBytes) {
    const FeedCatalogue c = sample();
    const std::string text = c.Write();
    std::string why;
    std::optional<FeedCatalogue> back = FeedCatalogue::Parse(text, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, c);
    // Comparing the text as well as the values matters because a signature covers the exact bytes:
    // a catalogue read and written again must not change by a single one.
    EXPECT_EQ(back->Write(), text);
    EXPECT_EQ(c.collections[0].files[3].ServedName(), "files/" + kDigest + ".png");
}

TEST(FeedCatalogueTest, AnythingOutOfPlaceRefusesTheWholeCatalogue) {
    // Each damage breaks one rule. Dropping the last file takes away the picture of level 1;
    // copying file 4 over file 5 lists a level file twice in place of that picture. The daily case
    // moves level and picture to 1 together, so they still match and only the number is wrong.
    struct Case {
        const char* what;
        std::function<void(FeedCatalogue&)> damage;
    } cases[] = {
        {"an unknown format", [](FeedCatalogue& c) { c.format = 2; }},
        {"release 0", [](FeedCatalogue& c) { c.release = 0; }},
        {"an id with a path in it", [](FeedCatalogue& c) { c.collections[0].id = "../maps"; }},
        {"an id in capitals", [](FeedCatalogue& c) { c.collections[0].id = "Sea"; }},
        {"an empty name", [](FeedCatalogue& c) { c.collections[0].name = ""; }},
        {"a name with a newline", [](FeedCatalogue& c) { c.collections[0].name = "Sea\nLife"; }},
        {"a digest with a slash", [](FeedCatalogue& c) { c.collections[0].files[0].sha256 = std::string(63, 'a') + "/"; }},
        {"a short digest", [](FeedCatalogue& c) { c.collections[0].files[0].sha256 = "abc"; }},
        {"an executable type", [](FeedCatalogue& c) { c.collections[0].files[1].type = "exe"; }},
        {"a picture of type txt", [](FeedCatalogue& c) { c.collections[0].files[3].type = "txt"; }},
        {"a file of 0 bytes", [](FeedCatalogue& c) { c.collections[0].files[2].size = 0; }},
        {"a file over 16 MB", [](FeedCatalogue& c) { c.collections[0].files[2].size = (16 << 20) + 1; }},
        {"a level without its picture", [](FeedCatalogue& c) { c.collections[0].files.pop_back(); }},
        {"a level file twice", [](FeedCatalogue& c) { c.collections[0].files[5] = c.collections[0].files[4]; }},
        {"more levels than files", [](FeedCatalogue& c) { c.collections[0].levels = 3; }},
        {"no icon", [](FeedCatalogue& c) { c.collections[0].files.erase(c.collections[0].files.begin() + 1); }},
        {"a collection twice", [](FeedCatalogue& c) { c.collections.push_back(c.collections[0]); }},
        {"29 February of a common year", [](FeedCatalogue& c) { c.days[0].date = "2027-02-29"; }},
        {"a date with a time", [](FeedCatalogue& c) { c.days[0].date = "2027-02-01T00"; }},
        {"a day twice", [](FeedCatalogue& c) { c.days.push_back(c.days[0]); }},
        {"a daily level without a picture", [](FeedCatalogue& c) { c.days[0].challenge.pop_back(); }},
        {"a daily level of level 1", [](FeedCatalogue& c) { c.days[0].puzzle[0].level = c.days[0].puzzle[1].level = 1; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh sample for each case keeps one damage from hiding behind another.
        FeedCatalogue c = sample();
        k.damage(c);
        std::string why;
        // Write puts the damaged values out as they are, so the refusal has to come from Parse,
        // together with a reason.
        EXPECT_FALSE(FeedCatalogue::Parse(c.Write(), &why));
        EXPECT_FALSE(why.empty());
    }
    const char* texts[] = {"", "[]", "{\"format\":1}", "not json",
                           "{\"format\":1,\"release\":\"7\",\"collections\":[],\"days\":[]}",
                           "{\"format\":1,\"release\":1e3,\"collections\":[],\"days\":[]}",
                           "{\"format\":1,\"release\":18446744073709551615,\"collections\":[],\"days\":[]}"};
    // The last three differ in their release only: a string, a number in floating-point form and
    // the largest unsigned 64-bit value are all refused. No reason is asked for, so the pointer
    // may be null.
    for (const char* text : texts) EXPECT_FALSE(FeedCatalogue::Parse(text, nullptr)) << text;
    // The counterpart to the texts above: with a plain release of 1 the same shape passes, and
    // empty lists are allowed.
    EXPECT_TRUE(FeedCatalogue::Parse("{\"format\":1,\"release\":1,\"collections\":[],\"days\":[]}", nullptr));
    std::string huge = sample().Write();
    // As many spaces as the limit has bytes, on top of the sample's own text, pass the limit
    // whatever length the sample has.
    huge.insert(huge.size() - 2, std::string(FeedCatalogue::kMaxBytes, ' '));
    EXPECT_FALSE(FeedCatalogue::Parse(huge, nullptr)) << "over 1 MB";
}

TEST(FeedCatalogueTest, ASignatureHoldsOnlyForTheExactBytesAndTheSigningKey) {
    ASSERT_TRUE(engine::Crypto::Available());
    auto studio = engine::Crypto::Generate();
    // A second valid key pair, so that the check with the wrong key fails over the key itself and
    // not over a malformed one.
    auto other = engine::Crypto::Generate();
    ASSERT_TRUE(studio && other);
    const std::string text = sample().Write();
    const std::string signature = engine::Crypto::Sign(text, studio->secretKey);
    ASSERT_EQ(signature.size(), engine::Crypto::kSignatureBytes);
    EXPECT_TRUE(engine::Crypto::Verify(text, signature, studio->publicKey));
    EXPECT_FALSE(engine::Crypto::Verify(text, signature, other->publicKey)) << "another key";
    std::string changed = text;
    // Flips the lowest bit of one character and leaves the length as it was.
    changed[10] ^= 1;
    EXPECT_FALSE(engine::Crypto::Verify(changed, signature, studio->publicKey)) << "one bit changed";
    EXPECT_FALSE(engine::Crypto::Verify(text + " ", signature, studio->publicKey)) << "a byte added";
    // A signature one byte short must give a plain false.
    EXPECT_FALSE(engine::Crypto::Verify(text, signature.substr(1), studio->publicKey)) << "a short signature";
    EXPECT_EQ(engine::Crypto::Sign(text, studio->secretKey), signature) << "signing is repeatable";

    // Keys travel as base64 text.
    const std::string written = engine::Crypto::ToBase64(studio->publicKey);
    // A line break at the end is accepted, as a key kept in a text file often has one.
    EXPECT_EQ(engine::Crypto::FromBase64(written + "\n"), studio->publicKey);
    // Without its last two characters the text ends in an incomplete group of four, which is
    // refused instead of being decoded to a shorter key.
    EXPECT_FALSE(engine::Crypto::FromBase64(written.substr(0, written.size() - 2)));
    EXPECT_FALSE(engine::Crypto::FromBase64("not base64!"));
    // The well-known SHA-256 test value for "abc", which also fixes the lower-case hex form.
    EXPECT_EQ(engine::Crypto::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
