// The frame loop and the owner of the loaded scenes, the clocks, the routines and the tweens.
// One Application is current at a time (the game's, or a test's); scene code reaches it through
// Application::Current(). Frame order: input → Update → routines → tweens → LateUpdate → render →
// deferred destruction → store commit.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {

class TweenManager;

// A scene being loaded in the background. Its data is ready when progress reaches 0.9; it then
// waits there until allowSceneActivation is set, and replaces the other scenes at the end of
// that frame (progress 1, done).
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = false;

private:
    friend class Application;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
};

class Application {
public:
    explicit Application(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>());
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    Time& GetTime() { return time_; }
    // Seconds of work the current frame has taken so far (since Step began, or since the
    // application was made before its first frame); it stays 0 on the virtual clock. Work that may
    // be spread over frames goes on while this is below its budget.
    double FrameWorkSeconds() { return clock_->WorkSeconds() - frameWorkStart_; }
    TweenManager& Tweens() { return *tweens_; }

    // The frame rate the game asks for (0: as fast as it can). The host's frame loop holds a window
    // to it where the display does not (see FramePacer); headless runs ignore it.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : 0; }

    // ---- scenes
    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Builds the named scene now and unloads every other scene but the persistent one at the end of
    // the frame. Returns the new scene, or nullptr for an unknown name.
    Scene* LoadScene(const std::string& name);
    // Starts loading the named scene (or the scene registered in that place, 0 first) in the
    // background; nullptr for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    // An empty scene added beside the loaded ones (tests and tools build into it directly).
    Scene* CreateScene(const std::string& name);
    Scene* ActiveScene() const { return active_; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    // Moves a root node into the persistent scene that survives scene loads.
    void DontDestroyOnLoad(Node* node);

    // ---- destruction, deferred to the end of the frame (components and whole subtrees)
    static void Destroy(Object* object);

    // ---- finding active objects of a class, in scene and tree order
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        visitActive([&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) { found = t; return false; }
            return true;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        visitActive([&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }

    // ---- the frame loop
    // Extra work at fixed points of the frame (the input pump, the renderer, the store commit).
    enum class Phase { input, render, endOfFrame };
    void AddHook(Phase phase, std::function<void()> hook);
    void Step();                       // one frame
    void RunFrames(int count);
    void RunFor(double seconds);       // frames until `seconds` of unscaled time have passed
    // Ends the run after this frame; `exitCode` is what the program returns (0: all went well).
    void Quit(int exitCode = 0) {
        quitRequested_ = true;
        if (exitCode != 0) exitCode_ = exitCode;
    }

    // ---- frames on demand (a window's loop waits while nothing needs a frame; see FrameScheduler)
    // Asks for a frame at that moment of unscaled time or of game time (a countdown's next second, a
    // video's next picture, a check made once a second); a moment already past asks for the next
    // frame. What routines and tweens wait for is known without asking.
    void WakeAt(double unscaledTime);
    void WakeAtGameTime(double gameTime);
    // Seconds of unscaled time from now until a frame is needed for what the game is doing: 0 while
    // anything runs frame by frame (a tween, a routine waiting for the next frame or a condition, a
    // scene loading, a requested moment that has come), the nearest timed wait otherwise, infinity
    // with none. Input and changes on screen are the loop's to add.
    double SecondsUntilDue() const;
    // The time until the next frame was spent waiting on purpose: that frame's delta counts in full
    // rather than being cut as a long stall is.
    void CountWaitInFull() { waitedOnPurpose_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    int ExitCode() const { return exitCode_; }

    // Internal: routines started by components.
    uint64_t AddRoutine(Component* owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutines(const Component* owner);

private:
    int targetFrameRate_ = 0;
    void visitActive(const std::function<bool(Component*)>& visit) const;
    // The components of active nodes in tree order; `forFrame` leaves out those already started
    // that have neither Update nor LateUpdate.
    void collectActive(std::vector<Component*>& out, bool forFrame = false) const;
    void stepRoutines();
    void stepLoads();
    void destroyPending();
    void finishDestroy(Node* node);
    void finishDestroy(Component* component);

    struct RoutineEntry {
        uint64_t id;
        Ref<Component> owner;
        std::unique_ptr<Routine> routine;
    };

    std::unique_ptr<Clock> clock_;
    double frameWorkStart_ = 0;
    Time time_;
    std::unique_ptr<TweenManager> tweens_;
    std::map<std::string, SceneBuilder> builders_;
    std::vector<std::string> sceneOrder_;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* persistent_ = nullptr;
    Scene* active_ = nullptr;
    std::vector<Scene*> unloadQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    std::map<Phase, std::vector<std::function<void()>>> hooks_;
    std::vector<Component*> frameComponents_;  // kept from frame to frame while the tree stands still
    bool frameListValid_ = false;
    uint64_t listActivations_ = 0, listShape_ = 0;
    mutable std::vector<const Node*> walk_;  // collectActive's stack
    Application* previous_ = nullptr;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    bool waitedOnPurpose_ = false;
    uint64_t activationsSeen_ = 0;  // Node::Activations() at the end of the last frame
    double wakeUnscaled_ = -1, wakeGame_ = -1;  // requested moments (< 0: none)
};

// A remembered lookup of the first active object of a class, for what is asked for on every frame or
// every move (the camera, the single-instance managers). It keeps what it found while `keep` accepts
// it; having found nothing, it walks the scenes again only after something was added, enabled or shown
// (Node::Activations), so a missing object costs no walk per call.
template <class T>
class CachedLookup {
public:
    template <class Keep>
    T* Get(Keep keep) {
        Application* app = Application::Current();
        if (T* t = found_.get(); t && (app == app_ || !app) && keep(*t)) return t;
        if (!app) return nullptr;
        const uint64_t now = Node::Activations();
        if (app == app_ && !found_ && missedAt_ == now) return nullptr;
        app_ = app;
        found_ = Ref<T>(app->FindObjectOfType<T>());
        missedAt_ = now;
        return found_.get();
    }
    T* Get() {
        return Get([](const T&) { return true; });
    }

private:
    Ref<T> found_;
    const Application* app_ = nullptr;
    uint64_t missedAt_ = 0;
};

}  // namespace engine
