// The portable signature check and digests of the browser build give libsodium's answers: for
// signatures of many messages, and for every way a signature, a key or a message can be wrong.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/security/Crypto.h"
#include "engine/security/PortableCrypto.h"

using engine::Crypto;
using engine::PortableCrypto;

namespace {

// The generator is taken by reference, so successive calls carry on its sequence. The tests seed
// it with constants, which makes a failing input come back on the next run.
std::string randomBytes(std::mt19937& random, std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(random() & 0xff);
    return s;
}

// The scalar half of a signature plus the group order: the same value, not in canonical form.
std::string withScalarPlusOrder(std::string sig) {
    static const unsigned char kOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                             0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                             0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
    int carry = 0;
    // Adds byte by byte from the lowest, as the scalar is stored little-endian: 0xff + 0xed =
    // 0x1ec stores 0xec and carries 1. A canonical scalar is below the order, so the top byte ends
    // at 0x21 or less and no carry is lost.
    for (int i = 0; i < 32; ++i) {
        // The cast matters where char is signed: a byte above 0x7f would otherwise be added as a
        // negative number.
        const int v = static_cast<unsigned char>(sig[32 + static_cast<std::size_t>(i)]) + kOrder[i] + carry;
        sig[32 + static_cast<std::size_t>(i)] = static_cast<char>(v & 0xff);
        carry = v >> 8;
    }
    return sig;
}

}  // namespace

TEST(PortableCryptoTest, DigestsAreTheStandardOnes) {
    struct Case {
        std::string text, sha256, sha512prefix;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "cf83e1357eefb8bdf1542850d66d8007"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", "ddaf35a193617abacc417349ae204131"},
        {std::string(1000, 'a'), Crypto::Sha256Hex(std::string(1000, 'a')), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortableCrypto::Hex(PortableCrypto::Sha256(c.text)), c.sha256) << c.text.size();
        // An empty prefix marks a row that has no SHA-512 answer to compare.
        if (!c.sha512prefix.empty()) {
            EXPECT_EQ(PortableCrypto::Hex(PortableCrypto::Sha512(c.text)).substr(0, 32), c.sha512prefix) << c.text;
        }
    }
    // Every length across the block boundaries, against libsodium.
    std::mt19937 random(3);
    // SHA-256 works in blocks of 64 bytes and pads the last one, so lengths 0 to 299 cross the
    // points where padding spills into another block, such as 55 to 56.
    for (std::size_t n = 0; n < 300; ++n) {
        const std::string bytes = randomBytes(random, n);
        ASSERT_EQ(PortableCrypto::Hex(PortableCrypto::Sha256(bytes)), Crypto::Sha256Hex(bytes)) << n;
    }
}

TEST(PortableCryptoTest, SignaturesCheckAsLibsodiumChecksThem) {
    // Must hold before the loop, which dereferences what Generate returns without a check.
    ASSERT_TRUE(Crypto::Available());
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        const auto pair = *Crypto::Generate();
        const auto other = *Crypto::Generate();
        // Round 0 signs the empty message and round 11 one of 1067 bytes.
        const std::string message = randomBytes(random, static_cast<std::size_t>(round * 97));
        const std::string sig = Crypto::Sign(message, pair.secretKey);
        std::string flippedSig = sig, flippedMessage = message + "x", flippedKey = pair.publicKey;
        // One bit changes, in a different byte each round; the key below is treated the same way.
        flippedSig[static_cast<std::size_t>(round) % 64] ^= 0x01;
        flippedKey[static_cast<std::size_t>(round) % 32] ^= 0x40;
        struct Case {
            const char* what;
            std::string message, sig, key;
        } cases[] = {
            {"the signature", message, sig, pair.publicKey},
            {"a changed signature", message, flippedSig, pair.publicKey},
            {"a changed message", flippedMessage, sig, pair.publicKey},
            {"another key", message, sig, other.publicKey},
            {"a changed key", message, sig, flippedKey},
            {"the scalar plus the order", message, withScalarPlusOrder(sig), pair.publicKey},
            {"a short signature", message, sig.substr(0, 63), pair.publicKey},
            {"a short key", message, sig, pair.publicKey.substr(0, 31)},
        };
        // The expected answer is whatever libsodium says, so the cases need no verdict of their
        // own, even where a changed key may not be a valid point.
        for (const Case& c : cases)
            EXPECT_EQ(PortableCrypto::Verify(c.message, c.sig, c.key), Crypto::Verify(c.message, c.sig, c.key))
                << c.what << " in round " << round;
        // Agreement alone would also hold if both checks refused everything, so the genuine
        // signature must pass.
        EXPECT_TRUE(PortableCrypto::Verify(message, sig, pair.publicKey));
    }
}

TEST(PortableCryptoTest, Base64ReadsAndWritesAsLibsodiumDoes) {
    std::mt19937 random(9);
    for (std::size_t n = 0; n < 40; ++n) {
        const std::string bytes = randomBytes(random, n);
        const std::string text = PortableCrypto::ToBase64(bytes);
        ASSERT_EQ(text, Crypto::ToBase64(bytes)) << n;
        // White space around the text is ignored when reading.
        ASSERT_EQ(PortableCrypto::FromBase64(" " + text + "\n"), bytes) << n;
    }
    // Covers missing or excess padding, leftover bits that are not zero (YR==), text after the
    // padding, an inner space, the URL alphabet's dash and a control byte. Both readers must
    // accept or refuse alike.
    for (const char* text : {"YQ==", "YWI=", "YWJj", "", "YQ", "YQ=", "Y===", "YR==", "YQ==YQ==", "Y Q==", "YW-j", "YWJj\x01"}) {
        EXPECT_EQ(PortableCrypto::FromBase64(text), Crypto::FromBase64(text)) << text;
    }
}
