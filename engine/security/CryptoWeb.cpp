// The browser build checks signatures and digests with the portable code (no libsodium there). It
// never signs or makes keys: publishing is the studio's, on a desktop.
#ifdef __EMSCRIPTEN__
#include "engine/security/Crypto.h"
#include "engine/security/PortableCrypto.h"

namespace engine {

bool Crypto::Available() { return true; }
std::optional<Crypto::KeyPair> Crypto::Generate() { return std::nullopt; }
std::string Crypto::Sign(std::string_view, std::string_view) { return {}; }
bool Crypto::Verify(std::string_view message, std::string_view signature, std::string_view publicKey) {
    return PortableCrypto::Verify(message, signature, publicKey);
}
std::string Crypto::Sha256Hex(std::string_view bytes) { return PortableCrypto::Hex(PortableCrypto::Sha256(bytes)); }
std::string Crypto::ToBase64(std::string_view bytes) { return PortableCrypto::ToBase64(bytes); }
std::optional<std::string> Crypto::FromBase64(std::string_view text) { return PortableCrypto::FromBase64(text); }

}  // namespace engine
#endif
