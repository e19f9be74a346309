// The content catalogue read in the background: the collection headers first, then each
// collection's icon and levels, on the load queue's threads. The loading scene starts the read as
// the game starts, so the loading screen and the building of the main scene go on while it is read;
// the data manager takes the collections in catalogue order. The browser build has no threads:
// there the headers are read at the start and a collection when it is taken.
#pragma once

#include <filesystem>
#ifndef __EMSCRIPTEN__
#include <future>
#endif
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/MapData.h"

class CatalogueReader {
public:
    // One entry of the catalogue, in order. `map` is none when the header could not be read and the
    // collection is left out (logged as the headers are read); the collections after it keep their numbers.
    struct Collection {
        int mapID = 0;
        std::unique_ptr<MapData> map;
        // For a collection left out: the levels its folder holds (stars no player can earn now),
        // and whether it was a second daily collection (whose levels never counted for stars).
        int lostLevels = 0;
        bool daily = false;
        // The header's "star_requirement" as written (the collection holds it clamped to 0..INT_MAX).
        double requestedStars = 0;
    };

    // What the catalogue takes from a collection header's text; `fault` says why the collection is
    // left out ("" when it is not). `source` names the header in the log of a text that is not JSON.
    struct HeaderFields {
        std::optional<std::string> category;
        std::string id;  // the header's "id" member as written ("" when none)
        double stars = 0;
        std::string fault;
    };
    // A collection the content feed installed: its stable id and its resource folder. One with the
    // id of a packaged collection is read in that collection's place; the others follow the packaged
    // ones, numbered on from where those end, in the order given.
    struct Delivered {
        std::string id;
        std::string folder;
    };
    static HeaderFields ParseHeader(std::string_view text, const std::string& source);
    // A collection header holds a name and a number: more than this is not a header.
    static constexpr std::size_t kMaxHeaderBytes = 16 * 1024;

    // Starts reading the catalogue of the current content folder (Resources::Root(), which must not
    // change while it is read) with the collections the content feed has installed. Main thread.
    static std::shared_ptr<CatalogueReader> Start();
    static std::shared_ptr<CatalogueReader> Start(std::vector<Delivered> delivered);
    // Keeps `reader` for the next Take (replacing one kept before).
    static void Offer(std::shared_ptr<CatalogueReader> reader);
    // Drops `reader` if it is still kept (its owner goes away before anyone took it).
    static void Withdraw(const CatalogueReader* reader);
    // The reader kept by Offer if it reads the current content folder, else one started now; a
    // reader is handed out once.
    static std::shared_ptr<CatalogueReader> Take();

    CatalogueReader(const CatalogueReader&) = delete;
    CatalogueReader& operator=(const CatalogueReader&) = delete;

    // The next collection in catalogue order, waiting while it is still being read; none once every
    // collection was handed out. Main thread. A reader dropped before the end leaves its last
    // reads to finish unseen.
    std::optional<Collection> Next();
    // Waits until every collection is read: for a caller that is about to change the content.
    void Wait();
    // The number of the first missing packaged collection folder: where the packaged catalogue ends
    // and the delivered collections begin (waits for the headers).
    int End();
    const std::filesystem::path& Root() const { return root_; }

private:
    struct Header {
        int mapID = 0;
        bool leftOut = false;
        bool daily = false;
        int lostLevels = 0;
        std::string id;
        bool delivered = false;
        bool replacesPackaged = false;
        std::optional<std::string> category;
        double requestedStars = 0;
        int stars() const;
    };
    struct Headers {
        std::vector<Header> list;
        int end = 0;
#ifndef __EMSCRIPTEN__
        std::vector<std::future<std::unique_ptr<MapData>>> reads;  // one per header; none for those left out
#endif
    };

    CatalogueReader() = default;
    static Headers readHeaders(const std::vector<Delivered>& delivered);
    static std::unique_ptr<MapData> read(const Header& header);
    Headers& headers();

    std::filesystem::path root_;
#ifndef __EMSCRIPTEN__
    std::future<Headers> headerRead_;
#endif
    std::optional<Headers> headers_;
    size_t handedOut_ = 0;
};
