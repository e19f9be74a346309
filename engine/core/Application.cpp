#include "engine/core/Application.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SdlBlockPool.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
Application* gCurrent = nullptr;
}

Application::Application(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)), tweens_(std::make_unique<TweenManager>()), previous_(gCurrent) {
    frameWorkStart_ = clock_->WorkSeconds();
    gCurrent = this;
    // Every program with an application hands SDL's memory to the block pool, which installs
    // itself before main(); asking after it here keeps it in the program.
    static const bool pooled = SdlBlockPool::Installed();
    (void)pooled;
}

Application::~Application() {
    // Scenes go first, while this application is still current for their OnDestroy calls.
    for (auto& s : scenes_)
        for (auto& root : s->roots_) finishDestroy(root.get());
    scenes_.clear();
    routines_.clear();
    tweens_.reset();
    if (gCurrent == this) gCurrent = previous_;
}

Application* Application::Current() { return gCurrent; }

void Application::RegisterScene(const std::string& name, SceneBuilder builder) {
    if (!builders_.count(name)) sceneOrder_.push_back(name);
    builders_[name] = std::move(builder);
}

std::shared_ptr<AsyncOperation> Application::LoadSceneAsync(const std::string& name) {
    if (!builders_.count(name)) {
        Log::Error("unknown scene " + name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    loads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> Application::LoadSceneAsync(int index) {
    if (index < 0 || index >= static_cast<int>(sceneOrder_.size())) {
        Log::Error("no scene number " + std::to_string(index));
        return nullptr;
    }
    return LoadSceneAsync(sceneOrder_[static_cast<size_t>(index)]);
}

void Application::stepLoads() {
    // Scenes are built by code, so their data is ready by the end of the frame that asked for them;
    // activation, when allowed, builds the scene and unloads the others.
    auto loads = loads_;
    for (auto& op : loads) {
        if (op->progress_ < 0.9f) {
            op->progress_ = 0.9f;
        } else if (op->allowSceneActivation) {
            LoadScene(op->scene_);
            op->progress_ = 1;
            op->done_ = true;
        }
    }
    std::erase_if(loads_, [](auto& op) { return op->done_; });
}

Scene* Application::CreateScene(const std::string& name) {
    DrawChanges::Note();
    scenes_.push_back(std::make_unique<Scene>(name));
    Scene* s = scenes_.back().get();
    if (!active_) active_ = s;
    return s;
}

Scene* Application::LoadScene(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("unknown scene " + name);
        return nullptr;
    }
    for (auto& s : scenes_)
        if (s.get() != persistent_ && std::find(unloadQueue_.begin(), unloadQueue_.end(), s.get()) == unloadQueue_.end())
            unloadQueue_.push_back(s.get());
    Scene* scene = CreateScene(name);
    active_ = scene;
    // The builder makes the whole tree first; then every object wakes in tree order, so an Awake
    // can find any other object of the scene.
    scene->building_ = true;
    ++Node::hierarchyChanges_;
    it->second(*scene);
    scene->building_ = false;
    ++Node::hierarchyChanges_;
    // A root may move to the persistent scene or go away while it wakes, so walk a snapshot.
    std::vector<Ref<Node>> roots;
    for (auto& r : scene->roots_) roots.emplace_back(r.get());
    for (auto& ref : roots)
        if (Node* root = ref.get(); root && !root->IsDestroying() && root->ActiveInHierarchy())
            root->propagateActivation(true);
    return scene;
}

void Application::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    while (node->Parent()) node = node->Parent();
    if (!persistent_) {
        scenes_.insert(scenes_.begin(), std::make_unique<Scene>("DontDestroyOnLoad"));
        persistent_ = scenes_.front().get();
    }
    if (node->GetScene() == persistent_) return;
    Scene* from = node->GetScene();
    auto& roots = from->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [node](auto& p) { return p.get() == node; });
    std::unique_ptr<Node> owned = std::move(*it);
    roots.erase(it);
    DrawChanges::Note();
    owned->setScene(persistent_);
    persistent_->roots_.push_back(std::move(owned));
}

void Application::Destroy(Object* object) {
    auto* app = Current();
    if (!object || object->destroying_ || !app) return;
    object->destroying_ = true;
    // What goes is passed by from now on: its node, or the component's, is marked.
    if (auto* node = dynamic_cast<Node*>(object)) node->MarkDrawChange(true);
    else if (auto* c = dynamic_cast<Component*>(object); c && c->GetNode()) c->GetNode()->MarkDrawChange(true);
    else DrawChanges::Note();
    app->destroyQueue_.push_back(Ref<Object>(object));
}

