/*
 * Turns the text of a settings document into a FileData, or into a reason why it was refused.
 * FromJson parses the text, reads the members through a Fields helper that remembers the first
 * wrong one, then checks ranges and addresses, and reads the country list last. The result is all
 * or nothing: one bad member or country gives no document at all.
 */
#include "services/FileData.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/net/WebAddress.h"

namespace QuarvelMobileAds {
namespace {

using nlohmann::json;

// Reads members of one JSON object and keeps the first error; after that, integer and text leave
// their targets alone. It holds a reference, so the object must outlive it.
struct Fields {
    const json& object;
    std::string error;

    // An explicit null counts as missing, so the member keeps its default.
    const json* find(const char* key) const {
        auto it = object.find(key);
        return it == object.end() || it->is_null() ? nullptr : &*it;
    }
    void integer(const char* key, int& out) {
        const json* v = find(key);
        if (!v || !error.empty()) return;
        // The bound of 2e9 lies below the largest 32-bit int, 2147483647, so the cast below cannot
        // overflow. A fraction is cut toward zero: 3.7 is stored as 3.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || std::fabs(v->get<double>()) > 2e9) {
            error = std::string("\"") + key + "\" is not a number";
            return;
        }
        out = static_cast<int>(v->get<double>());
    }
    void text(const char* key, std::string& out) {
        const json* v = find(key);
        if (!v || !error.empty()) return;
        if (!v->is_string()) {
            error = std::string("\"") + key + "\" is not a text";
            return;
        }
        out = v->get<std::string>();
    }
};

}  // namespace

std::optional<FileData> FileData::FromJson(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<FileData> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The last argument turns exceptions off: bad text comes back as a discarded value, tested
    // next.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return fail(text.empty() ? "empty document" : "not JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    FileData d;
    Fields f{doc, {}};
    f.integer("LevelAllowADS", d.LevelAllowADS);
    f.integer("timeIntersitialDefault", d.timeIntersitialDefault);
    f.integer("firstTime", d.firstTime);
    f.integer("adsFreeSeconds", d.adsFreeSeconds);
    f.integer("enableCrossPromotion", d.enableCrossPromotion);
    f.text("iconUrl", d.iconUrl);
    f.integer("menuShowIcon", d.menuShowIcon);
    f.integer("endgameShowIcon", d.endgameShowIcon);
    f.text("bannerUrl", d.bannerUrl);
    f.integer("settingShowBanner", d.settingShowBanner);
    f.integer("endgameShowBanner", d.endgameShowBanner);
    f.text("videoUrl", d.videoUrl);
    f.text("videoUrlEndGame", d.videoUrlEndGame);
    f.integer("startShowVideo", d.startShowVideo);
    f.integer("endgameShowVideo", d.endgameShowVideo);
    f.text("androidApp", d.androidApp);
    f.text("iosApp", d.iosApp);
    // One test is enough for all the reads above, because the first error is kept and later reads
    // do nothing.
    if (!f.error.empty()) return fail(f.error);
    // Both ends are allowed: 86400 passes and 86401 is refused. A missing member is 0 and passes.
    if (d.timeIntersitialDefault < 0 || d.timeIntersitialDefault > kLongestInterval)
        return fail("\"timeIntersitialDefault\" " + std::to_string(d.timeIntersitialDefault) +
                    " is outside 0 to " + std::to_string(kLongestInterval) + " seconds");
    // The game fetches or opens these: a local file (file://) or another scheme is never one of them.
    for (const auto& [key, address] :
         {std::pair{"iconUrl", &d.iconUrl}, std::pair{"bannerUrl", &d.bannerUrl}, std::pair{"videoUrl", &d.videoUrl},
          std::pair{"videoUrlEndGame", &d.videoUrlEndGame}, std::pair{"androidApp", &d.androidApp}})
        if (!address->empty() && !engine::IsWebAddress(*address))
            return fail(std::string("\"") + key + "\" is not an http or https address");
    if (d.adsFreeSeconds < 0 || d.adsFreeSeconds > kLongestInterval)
        return fail("\"adsFreeSeconds\" " + std::to_string(d.adsFreeSeconds) + " is outside 0 to " +
                    std::to_string(kLongestInterval) + " seconds");
    // A missing or null list leaves countries empty and is no error.
    if (const json* list = f.find("countries")) {
        if (!list->is_array()) return fail("\"countries\" is not a list");
        for (const auto& c : *list) {
            if (!c.is_object()) return fail("\"countries\" holds something that is not an object");
            // A fresh reader for each entry, bound to that entry's own object. Missing codes and
            // unit names stay empty.
            Fields cf{c, {}};
            Country country;
            cf.text("code", country.code);
            cf.text("banner", country.banner);
            cf.text("inter", country.inter);
            cf.text("reward", country.reward);
            cf.text("native", country.native);
            if (!cf.error.empty()) return fail("a country's " + cf.error);
            d.countries.push_back(std::move(country));
        }
    }
    return d;
}

}  // namespace QuarvelMobileAds
