// The browser build has no signature checks yet: it accepts nothing signed, so it never installs
// delivered content and plays its packaged content only.
#ifdef __EMSCRIPTEN__
#include "engine/security/Crypto.h"

namespace engine {

bool Crypto::Available() { return false; }
std::optional<Crypto::KeyPair> Crypto::Generate() { return std::nullopt; }
std::string Crypto::Sign(std::string_view, std::string_view) { return {}; }
bool Crypto::Verify(std::string_view, std::string_view, std::string_view) { return false; }
std::string Crypto::Sha256Hex(std::string_view) { return {}; }
std::string Crypto::ToBase64(std::string_view) { return {}; }
std::optional<std::string> Crypto::FromBase64(std::string_view) { return std::nullopt; }

}  // namespace engine
#endif