void Application::AddHook(Phase phase, std::function<void()> hook) { hooks_[phase].push_back(std::move(hook)); }

void Application::collectActive(std::vector<Component*>& out, bool forFrame) const {
    std::vector<const Node*>& stack = walk_;  // kept from frame to frame
    stack.clear();
    for (auto& s : scenes_) {
        if (std::find(unloadQueue_.begin(), unloadQueue_.end(), s.get()) != unloadQueue_.end()) continue;
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            const Node* n = stack.back();
            stack.pop_back();
            if (!n->activeSelf_ || (forFrame && n->busy_ == 0)) continue;
            for (auto& c : n->components_)
                if (!c->destroying_ && (!forFrame || !c->started_ || !c->noUpdate_ || !c->noLateUpdate_))
                    out.push_back(c.get());
            for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
        }
    }
}

void Application::visitActive(const std::function<bool(Component*)>& visit) const {
    std::vector<Component*> all;
    collectActive(all);
    for (Component* c : all)
        if (!visit(c)) return;
}

void Application::WakeAt(double unscaledTime) {
    if (wakeUnscaled_ < 0 || unscaledTime < wakeUnscaled_) wakeUnscaled_ = unscaledTime;
}

void Application::WakeAtGameTime(double gameTime) {
    if (wakeGame_ < 0 || gameTime < wakeGame_) wakeGame_ = gameTime;
}

double Application::SecondsUntilDue() const {
    // Something added, enabled or shown since the last frame wants its first frame (Start, a draw).
    if (!loads_.empty() || !destroyQueue_.empty() || !unloadQueue_.empty() || Node::Activations() != activationsSeen_)
        return 0;
    const float scale = time_.timeScale();
    const auto fromGameTime = [&](double until) {
        const double left = until - time_.time();
        if (left <= 0) return 0.0;
        return scale > 0 ? left / scale : std::numeric_limits<double>::infinity();
    };
    double due = tweens_->SecondsUntilDue(scale);
    if (wakeUnscaled_ >= 0) due = std::min(due, std::max(0.0, wakeUnscaled_ - time_.unscaledTime()));
    if (wakeGame_ >= 0) due = std::min(due, fromGameTime(wakeGame_));
    for (const RoutineEntry& e : routines_) {
        if (due <= 0) return 0;
        if (!e.routine) continue;
        double until = 0;
        switch (e.routine->Waiting(until)) {
            case Routine::Wait::pass:
            case Routine::Wait::condition: return 0;
            case Routine::Wait::gameTime: due = std::min(due, fromGameTime(until)); break;
            case Routine::Wait::unscaledTime: due = std::min(due, std::max(0.0, until - time_.unscaledTime())); break;
        }
    }
    return std::max(0.0, due);
}

void Application::Step() {
    time_.Advance(clock_->NextFrameDelta(), waitedOnPurpose_);
    waitedOnPurpose_ = false;
    // Requested moments that have come are this frame's; later ones stay asked for.
    if (wakeUnscaled_ >= 0 && wakeUnscaled_ <= time_.unscaledTime() + 1e-6) wakeUnscaled_ = -1;
    if (wakeGame_ >= 0 && wakeGame_ <= time_.time() + 1e-6) wakeGame_ = -1;
    frameWorkStart_ = clock_->WorkSeconds();
    for (auto& h : hooks_[Phase::input]) h();

    // The components that want a frame, gathered again only when one may have come or gone (a
    // component added or enabled, a node shown, hidden, moved in the tree or freed): a still scene's
    // frame does not walk its tree. What is gathered but has since gone idle is passed by below.
    if (!frameListValid_ || Node::activations_ != listActivations_ || Node::hierarchyChanges_ != listShape_) {
        frameComponents_.clear();
        collectActive(frameComponents_, true);
        listActivations_ = Node::activations_;
        listShape_ = Node::hierarchyChanges_;
        frameListValid_ = true;
    }
    // Destruction is deferred, so the pointers gathered here stay valid for the whole frame; the
    // checks below skip what was hidden or disabled since. Every node gathered was active then (no
    // scene builds between frames), so while no node moved or changed its flag, that still holds.
    const uint64_t shape = Node::hierarchyChanges_;
    auto live = [shape](const Component* c) {
        return c->enabled_ && !c->destroying_ && (Node::hierarchyChanges_ == shape || c->node_->ActiveInHierarchy());
    };
    for (Component* c : frameComponents_)
        if (!c->started_ && live(c)) {
            c->started_ = true;
            c->Start();
        }
    for (Component* c : frameComponents_)
        if (c->started_ && !c->noUpdate_ && live(c)) c->Update();

    stepRoutines();
    tweens_->Step(time_.deltaTime(), time_.unscaledDeltaTime());

    for (Component* c : frameComponents_)
        if (c->started_ && !c->noLateUpdate_ && live(c)) c->LateUpdate();
    for (Component* c : frameComponents_)
        if (!c->idle_ && c->started_ && c->noUpdate_ && c->noLateUpdate_ && !c->destroying_) {
            c->idle_ = true;
            c->node_->addBusy(-1);
        }

    for (auto& h : hooks_[Phase::render]) h();
    stepLoads();
    destroyPending();
    for (auto& h : hooks_[Phase::endOfFrame]) h();
    activationsSeen_ = Node::Activations();
}

