// Signature checks and digests written out in portable C++, for the builds without libsodium (the
// browser build): the content feed's Ed25519 signature check, SHA-256 and SHA-512, and base64. They
// only check what the studio signed, so nothing here holds a secret; the desktop tests hold every
// answer to libsodium's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PortableCrypto {
public:
    // True only when `signature` (64 bytes) is the Ed25519 signature of exactly `message` by the
    // holder of `publicKey` (32 bytes), with its scalar in canonical form.
    static bool Verify(std::string_view message, std::string_view signature, std::string_view publicKey);
    // The raw digests.
    static std::string Sha256(std::string_view bytes);
    static std::string Sha512(std::string_view bytes);
    static std::string Hex(std::string_view bytes);
    // Standard base64 with padding; FromBase64 refuses anything else (blanks at either end aside).
    static std::string ToBase64(std::string_view bytes);
    static std::optional<std::string> FromBase64(std::string_view text);
};

}  // namespace engine
