/*
 * Fills a settings value from a JSON file, one key at a time, so that one bad entry costs only its
 * own default. Load reads the file within a size limit and passes the text to Parse, which takes
 * each field through a Reader. Neither changes the settings in force: Current returns those, and
 * only Use replaces them.
 */
#include "services/DeploymentSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace QuarvelMobileAds {
namespace {

using nlohmann::json;

// Reads typed values from one JSON object. A missing key leaves the target untouched without a
// word; a value of the wrong type, null included, also leaves it but is logged. Holds only a
// reference and a view, so the document and the source name must outlive it.
class Reader {
public:
    Reader(const json& object, std::string_view source) : object_(object), source_(source) {}

    void Text(const char* key, std::string& out) {
        if (const json* v = find(key)) {
            if (v->is_string()) out = v->get<std::string>();
            else fault(key, "is not a text");
        }
    }
    void Number(const char* key, double& out, double lowest, double highest) {
        if (const json* v = find(key)) {
            if (!v->is_number()) return fault(key, "is not a number");
            double d = v->get<double>();
            // Both bounds are allowed, and a value outside them is refused, not clamped: a
            // fill_rate of 1 is taken, while 1.5 leaves the default.
            if (d < lowest || d > highest) return fault(key, "is out of range");
            out = d;
        }
    }
    void Flag(const char* key, bool& out) {
        if (const json* v = find(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else fault(key, "is not true or false");
        }
    }
    void Texts(const char* key, std::vector<std::string>& out) {
        if (const json* v = find(key)) {
            if (!v->is_array()) return fault(key, "is not a list");
            // Collected aside first, so a list such as ["a", 5] changes nothing instead of leaving
            // half its entries. An empty list is valid and replaces the default.
            std::vector<std::string> read;
            for (const auto& e : *v) {
                if (!e.is_string()) return fault(key, "holds something that is not a text");
                read.push_back(e.get<std::string>());
            }
            out = std::move(read);
        }
    }
    Reader Object(const char* key) {
        if (const json* v = find(key)) {
            if (v->is_object()) return Reader(*v, source_);
            fault(key, "is not an object");
        }
        // A missing or wrong section yields a reader over an empty object, so the caller can go on
        // reading without a check and every field keeps its default.
        return Reader(empty(), source_);
    }

private:
    static const json& empty() {
        // Static because the returned Reader keeps a reference to it.
        static const json e = json::object();
        return e;
    }
    const json* find(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    void fault(const char* key, const char* what) {
        engine::Log::Error("deployment settings " + std::string(source_) + ": \"" + key + "\" " + what +
                           "; its default is kept");
    }

    const json& object_;
    std::string_view source_;
};

// Starts from Unconfigured, so until Use is called the advert provider is "none".
DeploymentSettings& current() {
    static DeploymentSettings settings = DeploymentSettings::Unconfigured();
    return settings;
}

}  // namespace

DeploymentSettings DeploymentSettings::Parse(std::string_view text, std::string_view source) {
    DeploymentSettings s;
    // The last argument turns exceptions off; broken JSON comes back as a discarded value, tested
    // below together with valid JSON that is not an object.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("deployment settings " + std::string(source) + ": not a JSON object; using the defaults");
        return s;
    }
    Reader root(doc, source);
    Reader ads = root.Object("ads");
    ads.Text("provider", s.ads.provider);
    ads.Number("fill_rate", s.ads.fillRate, 0, 1);
    ads.Number("load_seconds", s.ads.loadSeconds, 0, 3600);
    ads.Flag("fail_loads", s.ads.failLoads);
    ads.Number("interstitial_seconds", s.ads.interstitialSeconds, 0, 600);
    ads.Number("rewarded_seconds", s.ads.rewardedSeconds, 0, 600);
    ads.Flag("retry_failed_loads", s.ads.retryFailedLoads);
    ads.Flag("test_mediation", s.ads.testMediation);
    ads.Text("banner_id", s.ads.bannerId);
    ads.Text("interstitial_id", s.ads.interstitialId);
    ads.Text("rewarded_id", s.ads.rewardedId);
    ads.Texts("test_devices", s.ads.testDevices);
    // The comparison is exact, so "Local" is unknown and becomes "none". This runs after the
    // reading, so it also covers a default left in place.
    if (s.ads.provider != "local" && s.ads.provider != "none") {
        engine::Log::Error("deployment settings " + std::string(source) + ": unknown advert provider \"" +
                           s.ads.provider + "\"; using none");
        s.ads.provider = "none";
    }
    root.Text("remote_settings_url", s.remoteSettingsUrl);
    // The lower bound is above zero: a timeout of 0 is refused and the default stays.
    root.Number("remote_settings_timeout", s.remoteSettingsTimeout, 0.1, 600);
    root.Text("analytics_url", s.analyticsUrl);
    root.Text("attribution_url", s.attributionUrl);
    root.Text("store_url", s.storeUrl);
    root.Text("facebook_url", s.facebookUrl);
    root.Text("instagram_url", s.instagramUrl);
    root.Text("more_games_url", s.moreGamesUrl);
    root.Text("share_url", s.shareUrl);
    root.Text("feedback_mail", s.feedbackMail);
    root.Flag("daily_generation", s.dailyGeneration);
    root.Text("content_url", s.contentUrl);
    root.Text("content_public_key", s.contentPublicKey);
    return s;
}

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& file) {
    // A few hundred bytes of addresses and names; a pipe or a device named here is refused unopened.
    auto read = engine::BoundedFile::ReadText(file, kMaxFileBytes);
    // A missing file and one refused for its kind or size end alike, with default settings, and
    // differ only in the log line.
    if (!read) {
        engine::Log::Error("deployment settings " + file.string() + ": " +
                           (read.missing ? "cannot be read" : "it " + read.fault) + "; using the defaults");
        return {};
    }
    // The path serves as the source name, so each logged fault tells which file it came from.
    return Parse(*read.bytes, file.string());
}

const DeploymentSettings& DeploymentSettings::Current() { return current(); }
DeploymentSettings DeploymentSettings::Unconfigured() {
    DeploymentSettings s;
    s.ads.provider = "none";
    return s;
}
// Assigns into the same object, so references obtained from Current() stay valid and show the new
// values.
void DeploymentSettings::Use(DeploymentSettings settings) { current() = std::move(settings); }

}  // namespace QuarvelMobileAds
