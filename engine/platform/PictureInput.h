// The page's own file input in the browser build: Choose opens the browser's picker (on a phone the
// camera and the gallery) for pictures; the chosen file's bytes arrive later and wait here until the
// game takes them. Download hands a file the game made to the browser as a download. On a desktop
// nothing is offered (Available is false) and every call does nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class PictureInput {
public:
    static bool Available();
    // Puts the page's input in place without opening it (at start: a page's own tests can then hand
    // it files as a player's picker would).
    static void Prepare();
    // Opens the picker. Call it from the handling of a tap: a browser opens a picker only soon after
    // a gesture of the player's.
    static void Choose();
    // The bytes of the file chosen since the last call, if any (main thread).
    static std::optional<std::vector<uint8_t>> TakeChosen();
    // Saves `bytes` as a download named `name`.
    static void Download(const std::vector<uint8_t>& bytes, const std::string& name);

    // The largest file taken from the picker: as much as the game reads of a picture file; a larger
    // one is dropped where it arrives (logged).
    static constexpr size_t kMaxBytes = 64u << 20;

    // What the page's input hands over (the browser bridge calls it; tests may too).
    static void Deliver(const uint8_t* bytes, size_t size);
};

}  // namespace engine
