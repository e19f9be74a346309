#include "scenes/SoundContent.h"

#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "progress/SoundManager.h"

namespace scenes {
namespace {

SoundManager* fill(engine::Node* node) {
    std::map<std::string, SoundManager::ClipPtr, std::less<>> clips;
    for (std::string_view name : SoundClipNames())
        clips.emplace(std::string(name), engine::AudioClip::Load("sounds/" + std::string(name)));
    auto clip = [&](const char* name) { return clips[name]; };

    // Hidden while it is filled, so that a manager added to a live scene wakes with its content in
    // place, as a scene object would.
    node->SetActive(false);
    engine::Node* templateNode = node->AddChild("AudioSource");
    auto* origin = templateNode->AddComponent<engine::AudioSource>();
    origin->SetVolume(1.0f);
    origin->SetLoop(false);

    auto* manager = node->AddComponent<SoundManager>();
    manager->originAS = origin;
    manager->bgClips = {clip("music_1"), clip("music_2")};
    manager->errorClip = clip("error");
    manager->btnClickClip = clip("click");
    manager->victoryClips = {clip("victory_1"), clip("victory_2"), clip("victory_3")};
    manager->clips = std::move(clips);
    node->SetActive(true);
    return manager;
}

}  // namespace

const std::vector<std::string_view>& SoundClipNames() {
    static const std::vector<std::string_view> names = {
        "touch",    "land", "back", "fit",  "hint",    "error",        "click",  "star_appear", "star_add",
        "coin",     "gem",  "tick", "timeout", "collect_full", "popup", "victory_1", "victory_2", "victory_3",
        "music_1", "music_2",
    };
    return names;
}

SoundManager* AddSoundManager(engine::Node* parent) {
    return fill(parent->AddChild(SingletonDisplayName("SoundManager")));
}

SoundManager* AddSoundManager(engine::Scene& scene) {
    return fill(scene.CreateNode(SingletonDisplayName("SoundManager")));
}

}  // namespace scenes
