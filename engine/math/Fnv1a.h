// FNV-1a, 64 bits: a hash of text that is the same on every machine and in every run (for names of
// cached files and for choices that must come out alike everywhere). Not for anything secret.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

inline uint64_t Fnv1a64(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace engine
