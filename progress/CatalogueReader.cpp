/*
 * Reads the content catalogue and hands its collections out one by one. Start notes the content
 * root and gets the headers, through the load queue or, in the browser build, on the spot. Reading
 * the headers also queues each usable collection's own read, and Next then waits only for the one
 * whose turn it is. Offer, Withdraw and Take pass a started reader along through one shared slot.
 */
#include "progress/CatalogueReader.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/LoadQueue.h"
#include "engine/resources/Resources.h"

namespace {

std::shared_ptr<CatalogueReader>& kept() {
    static std::shared_ptr<CatalogueReader> reader;
    return reader;
}

}  // namespace

std::shared_ptr<CatalogueReader> CatalogueReader::Start() {
    std::shared_ptr<CatalogueReader> reader(new CatalogueReader());
    reader->root_ = engine::Resources::Root();
#ifdef __EMSCRIPTEN__
    reader->headers_ = readHeaders();
#else
    reader->headerRead_ = engine::LoadQueue::Submit(readHeaders);
#endif
    return reader;
}

CatalogueReader::Headers CatalogueReader::readHeaders() {
    Headers headers;
    for (int n = 0;; ++n) {
        const std::string headerPath = MapData::Folder(n) + "/Map Content";
        auto text = engine::Resources::LoadText(headerPath);
        // The numbering must have no gap: with folders 0, 1 and 3 present, the loop stops at 2, so
        // end is 2 and 3 is not reached.
        if (!text) {
            headers.end = n;
            break;
        }
        Header& header = headers.list.emplace_back();
        header.mapID = n;
        // A header that cannot be read would open a nameless collection for free: it is left out
        // (one log line), and the collections after it keep their numbers.
        auto json = engine::Json::Parse(*text, headerPath + " (collection left out)");
        if (!json || !json->IsObject()) {
            if (json) engine::Log::Error(headerPath + " is not a JSON object: the collection is left out");
            header.leftOut = true;
        } else {
            if (json->Has("category")) header.category = json->GetString("category");
            header.stars = json->GetInt("star_requirement");
        }
#ifndef __EMSCRIPTEN__
        // Queued at once, in catalogue order, so the first collections are ready first.
        auto& read = headers.reads.emplace_back();
        // The task captures a copy because `header` refers into a list that moves its elements as
        // it grows.
        if (!header.leftOut) read = engine::LoadQueue::Submit([copy = header] { return CatalogueReader::read(copy); });
#endif
    }
    return headers;
}

std::unique_ptr<MapData> CatalogueReader::read(const Header& header) {
    return std::make_unique<MapData>(header.category, header.mapID, header.stars);
}

CatalogueReader::Headers& CatalogueReader::headers() {
#ifndef __EMSCRIPTEN__
    // A future gives its value only once, so the first call stores it and later calls reuse it.
    if (!headers_) {
        engine::LoadQueue::Await(headerRead_);
        headers_ = headerRead_.get();
    }
#endif
    return *headers_;
}

int CatalogueReader::End() { return headers().end; }

void CatalogueReader::Wait() {
#ifndef __EMSCRIPTEN__
    for (auto& read : headers().reads)
        if (read.valid()) engine::LoadQueue::Await(read);
#endif
}

std::optional<CatalogueReader::Collection> CatalogueReader::Next() {
    Headers& all = headers();
    if (handedOut_ >= all.list.size()) return std::nullopt;
    const size_t index = handedOut_++;
    const Header& header = all.list[index];
    Collection collection{header.mapID, nullptr};
    // A null map still uses up a turn; only nullopt means the end.
    if (header.leftOut) return collection;
#ifdef __EMSCRIPTEN__
    collection.map = read(header);
#else
    engine::LoadQueue::Await(all.reads[index]);
    collection.map = all.reads[index].get();
#endif
    return collection;
}

void CatalogueReader::Offer(std::shared_ptr<CatalogueReader> reader) { kept() = std::move(reader); }

void CatalogueReader::Withdraw(const CatalogueReader* reader) {
    // Compared by identity, so a reader offered later by someone else stays kept.
    if (reader && kept().get() == reader) kept().reset();
}

std::shared_ptr<CatalogueReader> CatalogueReader::Take() {
    std::shared_ptr<CatalogueReader> reader = std::move(kept());
    kept().reset();
    // A reader started for another content root is dropped, and a new one begins.
    if (reader && reader->root_ == engine::Resources::Root()) return reader;
    return Start();
}
