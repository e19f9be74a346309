/*
 * Makes keys, signs, checks, hashes and converts base64 by way of libsodium. The public calls go
 * through ready(), which starts the library on first use, and they give an empty or negative
 * result if that failed. Keys and signatures are measured before their raw pointers are handed on,
 * because the library takes them without a length.
 */
#include "engine/security/Crypto.h"

#include <sodium.h>

namespace engine {
namespace {

bool ready() {
    // The local static runs sodium_init once, even when threads race to it. A library that is
    // already started returns 1, so only a negative value is a failure.
    static const bool started = sodium_init() >= 0;
    return started;
}

std::string_view trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

bool Crypto::Available() { return ready(); }

std::optional<Crypto::KeyPair> Crypto::Generate() {
    if (!ready()) return std::nullopt;
    KeyPair pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

std::string Crypto::Sign(std::string_view message, std::string_view secretKey) {
    if (!ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes(message), message.size(),
                         bytes(secretKey));
    return signature;
}

bool Crypto::Verify(std::string_view message, std::string_view signature, std::string_view publicKey) {
    if (!ready() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    return crypto_sign_verify_detached(bytes(signature), bytes(message), message.size(), bytes(publicKey)) == 0;
}

std::string Crypto::Sha256Hex(std::string_view data) {
    if (!ready()) return {};
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, bytes(data), data.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string Crypto::ToBase64(std::string_view data) {
    if (!ready()) return {};
    // The macro counts the terminating zero: 3 bytes need 4 characters and a size of 5, cut back
    // to 4 below.
    std::string text(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes(data), data.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

std::optional<std::string> Crypto::FromBase64(std::string_view text) {
    if (!ready()) return std::nullopt;
    text = trimmed(text);
    // Rounded up: 8 characters reserve 2 * 3 + 3 = 9 bytes, though at most 6 are written; length
    // holds the real count.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the library reports where it stopped instead of failing on leftover
    // characters, so the comparison with the text's end is what refuses them.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

}  // namespace engine
