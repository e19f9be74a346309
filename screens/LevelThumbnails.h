// The small pictures of the level list: each level's picture cut to its button's size with rounded
// corners. A thumbnail is made the first time a list shows it, kept in memory for the lists that
// follow (a bounded number of them) and cached as a small JPEG in the data folder, so the next run
// opens its lists without decoding the full pictures. The full picture is never kept.
#pragma once

#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/resources/Texture.h"

class LevelThumbnails {
public:
    // Thumbnails kept in memory; the least recently shown goes first.
    static constexpr size_t kCapacity = 120;

    // The thumbnail of one level at `width` × `height` pixels with corners of `radius`; none when the
    // level has no picture.
    static std::shared_ptr<engine::Texture> Get(int mapID, int levelID, int width, int height, float radius);
    // Forgets the thumbnails in memory (the files stay).
    static void Clear();
    static size_t InMemory();
    // The cache file of a thumbnail under the data folder.
    static std::filesystem::path CacheFile(int mapID, int levelID, int width, int height);

private:
    struct Entry {
        std::string key;
        std::shared_ptr<engine::Texture> texture;
    };
    static std::shared_ptr<engine::Texture> make(int mapID, int levelID, int width, int height);
    static std::list<Entry>& entries();
    static std::unordered_map<std::string, std::list<Entry>::iterator>& index();
};
