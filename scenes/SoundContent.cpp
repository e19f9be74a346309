#include "scenes/SoundContent.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/ContentPackages.h"
#include "engine/resources/LoadQueue.h"
#include "engine/resources/Resources.h"
#include "progress/SoundManager.h"

namespace scenes {
namespace {

std::string clipPath(std::string_view name) { return "sounds/" + std::string(name); }

#ifndef __EMSCRIPTEN__
// The sound set being read in the background, and what it was read for.
struct SoundLoad {
    std::filesystem::path root;
    uint64_t backend = 0;  // the audio backend's generation
    std::vector<std::future<SoundManager::ClipPtr>> clips;  // in SoundClipNames order
};

std::optional<SoundLoad>& started() {
    static std::optional<SoundLoad> load;
    return load;
}
#endif

#ifdef __EMSCRIPTEN__
// In a browser the music comes after start-up, in a package of its own: it is most of the sounds'
// size, and the first visit is what a player waits for.
bool isMusic(std::string_view name) { return name.substr(0, 6) == "music_"; }

bool musicArrived() {
    std::error_code ec;
    return std::filesystem::exists(engine::Resources::Root() / "sounds" / "music_1.ogg", ec);
}

// When the music's package is in place, the manager takes its tracks and plays one if music is on.
void takeMusicWhenItArrives(SoundManager* manager) {
    engine::Ref<SoundManager> ref(manager);
    auto listener = std::make_shared<uint64_t>(0);
    *listener = engine::ContentPackages::arrived.Add([ref, listener] {
        if (ref && !musicArrived()) return;
        engine::ContentPackages::arrived.Remove(*listener);
        if (!ref) return;
        SoundManager* m = ref.get();
        for (std::string_view name : SoundClipNames())
            if (isMusic(name)) m->clips[std::string(name)] = engine::AudioClip::Load(clipPath(name));
        m->bgClips = {m->clips["music_1"], m->clips["music_2"]};
        m->Start();
    });
}
#endif

SoundManager* fill(engine::Node* node) {
    std::map<std::string, SoundManager::ClipPtr, std::less<>> clips;
#ifndef __EMSCRIPTEN__
    // Taken once, and only when read from this content for this backend.
    std::optional<SoundLoad> load = std::move(started());
    started().reset();
    if (load && (load->root != engine::Resources::Root() || load->backend != engine::AudioSystem::Generation())) load.reset();
#endif
    const auto& names = SoundClipNames();
    for (size_t i = 0; i < names.size(); ++i) {
#ifndef __EMSCRIPTEN__
        if (load) {
            engine::LoadQueue::Await(load->clips[i]);
            clips.emplace(std::string(names[i]), load->clips[i].get());
            continue;
        }
#endif
#ifdef __EMSCRIPTEN__
        if (isMusic(names[i]) && !musicArrived()) continue;  // taken when its package arrives
#endif
        clips.emplace(std::string(names[i]), engine::AudioClip::Load(clipPath(names[i])));
    }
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
#ifdef __EMSCRIPTEN__
    if (!musicArrived()) takeMusicWhenItArrives(manager);
#endif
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

void StartLoadingSounds() {
#ifndef __EMSCRIPTEN__
    SoundLoad load{engine::Resources::Root(), engine::AudioSystem::Generation(), {}};
    for (std::string_view name : SoundClipNames())
        load.clips.push_back(engine::LoadQueue::Submit([path = clipPath(name)] { return engine::AudioClip::Load(path); }));
    started() = std::move(load);
#endif
}

void DropStartedSounds() {
#ifndef __EMSCRIPTEN__
    // Takes the batch out of the slot and waits for every clip, so none of its reads is still
    // running on return.
    std::optional<SoundLoad> load = std::move(started());
    started().reset();
    if (load)
        for (auto& clip : load->clips) engine::LoadQueue::Await(clip);
#endif
}

SoundManager* AddSoundManager(engine::Node* parent) {
    return fill(parent->AddChild(SingletonDisplayName("SoundManager")));
}

SoundManager* AddSoundManager(engine::Scene& scene) {
    return fill(scene.CreateNode(SingletonDisplayName("SoundManager")));
}

}  // namespace scenes
