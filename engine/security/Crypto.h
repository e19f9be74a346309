// The cryptography the content feed stands on: Ed25519 key pairs, detached signatures and SHA-256
// digests (libsodium on the desktop; in the browser build the portable checks of PortableCrypto,
// which cannot make keys or sign), and the base64 text the keys are written in. The studio signs
// its content catalogue with the secret key; the game checks it against the public key its
// deployment settings name, and every downloaded file against its digest, before anything is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Crypto {
public:
    static constexpr std::size_t kPublicKeyBytes = 32;
    static constexpr std::size_t kSecretKeyBytes = 64;
    static constexpr std::size_t kSignatureBytes = 64;

    // False where this build has no cryptography (libsodium failed to start): nothing can be checked
    // there, so nothing signed is accepted.
    static bool Available();

    struct KeyPair {
        std::string publicKey;  // raw bytes
        std::string secretKey;  // raw bytes
    };
    // A fresh key pair from the system's random source; none when the library cannot start.
    static std::optional<KeyPair> Generate();
    // The detached signature of `message` (raw bytes); empty when `secretKey` is not a secret key.
    static std::string Sign(std::string_view message, std::string_view secretKey);
    // True only when `signature` is the signature of exactly `message` by the holder of `publicKey`.
    static bool Verify(std::string_view message, std::string_view signature, std::string_view publicKey);
    // Lower-case hex of the SHA-256 digest of `bytes` (64 characters); empty without cryptography.
    static std::string Sha256Hex(std::string_view bytes);

    // Standard base64 with padding; FromBase64 refuses anything else (blanks at either end aside).
    static std::string ToBase64(std::string_view bytes);
    static std::optional<std::string> FromBase64(std::string_view text);
};

}  // namespace engine
