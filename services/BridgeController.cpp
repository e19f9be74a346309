#include "services/BridgeController.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"
#include "engine/platform/DataPaths.h"
#include "engine/time/LocalClock.h"

namespace Quarvel::Bridge {
namespace {

engine::Ref<BridgeController>& current() {
    static engine::Ref<BridgeController> ref;
    return ref;
}

bool appendLine(const std::filesystem::path& file, const std::string& line) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app);
    if (!out) return false;
    out << line << '\n';
    return static_cast<bool>(out);
}

}  // namespace

BridgeController* BridgeController::instance() { return current().get(); }

void BridgeController::Awake() {
    if (current() && current().get() != this) {
        engine::Application::Destroy(GetNode());
        return;
    }
    current() = this;
    if (auto* app = engine::Application::Current(); app && !GetNode()->Parent()) app->DontDestroyOnLoad(GetNode());
}

void BridgeController::OnDestroy() {
    if (current().get() == this) current().reset();
}

bool BridgeController::ShowIntersitialAd(const std::function<void()>&) {
    engine::Log::Info("=====Intersitial Show success!=====");
    return false;
}

bool BridgeController::ShowRewardedAd(const std::function<void()>&, const std::function<void()>&) {
    engine::Log::Info("=====Rewarded Show success!=====");
    return false;
}

void BridgeController::TrackingDataGame(const std::string& index) {
    nlohmann::ordered_json event;
    event["event"] = index;
    event["time"] = engine::LocalClock::Now().ToString();
    const std::string line = engine::JsonWriter::WriteCompact(event);
    static bool reported = false;
    const auto folder = engine::DataPaths::PersistentDataPath();
    for (const char* name : {"analytics.jsonl", "attribution.jsonl"})
        if (!appendLine(folder / name, line) && !reported) {
            reported = true;
            engine::Log::Error("analytics: cannot append to " + (folder / name).string());
        }
}

}  // namespace Quarvel::Bridge
