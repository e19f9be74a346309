// The content catalogue read in the background: the collection headers at once, then each
// collection's icon and levels on worker threads. The loading scene starts the read as the game
// starts, so the loading screen and the building of the main scene go on while it is read; the
// data manager takes the collections in catalogue order. The browser build has no threads: there a
// collection is read when it is taken.
#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "progress/MapData.h"

class CatalogueReader {
public:
    // One entry of the catalogue, in order. `map` is none when the header could not be read and the
    // collection is left out (logged when the read started); the collections after it keep their numbers.
    struct Collection {
        int mapID = 0;
        std::unique_ptr<MapData> map;
    };

    // Reads the headers of the current content folder (Resources::Root()) now, up to the first missing
    // one, and starts reading the collections. Main thread.
    static std::shared_ptr<CatalogueReader> Start();
    // Keeps `reader` for the next Take (replacing one kept before).
    static void Offer(std::shared_ptr<CatalogueReader> reader);
    // Drops `reader` if it is still kept (its owner goes away before anyone took it).
    static void Withdraw(const CatalogueReader* reader);
    // The reader kept by Offer if it reads the current content folder, else one started now; a
    // reader is handed out once.
    static std::shared_ptr<CatalogueReader> Take();

    // Waits for the reads still running.
    ~CatalogueReader();
    CatalogueReader(const CatalogueReader&) = delete;
    CatalogueReader& operator=(const CatalogueReader&) = delete;

    // The next collection in catalogue order, waiting while it is still being read; none once every
    // collection was handed out. Main thread.
    std::optional<Collection> Next();
    // The number of the first missing header: where the catalogue ends.
    int End() const { return end_; }
    const std::filesystem::path& Root() const { return root_; }

private:
    CatalogueReader() = default;
    void startWorkers();
    std::unique_ptr<MapData> read(size_t index) const;

    struct Header {
        int mapID = 0;
        bool leftOut = false;
        std::optional<std::string> category;
        int stars = 0;
        std::promise<std::unique_ptr<MapData>> made;
        std::future<std::unique_ptr<MapData>> result;
    };
    std::filesystem::path root_;
    std::vector<Header> headers_;
    int end_ = 0;
    size_t handedOut_ = 0;
    std::atomic<size_t> nextToRead_{0};
    std::vector<std::future<void>> workers_;
};
