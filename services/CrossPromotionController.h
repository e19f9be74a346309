// The cross-promotion of another app of the maker: the remote settings hand it the addresses of an
// icon, a banner and two videos, the promoted app's store link and six placement switches. It keeps
// the switches in the store (so the previous run's apply until this run's settings arrive), fetches
// the pictures, and keeps downloaded videos as files in the data folder's "promo" folder. Downloaded
// files are data only: they are decoded for the screen, never run or handed to the system.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/Downloader.h"
#include "engine/resources/Texture.h"

namespace Quarvel::CrossPromotion {

class CrossPromotionController : public engine::Component {
public:
    static CrossPromotionController* instance();

    std::string iconURL, bannerURL, videoURL, videoURLEndgame, AndroidAppPackage, IOSAppID;
    std::shared_ptr<engine::Texture> appIcon, appBanner;  // none until downloaded
    bool EnableCrossPromotion = false;                    // memory only: false until SetUrl
    // Raised at the end of every SetUrl (the configuration of this run has arrived).
    engine::Event<> configuredEvt;

    static constexpr std::size_t kMaxPictureBytes = 8u << 20;
    static constexpr std::size_t kMaxVideoBytes = 64u << 20;

    // The first one is kept for the run (across scene loads); later copies remove themselves.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SetUrl(const std::string& icon, const std::string& banner, const std::string& video,
                const std::string& videoEnd, const std::string& android, const std::string& ios, int startVideo,
                int endVideo, int menuIcon, int endIcon, int settingBanner, int endgameBanner, int enable);

    // Each calls back on the main thread once a download has succeeded (HTTP 2xx, complete) and, for
    // pictures, decoded; a failed download or an undecodable picture is one log line and no call.
    // An empty address starts nothing.
    void GetImage(const std::string& url, std::function<void(std::shared_ptr<engine::Texture>)> callback);
    void GetText(const std::string& url, std::function<void(const std::string&)> callback);
    // The cached file's path, at once when it is there; else after the download has been written.
    // Calls for an address already downloading wait for that one download. `onFailed` (may be
    // empty) runs instead when the download fails, the address gives no file name or is not http or
    // https, or its video was refused earlier in the run.
    void GetVideo(const std::string& url, std::function<void(const std::filesystem::path&)> callback,
                  std::function<void()> onFailed = {});
    // A kept video that cannot be played (damaged, not a video, too large) leaves the cache, and its
    // address is not fetched again in this run. Only files inside the cache folder are removed.
    void DropCachedVideo(const std::filesystem::path& file);
    // Whether the promoted app is installed; only an Android device can tell, so false here.
    bool CheckAppInstallation(const std::string& bundleId) const;

    const std::string& GetVideoURL() const { return videoURL; }
    const std::string& GetVideoURLEndGame() const { return videoURLEndgame; }

    // The placement switches, stored under their own names (0 = off).
    static bool EnableVideoOnStart();
    static bool EnableVideoOnEndgame();
    static bool EnableIconOnMenu();
    static bool EnableIconOnEndgame();
    static bool EnableBannerOnSetting();
    static bool EnableBannerOnEndGame();
    static void SetSwitch(const char* key, int value);

    // The file a video address is kept in, inside the "promo" folder: the last part of its path
    // reduced to a safe name (query and fragment left out; letters, digits, ".", "-", "_"; other
    // characters become "_"; not empty, not starting with ".") with "-" and a 12-digit hash of the
    // whole address put before its extension, so the same file published under a new query (or on
    // another server) is another file: "clip.mp4?v=2" → "clip-0123456789ab.mp4". None when no safe
    // name remains.
    static std::optional<std::string> CacheName(std::string_view url);
    static std::filesystem::path CacheFolder();

    // Exchanges queued or in flight (tests wait on it).
    int PendingDownloads() const { return downloader_ ? downloader_->Pending() : 0; }

private:
    void download(const std::string& url, std::size_t maxBytes, std::function<void(std::string&& body)> onSuccess);
    std::unique_ptr<engine::Downloader> downloader_;
    struct Waiter {
        std::function<void(const std::filesystem::path&)> done;
        std::function<void()> failed;
    };
    std::map<std::string, std::vector<Waiter>> videoWaiters_;
    std::set<std::string> refusedVideos_;  // cache names of videos that could not be played this run
};

}  // namespace Quarvel::CrossPromotion
