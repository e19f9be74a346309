/*
 * Turns the feed's installed folders into resource paths under one mount name. Everything reads a
 * single feed pointer, set by Use and not owned here; while it is null, the lists and paths are
 * empty.
 */
#include "services/DeliveredContent.h"

#include "engine/resources/Resources.h"
#include "services/ContentFeed.h"

namespace Quarvel::Content {
namespace {

const ContentFeed*& current() {
    static const ContentFeed* feed = nullptr;
    return feed;
}

// The resource path of an installed folder: the mount name and the folder's own name, which the
// feed chose (the feed's folder is what the mount lends).
std::string resourcePath(const std::filesystem::path& installed) {
    // An empty folder means not installed, and callers get an empty path back.
    if (installed.empty()) return {};
    // A folder named "c7" becomes "@feed/c7"; its parent folders are dropped.
    return std::string(DeliveredContent::kMount) + "/" + installed.filename().string();
}

}  // namespace

std::vector<DeliveredContent::Collection> DeliveredContent::Collections() {
    std::vector<Collection> list;
    const ContentFeed* feed = current();
    if (!feed) return list;
    for (const auto& c : feed->Installed().collections) {
        std::string folder = resourcePath(feed->CollectionFolder(c.id));
        // A listed collection without a folder is left out, and the others keep their order.
        if (!folder.empty()) list.push_back({c.id, std::move(folder)});
    }
    return list;
}

std::vector<std::string> DeliveredContent::Days() {
    std::vector<std::string> days;
    if (const ContentFeed* feed = current())
        for (const auto& d : feed->Installed().days) days.push_back(d.date);
    return days;
}

std::string DeliveredContent::DayFolder(const std::string& date) {
    const ContentFeed* feed = current();
    return feed ? resourcePath(feed->DayFolder(date)) : std::string();
}

void DeliveredContent::Use(const ContentFeed* feed) {
    // Pointer and mount change together, so paths handed out match the mounted root. Null mounts
    // an empty path.
    current() = feed;
    engine::Resources::Mount(kMount, feed ? feed->Root() : std::filesystem::path());
}

const ContentFeed* DeliveredContent::Current() { return current(); }

engine::Event<>& DeliveredContent::InstalledEvt() {
    static engine::Event<> event;
    return event;
}

}  // namespace Quarvel::Content
