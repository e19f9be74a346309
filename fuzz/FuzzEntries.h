// The readers of outside input, each behind one entry that takes any bytes: the level file, the
// collection header, the settings documents, pictures through the texture loader (with the share
// files of own puzzles) and the store's values. The libFuzzer targets in fuzz/ call them, and the regression test feeds them every input
// the fuzzers ever found a fault with (tests/fixtures/fuzz/<target>/). An entry returns normally for
// every input; a fault shows as a crash or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzzing {

void LevelFile(const uint8_t* data, size_t size);
void CollectionHeader(const uint8_t* data, size_t size);
void SettingsDocument(const uint8_t* data, size_t size);
void Picture(const uint8_t* data, size_t size);
void StoreValues(const uint8_t* data, size_t size);

// The entry of a target by its name (the names of the folders under tests/fixtures/fuzz), or none.
using Entry = void (*)(const uint8_t*, size_t);
Entry EntryNamed(std::string_view target);

}  // namespace fuzzing
