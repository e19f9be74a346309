/*
 * Serves level thumbnails from two caches, memory first and then disk. Get looks the key up in an
 * index over a list kept in order of last use; on a miss, make loads a fresh cache file or cuts
 * the full picture down and saves it. Corners are rounded only after that, in Get. The list and
 * its index must change together, since the index holds iterators into the list.
 */
#include "screens/LevelThumbnails.h"

#include <system_error>

#include "engine/platform/DataPaths.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureShapes.h"
#include "progress/Extension.h"
#include "progress/MapData.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCacheQuality = 88;

// The radius goes in as whole tenths, so 12.5 becomes 125, and radii that differ by less than a
// tenth can share an entry.
std::string keyOf(int mapID, int levelID, int width, int height, float radius) {
    // By the collection's folder: a delivered collection keeps its thumbnails wherever the map puts it.
    return MapData::Folder(mapID) + "/" + std::to_string(levelID) + "/" + std::to_string(width) + "x" +
           std::to_string(height) + "/" + std::to_string(static_cast<int>(radius * 10));
}

// A cache file counts only when it is newer than the picture it was made from, so a content update
// that replaces a picture makes its thumbnail again.
bool fresh(const fs::path& cache, const fs::path& source) {
    // With error codes a missing file does not throw; it counts as not fresh, and the thumbnail is
    // made again.
    std::error_code e1, e2;
    const auto cached = fs::last_write_time(cache, e1);
    const auto made = fs::last_write_time(source, e2);
    return !e1 && !e2 && cached >= made;
}

}  // namespace

std::list<LevelThumbnails::Entry>& LevelThumbnails::entries() {
    static std::list<Entry> list;
    return list;
}

std::unordered_map<std::string, std::list<LevelThumbnails::Entry>::iterator>& LevelThumbnails::index() {
    static std::unordered_map<std::string, std::list<Entry>::iterator> map;
    return map;
}

// The radius is not in the name, because the file holds the picture with square corners and serves
// every radius.
fs::path LevelThumbnails::CacheFile(int mapID, int levelID, int width, int height) {
    return engine::DataPaths::PersistentDataPath() / "thumbnails" /
           fs::path(MapData::Folder(mapID)).filename() /
           ("Level " + Extension::ConvertToStt(levelID, 3) + " " + std::to_string(width) + "x" +
            std::to_string(height) + ".jpg");
}

std::shared_ptr<engine::Texture> LevelThumbnails::make(int mapID, int levelID, int width, int height) {
    const std::string picture = MapData::LevelFolder(mapID, levelID) + "/picture";
    const auto source = engine::Resources::Find(picture, {".png", ".jpg", ".jpeg"});
    if (!source) return nullptr;
    const fs::path cache = CacheFile(mapID, levelID, width, height);
    if (fresh(cache, *source))
        if (auto cached = engine::Texture::LoadFromFile(cache); cached && cached->Width() == width &&
                                                                cached->Height() == height)
            return cached;
    auto full = engine::Texture::LoadFromFile(*source);
    if (!full) return nullptr;
    auto small = engine::CoverFit(*full, width, height);
    // Drops the full picture before the JPEG is written, so the large texture is not held during
    // the save.
    full.reset();
    if (small) small->SaveJPG(cache, kCacheQuality);  // a folder that cannot be written is logged once per file
    return small;
}

std::shared_ptr<engine::Texture> LevelThumbnails::Get(int mapID, int levelID, int width, int height, float radius) {
    const std::string key = keyOf(mapID, levelID, width, height, radius);
    auto& list = entries();
    auto& byKey = index();
    if (auto it = byKey.find(key); it != byKey.end()) {
        // Splicing moves the entry to the front without invalidating its iterator, so the index
        // needs no update.
        list.splice(list.begin(), list, it->second);
        return it->second->texture;
    }
    auto plain = make(mapID, levelID, width, height);
    if (!plain) return nullptr;
    auto shaped = radius > 0 ? engine::RoundedCorners(*plain, radius) : plain;
    list.push_front({key, shaped});
    byKey[key] = list.begin();
    while (list.size() > kCapacity) {
        // The index entry goes first, as its key is read from the list entry that pop_back
        // destroys.
        byKey.erase(list.back().key);
        list.pop_back();
    }
    return shaped;
}

void LevelThumbnails::Clear() {
    entries().clear();
    index().clear();
}

size_t LevelThumbnails::InMemory() { return entries().size(); }
