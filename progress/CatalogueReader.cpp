#include "progress/CatalogueReader.h"

#include <filesystem>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/LoadQueue.h"
#include "engine/resources/Resources.h"
#include "services/DeliveredContent.h"
#include "services/FeedCatalogue.h"

namespace {

constexpr const char* kDailyCategory = "Daily Puzzle";

std::shared_ptr<CatalogueReader>& kept() {
    static std::shared_ptr<CatalogueReader> reader;
    return reader;
}

}  // namespace

std::shared_ptr<CatalogueReader> CatalogueReader::Start() {
    std::vector<Delivered> delivered;
    for (auto& c : Quarvel::Content::DeliveredContent::Collections()) delivered.push_back({c.id, c.folder});
    return Start(std::move(delivered));
}

std::shared_ptr<CatalogueReader> CatalogueReader::Start(std::vector<Delivered> delivered) {
    std::shared_ptr<CatalogueReader> reader(new CatalogueReader());
    reader->root_ = engine::Resources::Root();
    // The numbers the last catalogue gave delivered folders are given again as this one is read.
    MapData::ClearFolders();
#ifdef __EMSCRIPTEN__
    reader->headers_ = readHeaders(delivered);
#else
    reader->headerRead_ = engine::LoadQueue::Submit([delivered = std::move(delivered)] { return readHeaders(delivered); });
#endif
    return reader;
}

CatalogueReader::HeaderFields CatalogueReader::ParseHeader(std::string_view text, const std::string& source) {
    HeaderFields fields;
    auto json = engine::Json::Parse(text, source);
    if (!json) {
        fields.fault = "not JSON";  // the reader's own line has said why
        return fields;
    }
    if (!json->IsObject()) {
        fields.fault = "not a JSON object";
        return fields;
    }
    if (json->Has("category")) fields.category = json->GetString("category");
    fields.id = json->GetString("id");
    // Kept as written, so that a number no content can meet is told as it was given.
    const nlohmann::ordered_json& stars = json->Get("star_requirement").Raw();
    fields.stars = stars.is_number() ? stars.get<double>() : json->GetDouble("star_requirement");
    return fields;
}

int CatalogueReader::Header::stars() const {
    if (!(requestedStars > 0)) return 0;
    if (requestedStars >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(requestedStars);
}

CatalogueReader::Headers CatalogueReader::readHeaders(const std::vector<Delivered>& delivered) {
    Headers headers;
    std::optional<int> daily;
    std::set<std::string> ids;
    std::vector<bool> placed(delivered.size(), false);
    // Reads the header of collection `n` from its folder; false when nothing is there at all.
    auto readOne = [&](int n, const Delivered* fromFeed) {
        std::string headerPath = MapData::Folder(n) + "/Map Content";
        engine::Resources::TextFile read = engine::Resources::ReadText(headerPath, kMaxHeaderBytes);
        std::error_code error;
        const bool folderThere = std::filesystem::exists(
            std::filesystem::symlink_status(engine::Resources::Locate(MapData::Folder(n)), error));
        if (!read.text && read.file.empty() && !folderThere) return false;
        std::optional<HeaderFields> fields;
        if (read.text) fields = ParseHeader(*read.text, read.file.string() + " (collection left out)");
        // A packaged collection the feed delivered anew is read from the delivered folder instead.
        bool replaces = false;
        if (!fromFeed && fields && fields->fault.empty()) {
            const std::string id = FeedCatalogue::StableId(fields->id, fields->category.value_or(""), n);
            for (size_t i = 0; i < delivered.size(); ++i) {
                if (placed[i] || delivered[i].id != id) continue;
                placed[i] = true;
                fromFeed = &delivered[i];
                replaces = true;
                MapData::SetFolder(n, delivered[i].folder);
                headerPath = MapData::Folder(n) + "/Map Content";
                read = engine::Resources::ReadText(headerPath, kMaxHeaderBytes);
                fields.reset();
                if (read.text) fields = ParseHeader(*read.text, read.file.string() + " (collection left out)");
                break;
            }
        }
        Header& header = headers.list.emplace_back();
        header.mapID = n;
        header.delivered = fromFeed != nullptr;
        header.replacesPackaged = replaces;
        // A header that cannot be read would open a nameless collection for free: it is left out
        // (one log line), the collections after it keep their numbers, and the stars its levels
        // would have given are taken off what the later ones ask.
        std::string leftOut;
        if (!read.text) {
            leftOut = read.file.empty() ? "its header is missing" : "its header " + read.file.string() + " " + read.fault;
        } else if (fields->fault == "not JSON") {
            header.leftOut = true;  // logged by the reader
        } else if (!fields->fault.empty()) {
            leftOut = "its header is " + fields->fault;
        } else {
            header.category = fields->category;
            header.requestedStars = fields->stars;
            header.daily = fields->category == kDailyCategory;
            // Two collections of one name keep apart: the second is told by its number too.
            // A delivered collection is the catalogue's id, whatever its header says.
            header.id = fromFeed ? fromFeed->id : FeedCatalogue::StableId(fields->id, fields->category.value_or(""), n);
            if (!ids.insert(header.id).second) {
                header.id += "-" + std::to_string(n);
                ids.insert(header.id);
            }
            if (header.daily && daily) {
                leftOut = "it is a second \"" + std::string(kDailyCategory) + "\" collection (" +
                          MapData::Folder(*daily) + " is the daily one)";
            } else if (header.daily) {
                daily = n;
            }
        }
        if (!leftOut.empty()) {
            engine::Log::Error(headerPath + ": collection " + MapData::Folder(n) + " is left out, as " + leftOut +
                               "; the collections after it stay reachable");
            header.leftOut = true;
        }
        if (header.leftOut && !header.daily) header.lostLevels = MapData::CountLevelFolders(n);
#ifndef __EMSCRIPTEN__
        // Queued at once, in catalogue order, so the first collections are ready first.
        auto& queued = headers.reads.emplace_back();
        if (!header.leftOut) queued = engine::LoadQueue::Submit([copy = header] { return CatalogueReader::read(copy); });
#endif
        return true;
    };
    int n = 0;
    while (readOne(n, nullptr)) ++n;
    headers.end = n;
    for (size_t i = 0; i < delivered.size(); ++i) {
        if (placed[i]) continue;
        MapData::SetFolder(n, delivered[i].folder);
        if (readOne(n, &delivered[i])) ++n;
        else engine::Log::Error("delivered collection " + delivered[i].id + " has no folder " + delivered[i].folder);
    }
    return headers;
}

std::unique_ptr<MapData> CatalogueReader::read(const Header& header) {
    auto map = std::make_unique<MapData>(header.category, header.mapID, header.stars());
    map->SetIdentity(header.id, header.delivered, !header.replacesPackaged);
    return map;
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
    Collection collection{header.mapID, nullptr, header.lostLevels, header.daily, header.requestedStars};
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
