/*
 * Runs the services behind one long-lived controller. Awake builds the downloader, the settings
 * client and two event journals, and Update drives them. The first Update records the opening and
 * starts the settings fetch; the downloader's Poll then runs the completion, which checks the
 * document, activates it and leaves it in s3Data with a flag raised. Update sees the flag and
 * hands the values on through SetUpAds. When the fetched document cannot be used, the one
 * activated last or the packaged one takes its place.
 */
#include "services/ServiceController.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "services/AdmobController.h"
#include "services/DeploymentSettings.h"
#include "services/CommunityController.h"
#include "services/CrossPromotionController.h"
#include "services/FacebookController.h"

namespace QuarvelMobileAds {
namespace {

// Holds the one live controller: null before the first Awake and again after its OnDestroy. The
// static sits inside the function so that it is built on first use, whatever order other globals
// start in.
engine::Ref<ServiceController>& current() {
    static engine::Ref<ServiceController> ref;
    return ref;
}

// Searches depth first: the node itself, then each child's whole subtree in order. A deep match
// under the first child therefore wins over a shallow one under the second.
template <class T>
T* findBelow(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* c = node->GetComponent<T>()) return c;
    for (const auto& child : node->Children())
        if (auto* c = findBelow<T>(child.get())) return c;
    return nullptr;
}

// Gives the journals a time of 0 when no application is running.
double unscaledNow() {
    auto* app = engine::Application::Current();
    return app ? app->GetTime().unscaledTime() : 0;
}

}  // namespace

ServiceController* ServiceController::instance() { return current().get(); }

// The result is null when no such component sits at or below this node, so callers test it as
// SetUpAds does.
AdmobController* ServiceController::Admob() const { return findBelow<AdmobController>(GetNode()); }
FacebookController* ServiceController::Facebook() const { return findBelow<FacebookController>(GetNode()); }
CommunityController* ServiceController::Communnity() const { return findBelow<CommunityController>(GetNode()); }

void ServiceController::Awake() {
    // A second controller gives up its node and returns before building anything, so its service
    // pointers stay null.
    if (current() && current().get() != this) {
        engine::Application::Destroy(GetNode());
        return;
    }
    current() = this;
    if (auto* app = engine::Application::Current(); app && !GetNode()->Parent()) app->DontDestroyOnLoad(GetNode());

    const auto& settings = DeploymentSettings::Current();
    const auto data = engine::DataPaths::PersistentDataPath();
    // The downloader comes first because the client and both journals are given its raw pointer.
    downloader_ = engine::Downloader::Create();
    remoteConfig_ = std::make_unique<RemoteConfigClient>(settings.remoteSettingsUrl, settings.remoteSettingsTimeout,
                                                         data / "remote_settings.json", downloader_.get());
    analytics_ = std::make_unique<EventJournal>(data / "analytics.jsonl", settings.analyticsUrl, downloader_.get());
    attribution_ =
        std::make_unique<EventJournal>(data / "attribution.jsonl", settings.attributionUrl, downloader_.get());
    // The client's check of its dependencies answers on a later frame.
    dependencyCheckPending_ = true;
}

void ServiceController::Start() {}

// The order within a frame matters: Poll runs the fetch's completion, so a document that arrives
// now raises the flag and reaches SetUpAds in this same call.
void ServiceController::Update() {
    // Only the controller in the slot built its services; any other has nothing to drive.
    if (current().get() != this) return;
    if (dependencyCheckPending_) {
        // Cleared first, so the opening is recorded and the fetch started once per Awake.
        dependencyCheckPending_ = false;
        dependencyStatus = EDependencyStatus::available;  // the local clients need nothing installed
        LogAppOpen();
        FetchDataAsync();
    }
    if (downloader_) downloader_->Poll();
    if (isloadDataComplete) {
        // Lowered before use, so each loaded document is applied once.
        isloadDataComplete = false;
        engine::Log::Info("thanh cong roi");
        SetUpAds(s3Data);
    }
    double now = unscaledNow();
    if (analytics_) analytics_->Step(now);
    if (attribution_) attribution_->Step(now);
}

void ServiceController::OnDestroy() {
    // A duplicate must leave the slot alone, or its destruction would drop the live controller.
    if (current().get() != this) return;
    current().reset();
    // The journals and the settings client hand their last completions to a downloader that is
    // going away: they go first, and nothing polls the downloader again.
    analytics_.reset();
    attribution_.reset();
    remoteConfig_.reset();
    downloader_.reset();
}

// A cache life of 0 seconds asks for a new fetch even soon after a good one. The completion
// normally comes from Poll in Update, but the client may also call it before FetchAsync returns.
void ServiceController::FetchDataAsync() {
    engine::Log::Info("Fetching data...");
    engine::Ref<ServiceController> self(this);
    remoteConfig_->FetchAsync(0, [self](ETaskStatus status) {
        if (self) self->FetchComplete(status);
    });
}

