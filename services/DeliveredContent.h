// What the content feed has installed, as the rest of the game sees it: the delivered collections
// in the catalogue's order and the dated daily levels, each named by a resource path under the
// feed's mounted folder, so they are read exactly as packaged content is. The feed's runner keeps
// it up to date and says here when something new was installed. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace Quarvel::Content {

class ContentFeed;

class DeliveredContent {
public:
    // The first folder of every delivered resource path; the data folder's feed/ is lent to it.
    static constexpr const char* kMount = "@feed";

    struct Collection {
        std::string id;      // the stable id
        std::string folder;  // resource path of its folder, laid out as "Maps/Map NNN"
    };
    // The installed collections in the catalogue's order; none while no feed is in use.
    static std::vector<Collection> Collections();
    // The installed dated days (YYYY-MM-DD, in order), and the resource path of a day's folder
    // ("puzzle/level content", "puzzle/picture", "challenge/…"), empty when that day is not installed.
    static std::vector<std::string> Days();
    static std::string DayFolder(const std::string& date);

    // The feed whose installed content is shown (the runner's; none to stop). The feed must outlive
    // its use here.
    static void Use(const ContentFeed* feed);
    static const ContentFeed* Current();

    // Raised after the feed installed something new (a collection, a changed one or a day).
    static engine::Event<>& InstalledEvt();
};

}  // namespace Quarvel::Content
