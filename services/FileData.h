// The settings document of the remote parameter "mobile_ads_android" (and of the packaged
// "jsonData"): advert pacing and cross-promotion. Members are read by their field names; missing
// ones read 0 or empty, unknown ones are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuarvelMobileAds {

struct Country {
    std::string code, banner, inter, reward, native;
};

struct FileData {
    int LevelAllowADS = 0;
    int timeIntersitialDefault = 0;  // seconds between interstitials
    int firstTime = 0;               // 1: the first interstitial of a run skips the interval
    int adsFreeSeconds = 0;          // a new player's seconds of play before any interstitial; 0: none
    int enableCrossPromotion = 0;
    std::string iconUrl;
    int menuShowIcon = 0;
    int endgameShowIcon = 0;
    std::string bannerUrl;
    int settingShowBanner = 0;
    int endgameShowBanner = 0;
    std::string videoUrl;
    std::string videoUrlEndGame;
    int startShowVideo = 0;
    int endgameShowVideo = 0;
    std::string androidApp;
    std::string iosApp;
    std::vector<Country> countries;

    static constexpr int kLongestInterval = 24 * 3600;

    // Reads a document. Text that is not a JSON object, a member of the wrong kind, an interval or an
    // advert-free wait below 0 or above a day, or an address (icon, banner, videos, store link) that
    // is not http or https is an error: none, with the reason in `error`.
    static std::optional<FileData> FromJson(std::string_view text, std::string* error = nullptr);
};

}  // namespace QuarvelMobileAds
