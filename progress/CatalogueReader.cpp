#include "progress/CatalogueReader.h"

#include <algorithm>
#include <thread>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"

namespace {

// Collections are read by at most this many threads at once: a phone's cores, and no more threads
// than a long catalogue would need.
constexpr unsigned kMostWorkers = 8;

std::shared_ptr<CatalogueReader>& kept() {
    static std::shared_ptr<CatalogueReader> reader;
    return reader;
}

}  // namespace

std::shared_ptr<CatalogueReader> CatalogueReader::Start() {
    std::shared_ptr<CatalogueReader> reader(new CatalogueReader());
    reader->root_ = engine::Resources::Root();
    for (int n = 0;; ++n) {
        const std::string headerPath = MapData::Folder(n) + "/Map Content";
        auto text = engine::Resources::LoadText(headerPath);
        if (!text) {
            reader->end_ = n;
            break;
        }
        Header& header = reader->headers_.emplace_back();
        header.mapID = n;
        // A header that cannot be read would open a nameless collection for free: it is left out
        // (one log line), and the collections after it keep their numbers.
        auto json = engine::Json::Parse(*text, headerPath + " (collection left out)");
        if (!json || !json->IsObject()) {
            if (json) engine::Log::Error(headerPath + " is not a JSON object: the collection is left out");
            header.leftOut = true;
            continue;
        }
        if (json->Has("category")) header.category = json->GetString("category");
        header.stars = json->GetInt("star_requirement");
        header.result = header.made.get_future();
    }
    reader->startWorkers();
    return reader;
}

void CatalogueReader::startWorkers() {
#ifndef __EMSCRIPTEN__
    const size_t toRead = static_cast<size_t>(std::count_if(headers_.begin(), headers_.end(), [](const Header& h) { return !h.leftOut; }));
    const size_t count = std::min<size_t>(toRead, std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers));
    for (size_t w = 0; w < count; ++w) {
        try {
            workers_.push_back(std::async(std::launch::async, [this] {
                // Each worker takes the next collection in catalogue order, so the first ones are ready first.
                for (size_t i; (i = nextToRead_.fetch_add(1)) < headers_.size();) {
                    Header& header = headers_[i];
                    if (header.leftOut) continue;
                    try {
                        header.made.set_value(read(i));
                    } catch (...) {
                        header.made.set_exception(std::current_exception());
                    }
                }
            }));
        } catch (const std::system_error&) {
            break;  // no more threads: the workers started read everything, or Next reads it
        }
    }
#endif
}

std::unique_ptr<MapData> CatalogueReader::read(size_t index) const {
    const Header& header = headers_[index];
    return std::make_unique<MapData>(header.category, header.mapID, header.stars);
}

CatalogueReader::~CatalogueReader() {
    nextToRead_.store(headers_.size());  // the collections not started are not read
    for (auto& worker : workers_) worker.wait();
}

std::optional<CatalogueReader::Collection> CatalogueReader::Next() {
    if (handedOut_ >= headers_.size()) return std::nullopt;
    const size_t index = handedOut_++;
    Header& header = headers_[index];
    Collection collection{header.mapID, nullptr};
    if (header.leftOut) return collection;
    collection.map = workers_.empty() ? read(index) : header.result.get();
    return collection;
}

void CatalogueReader::Offer(std::shared_ptr<CatalogueReader> reader) { kept() = std::move(reader); }

void CatalogueReader::Withdraw(const CatalogueReader* reader) {
    if (reader && kept().get() == reader) kept().reset();
}

std::shared_ptr<CatalogueReader> CatalogueReader::Take() {
    std::shared_ptr<CatalogueReader> reader = std::move(kept());
    kept().reset();
    if (reader && reader->root_ == engine::Resources::Root()) return reader;
    reader.reset();  // read for another content folder: waits for its threads, then is dropped
    return Start();
}
