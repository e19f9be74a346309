// Whether an address names a page on the web (http or https). Addresses that come from outside the
// studio's own files (remote settings, content lists) must be web addresses: a file:// address there
// could make the game copy or post a local file.
#pragma once

#include <string_view>

namespace engine {

// "http://HOST…" or "https://HOST…" (the scheme in any case) with a host before any path.
bool IsWebAddress(std::string_view address);

}  // namespace engine
