// The settings of one deployment of the game: which advert provider serves it and how, the unit
// identifiers, the remote settings and analytics addresses, the store and community pages and the
// feedback mail. Read once at start from the packaged deployment.json or the file named by
// --settings; nothing of it is compiled into the game.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace QuarvelMobileAds {

struct AdsSettings {
    std::string provider = "local";   // "local": house adverts drawn by the game; "none": never any fill
    double fillRate = 1;              // 0..1: the share of loads that fill
    double loadSeconds = 1;           // how long a load takes (game seconds, unscaled)
    bool failLoads = false;           // every load fails (QA)
    double interstitialSeconds = 5;   // countdown before an interstitial can be closed
    double rewardedSeconds = 15;      // countdown a rewarded advert must run to earn its reward
    bool retryFailedLoads = true;     // isLoadToFaild of the advert controller
    bool testMediation = false;       // opens the mediation test screen after start-up
    std::string bannerId = "house-banner";
    std::string interstitialId = "house-interstitial";
    std::string rewardedId = "house-rewarded";
    std::vector<std::string> testDevices;
};

struct DeploymentSettings {
    AdsSettings ads;
    std::string remoteSettingsUrl;        // empty: no remote settings in this deployment
    double remoteSettingsTimeout = 10;    // seconds a fetch may take before it counts as failed
    std::string analyticsUrl;             // empty: analytics stay in the data folder
    std::string attributionUrl;
    std::string storeUrl;
    std::string facebookUrl;
    std::string instagramUrl;
    std::string moreGamesUrl;
    std::string shareUrl;
    std::string feedbackMail;
    // Daily levels made on the device once the scheduled and packaged ones are played through; off:
    // "Coming soon!" until new ones arrive.
    bool dailyGeneration = true;
    // The studio's signed content site (its folder, http:// or https://) and the base64 of its
    // Ed25519 public key. Both empty: no delivered content in this deployment. Checked when the
    // feed starts: values it cannot use are one log line and no feed.
    std::string contentUrl;
    std::string contentPublicKey;

    // Reads a document; members that are missing keep their defaults. Text that is not a JSON object
    // gives the defaults; a member of the wrong type or out of range keeps its default; an unknown
    // provider becomes "none". Each such fault is one log line naming `source`.
    static DeploymentSettings Parse(std::string_view text, std::string_view source);
    // Parse of a file; a file that cannot be read gives the defaults and one log line.
    static DeploymentSettings Load(const std::filesystem::path& file);
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    // The settings of the run. Until Use is called (tests and tools that build scenes on their own)
    // they are Unconfigured(): the defaults with the "none" provider, so no advert ever fills.
    static const DeploymentSettings& Current();
    static DeploymentSettings Unconfigured();
    static void Use(DeploymentSettings settings);
};

}  // namespace QuarvelMobileAds
