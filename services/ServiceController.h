// The root of the services object that lives for the whole run: it brings up analytics, reports the
// application's opening, fetches the remote settings document and hands it to the advert pacing
// (and the cross-promotion), and owns the downloads and the event journals of the run. The advert,
// community and social controllers sit on its children; each accessor looks for them afresh.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/net/Downloader.h"
#include "services/EventJournal.h"
#include "services/FileData.h"
#include "services/RemoteConfigClient.h"

namespace QuarvelMobileAds {

class AdmobController;
class CommunityController;
class FacebookController;

enum class EDependencyStatus { available, unavailable_other };

class ServiceController : public engine::Component {
public:
    static ServiceController* instance();

    AdmobController* Admob() const;
    FacebookController* Facebook() const;
    CommunityController* Communnity() const;

    std::string remoteConfigString = "mobile_ads_android";
    FileData s3Data;
    bool isloadDataComplete = false;
    EDependencyStatus dependencyStatus = EDependencyStatus::unavailable_other;
    int levelAllowADS = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void FetchDataAsync();
    void FetchComplete(ETaskStatus fetchTask);
    void GetData();
    void LoadJsonLocal(const std::string& fileName);
    // The packaged settings document ("jsonData") is a few hundred bytes of pacing and promotion.
    static constexpr std::size_t kMaxSettingsBytes = 256 * 1024;
    void SetUpAds(const FileData& model);

    // The analytics client: an event by name with no parameters, and the standard open event.
    void LogEvent(const std::string& name);
    void LogAppOpen();
    // The attribution tracker.
    void TrackEvent(const std::string& name);

    RemoteConfigClient* RemoteConfig() { return remoteConfig_.get(); }
    EventJournal* Analytics() { return analytics_.get(); }
    EventJournal* Attribution() { return attribution_.get(); }
    engine::Downloader* Downloads() { return downloader_.get(); }

private:
    // Applies the document activated last (kept from an earlier fetch), else the packaged one.
    void applyLastGood();

    std::unique_ptr<engine::Downloader> downloader_;
    std::unique_ptr<RemoteConfigClient> remoteConfig_;
    std::unique_ptr<EventJournal> analytics_, attribution_;
    bool dependencyCheckPending_ = false;
};

}  // namespace QuarvelMobileAds