void Application::RunFrames(int count) {
    for (int i = 0; i < count && !quitRequested_; ++i) Step();
}

void Application::RunFor(double seconds) {
    double until = time_.unscaledTime() + seconds;
    while (!quitRequested_ && time_.unscaledTime() + 1e-6 < until) Step();
}

uint64_t Application::AddRoutine(Component* owner, Routine routine) {
    auto entry = RoutineEntry{nextRoutineId_++, Ref<Component>(owner), std::make_unique<Routine>(std::move(routine))};
    uint64_t id = entry.id;
    // Run at once to the first wait, as a routine started from a handler is expected to.
    if (entry.routine->Step()) return id;
    routines_.push_back(std::move(entry));
    return id;
}

void Application::StopRoutine(uint64_t id) {
    for (auto& e : routines_)
        if (e.id == id) e.routine.reset();
}

void Application::StopRoutines(const Component* owner) {
    for (auto& e : routines_)
        if (e.owner.get() == owner) e.routine.reset();
}

void Application::stepRoutines() {
    // Routines started during this pass wait for the next frame; index loop as the list may grow.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        auto& e = routines_[i];
        if (!e.routine) continue;
        Component* owner = e.owner.get();
        if (!owner || !owner->GetNode() || !owner->GetNode()->ActiveInHierarchy()) {
            e.routine.reset();
            continue;
        }
        // Stepping may start or stop other routines, so the entry is not held across the call.
        Routine* r = e.routine.get();
        if (r->Step()) routines_[i].routine.reset();
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.routine; });
}

void Application::finishDestroy(Component* c) {
    c->destroying_ = true;
    c->runDisable();
    StopRoutines(c);
    if (c->awoken_) c->OnDestroy();
}

void Application::finishDestroy(Node* node) {
    node->destroying_ = true;
    for (size_t i = 0; i < node->components_.size(); ++i) finishDestroy(node->components_[i].get());
    for (size_t i = 0; i < node->children_.size(); ++i) finishDestroy(node->children_[i].get());
}

void Application::destroyPending() {
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue) {
            Object* o = ref.get();
            if (!o) continue;
            if (auto* node = dynamic_cast<Node*>(o)) {
                finishDestroy(node);
                node->detach().reset();
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                finishDestroy(c);
                if (!c->idle_) c->node_->addBusy(-1);
                auto& list = c->node_->components_;
                std::erase_if(list, [c](auto& p) { return p.get() == c; });
                ++Node::hierarchyChanges_;  // a component freed: lists that hold it are gathered again
            }
        }
    }
    if (!unloadQueue_.empty()) {
        auto queue = std::move(unloadQueue_);
        unloadQueue_.clear();
        DrawChanges::Note();
        ++Node::hierarchyChanges_;
        for (Scene* s : queue) {
            for (auto& root : s->roots_) finishDestroy(root.get());
            std::erase_if(scenes_, [s](auto& p) { return p.get() == s; });
        }
        if (!active_ || std::find_if(scenes_.begin(), scenes_.end(), [this](auto& p) { return p.get() == active_; }) ==
                            scenes_.end())
            active_ = scenes_.empty() ? nullptr : scenes_.back().get();
    }
}

}  // namespace engine