// The task status only picks the first log line; what happens next follows the client's Info(). A
// failed or pending fetch leaves the current settings alone, except when the TimeShowAdDefault
// preference does not exist yet.
void ServiceController::FetchComplete(ETaskStatus fetchTask) {
    if (fetchTask == ETaskStatus::canceled) engine::Log::Info("Fetch canceled.");
    else if (fetchTask == ETaskStatus::faulted) engine::Log::Info("Fetch encountered an error.");
    else engine::Log::Info("Fetch completed successfully!");

    const ConfigInfo& info = remoteConfig_->Info();
    switch (info.lastFetchStatus) {
    case ELastFetchStatus::success: {
        // A document the game cannot use is never activated: the settings activated last stay.
        std::string error;
        if (FileData::FromJson(remoteConfig_->GetFetchedString(remoteConfigString), &error)) {
            // GetData reads through GetString, which sees only activated values, so activation has
            // to come first.
            remoteConfig_->ActivateAsync();
            GetData();
        } else {
            engine::Log::Error("remote settings \"" + remoteConfigString + "\": " + error +
                               "; the last good settings stay");
            applyLastGood();
        }
        break;
    }
    case ELastFetchStatus::failure:
        if (info.lastFetchFailureReason == EFetchFailureReason::throttled)
            engine::Log::Info("Fetch throttled until " + info.throttledEndTime.ToString());
        else
            engine::Log::Info("Fetch failed for unknown reason");
        break;
    case ELastFetchStatus::pending:
        engine::Log::Info("Latest Fetch call still pending.");
        break;
    }
    // A game that has never had a settings document (no remote address, or no network on the first
    // start) paces its adverts by the packaged one rather than by bare defaults.
    if (info.lastFetchStatus != ELastFetchStatus::success && !engine::Prefs::HasKey("TimeShowAdDefault"))
        LoadJsonLocal("jsonData");
}

// Parses the active document into s3Data and raises the flag, leaving SetUpAds to Update. The
// packaged fallback works differently: it calls SetUpAds itself and raises no flag.
void ServiceController::GetData() {
    std::string text = remoteConfig_->GetString(remoteConfigString);
    engine::Log::Info(text);
    std::string error;
    if (auto data = FileData::FromJson(text, &error)) {
        s3Data = *data;
        isloadDataComplete = true;
        return;
    }
    engine::Log::Error("remote settings \"" + remoteConfigString + "\": " + error);
    LoadJsonLocal("jsonData");
}

// The refused document was never activated, so GetString still returns the earlier one.
void ServiceController::applyLastGood() {
    if (auto kept = FileData::FromJson(remoteConfig_->GetString(remoteConfigString))) {
        s3Data = *kept;
        isloadDataComplete = true;
        return;
    }
    // No good document was ever activated on this device: the packaged one stands in, as it would
    // for a document that cannot be read.
    LoadJsonLocal("jsonData");
}

// Applies the packaged document at once. If it is missing or unreadable, s3Data and the advert
// pacing stay as they were.
void ServiceController::LoadJsonLocal(const std::string& fileName) {
    auto text = engine::Resources::LoadText(fileName, kMaxSettingsBytes);
    // This text stands when there is no document at all, because FromJson is then not called.
    std::string error = "missing";
    std::optional<FileData> data = text ? FileData::FromJson(*text, &error) : std::nullopt;
    if (!data) {
        engine::Log::Error("packaged settings \"" + fileName + "\": " + error);
        return;
    }
    s3Data = *data;
    SetUpAds(s3Data);
}

// A receiver that does not exist is skipped; levelAllowADS is set either way.
void ServiceController::SetUpAds(const FileData& model) {
    if (auto* admob = Admob())
        admob->SetAdsData(static_cast<float>(model.timeIntersitialDefault), model.firstTime,
                          static_cast<float>(model.adsFreeSeconds));
    levelAllowADS = model.LevelAllowADS;
    if (auto* promo = Quarvel::CrossPromotion::CrossPromotionController::instance())
        promo->SetUrl(model.iconUrl, model.bannerUrl, model.videoUrl, model.videoUrlEndGame, model.androidApp,
                      model.iosApp, model.startShowVideo, model.endgameShowVideo, model.menuShowIcon,
                      model.endgameShowIcon, model.settingShowBanner, model.endgameShowBanner,
                      model.enableCrossPromotion);
}

// Without a journal, as before Awake or after OnDestroy, the event is dropped.
void ServiceController::LogEvent(const std::string& name) {
    if (analytics_) analytics_->Append(name);
}

void ServiceController::LogAppOpen() {
    if (analytics_) analytics_->Append("app_open");
}

void ServiceController::TrackEvent(const std::string& name) {
    if (attribution_) attribution_->Append(name);
}

}  // namespace QuarvelMobileAds
