// Lifecycle order, activity, deferred destruction, hierarchy, templates and pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// One list for all probes, so the order of calls between different components can be compared and
// not just the order within each. It outlives a test, hence the clearing in SetUp; tests also
// clear it between phases to look at one phase alone.
std::vector<std::string> gCalls;

// Writes its tag and the name of the hook for each lifecycle call. It overrides all of them, so no
// step of the frame passes it by, and a call missing from the list was not made.
class Probe : public Component {
public:
    explicit Probe(std::string tag = "p") : tag_(std::move(tag)) {}
    void Awake() override { gCalls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { gCalls.push_back(tag_ + ".OnEnable"); }
    void Start() override { gCalls.push_back(tag_ + ".Start"); }
    void Update() override { gCalls.push_back(tag_ + ".Update"); }
    void LateUpdate() override { gCalls.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    Application app;
    // Needs app, so it has to stay declared below it.
    Scene* scene = app.CreateScene("test");
};

TEST_F(CoreTest, LifecycleRunsInEngineOrder) {
    Node* n = scene->CreateNode("n");
    Probe* p = n->AddComponent<Probe>();
    // On an active node both calls come from within AddComponent. Start waits for the first frame
    // and runs once, ahead of the first Update.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    app.Step();
    app.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate",
                                                "p.Update", "p.LateUpdate"}));
    gCalls.clear();
    // Destroys the component alone; its node stays and is asked for it again at the end.
    Application::Destroy(p);
    EXPECT_TRUE(gCalls.empty()) << "destruction waits for the end of the frame";
    app.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"})) << "no more updates once destroyed";
    EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
}

TEST_F(CoreTest, HidingDisablesTheSubtreeAndShowingWakesOnce) {
    Node* parent = scene->CreateNode("parent");
    Node* child = parent->AddChild("child");
    // Hidden before the component is added, so the probe cannot wake until the parent is shown.
    parent->SetActive(false);
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(gCalls.empty()) << "a component on a hidden node does not wake";
    // The child's own flag is still on. Only the parent keeps it out of the active tree, which is
    // why showing the parent is enough to wake it.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    // Waking happens once in a component's life, while enabling follows each time the node is
    // shown.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
    gCalls.clear();
    // No frame has run yet in this test, so Start is still due. Hiding the child now must hold it
    // back together with Update.
    child->SetActive(false);
    app.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnDisable"})) << "a hidden component gets no Start or Update";
}

TEST_F(CoreTest, DisabledComponentSkipsUpdatesButKeepsItsNodeActive) {
    Node* n = scene->CreateNode("n");
    Probe* p = n->AddComponent<Probe>();
    // Disabled before its first frame: Start is put off to the first frame in which the component
    // is enabled, and is not lost.
    p->SetEnabled(false);
    gCalls.clear();
    app.Step();
    EXPECT_TRUE(gCalls.empty());
    p->SetEnabled(true);
    app.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

// A component's Update taking another out of the active tree in the same frame: the other, later in
// tree order, gets no Update or LateUpdate of that frame, however it went; shown again, it gets both.
TEST_F(CoreTest, ComponentTakenOutOfTheTreeDuringTheFrameIsNotUpdated) {
    class Mover : public Component {
    public:
        std::function<void()> act;
        void Update() override {
            // Runs the action once. It is cleared only after the call has returned, because
            // clearing it from inside would destroy the function while it runs; in later frames
            // the empty action is skipped.
            if (act) act(), act = nullptr;
        }
    };
    struct Case {
        const char* how;
        // Both steps get the same two nodes. The third case brings the target back as a root, not
        // under its old parent, so the cleanup below cannot count on a parent being there.
        std::function<void(Node* target, Node* hidden)> takeOut, bringBack;
    } cases[] = {
        {"hidden", [](Node* t, Node*) { t->SetActive(false); }, [](Node* t, Node*) { t->SetActive(true); }},
        {"parent hidden", [](Node* t, Node*) { t->Parent()->SetActive(false); },
         [](Node* t, Node*) { t->Parent()->SetActive(true); }},
        {"moved under a hidden node", [](Node* t, Node* h) { t->SetParent(h); },
         [](Node* t, Node*) { t->SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        // Made before the target's parent, so it comes earlier in tree order and its Update acts
        // while the target is still waiting for its own.
        Node* first = scene->CreateNode("first");
        auto* mover = first->AddComponent<Mover>();
        Node* hidden = scene->CreateNode("hidden");
        hidden->SetActive(false);
        Node* target = scene->CreateNode("parent")->AddChild("target");
        target->AddComponent<Probe>("t");
        // Uses up the target's Start, so the lists below contain only what taking it out and
        // bringing it back cause.
        app.Step();
        gCalls.clear();
        mover->act = [&] { c.takeOut(target, hidden); };
        app.Step();
        // The one call allowed in this frame: the target had been due for an Update when the frame
        // began, and must not get it after OnDisable.
        EXPECT_EQ(gCalls, (std::vector<std::string>{"t.OnDisable"})) << c.how;
        gCalls.clear();
        c.bringBack(target, hidden);
        app.Step();
        EXPECT_EQ(gCalls, (std::vector<std::string>{"t.OnEnable", "t.Update", "t.LateUpdate"})) << c.how;
        // Picks the target's parent if it has one and the target itself if it is now a root, so
        // the next case starts without this one's probe.
        for (Node* n : {first, hidden, target->Parent() ? target->Parent() : target}) Application::Destroy(n);
        Application::Destroy(target);
        app.Step();
        // Drops the calls made by the cleanup, which belong to no case.
        gCalls.clear();
    }
}

// A component with only a LateUpdate (or only an Update) keeps getting it every frame, though the
// frame passes by the components that have neither.
TEST_F(CoreTest, OnlyTheStepsAComponentHasAreCalledAndEveryFrame) {
    // Overrides LateUpdate alone. A frame that looked only for components with an Update would
    // leave it out and its count at zero.
    class Late : public Component {
    public:
        int late = 0;
        void LateUpdate() override { ++late; }
    };
    class Early : public Component {
    public:
        int early = 0;
        void Update() override { ++early; }
    };
    Node* n = scene->CreateNode("n");
    auto* late = n->AddComponent<Late>();
    auto* early = n->AddComponent<Early>();
    n->AddComponent<Probe>("p");
    app.RunFrames(3);
    EXPECT_EQ(late->late, 3);
    EXPECT_EQ(early->early, 3);
    // The probe has every step and sits on the same node, so neither of the partial components
    // before it may cut the frame short for those after them.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "p.Update"), 3);
}

// The frame passes by subtrees where nothing wants Start, Update or LateUpdate; whatever comes into
// such a subtree later (a component added deep inside, a node moved in, one shown again) is updated
// from its next frame on, and one going away leaves the others updated.
TEST_F(CoreTest, ComponentsComingIntoAQuietSubtreeAreUpdated) {
    // Overrides nothing, so a subtree holding only this has no work in a frame.
    class Quiet : public Component {};
    Node* quiet = scene->CreateNode("quiet");
    Node* deep = quiet->AddChild("a")->AddChild("b");
    deep->AddComponent<Quiet>();
    quiet->AddComponent<Quiet>();
    Node* elsewhere = scene->CreateNode("elsewhere");
    Node* mover = elsewhere->AddChild("mover");
    mover->AddComponent<Probe>("m");
    // Frames run first so that the subtree has been passed by while it was quiet. They also use up
    // the Start of "m", which is why it is missing from the lists below.
    app.RunFrames(2);

    gCalls.clear();
    Probe* added = deep->AddComponent<Probe>("d");
    app.Step();
    // All updates come before the first late update, each in tree order: "d" goes before "m"
    // because its root was created first. Waking happens in AddComponent, ahead of the frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"d.Awake", "d.OnEnable", "d.Start", "d.Update", "m.Update",
                                                "d.LateUpdate", "m.LateUpdate"}));
    gCalls.clear();
    mover->SetParent(deep);
    // Done right after the move, so one probe enters the subtree as another leaves it. If the
    // leaving one took the subtree's mark with it, "m" would stop being updated.
    Application::Destroy(added);
    app.Step();
    app.Step();
    // Counted instead of compared as a list, because the destruction of "d" puts calls of its own
    // among them.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "m.Update"), 2) << "moved into the quiet subtree";
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "d.Update"), 0) << "no update once destroyed";
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "d.OnDestroy"), 1);
    gCalls.clear();
    quiet->SetActive(false);
    app.Step();
    quiet->SetActive(true);
    app.Step();
    // The hidden frame leaves only OnDisable. Showing the root again has to reach a probe three
    // levels below it, with no second Awake or Start.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"m.OnDisable", "m.OnEnable", "m.Update", "m.LateUpdate"}));
}

TEST_F(CoreTest, DestroyedNodeReadsAsNoneAfterTheFrameAndTakesItsSubtree) {
    Node* n = scene->CreateNode("n");
    Node* child = n->AddChild("child");
    child->AddComponent<Probe>("c");
    // These references can still be asked once the nodes are gone; the plain pointers must not be
    // used after the Step below.
    Ref<Node> ref(n), childRef(child);
    Application::Destroy(n);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_TRUE(n->IsDestroying());
    app.Step();
    EXPECT_FALSE(ref);
    // The child was never destroyed by name; it went with its parent.
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(scene->Roots().empty());
    EXPECT_EQ(gCalls.back(), "c.OnDestroy");
}

TEST_F(CoreTest, SiblingOrderAndReparenting) {
    Node* root = scene->CreateNode("root");
    Node* a = root->AddChild("a");
    Node* b = root->AddChild("b");
    Node* c = root->AddChild("c");
    // The order is now c, a, b, and after the next move c, b, a.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), c);
    EXPECT_EQ(a->SiblingIndex(), 1);
    a->SetAsLastSibling();
    EXPECT_EQ(root->Child(2), a);
    EXPECT_EQ(root->Find("b"), b);

    a->SetLocalPosition({10, 0});
    root->SetLocalScale(2);
    root->SetLocalPosition({100, 0});
    // The parent's scale applies before its position: 10 × 2 + 100 = 120.
    EXPECT_EQ(a->Position(), (Vector2{120, 0}));
    // The second argument keeps the place in the world. Here b stands at the root's origin with
    // scale 1, so the local values need not change; without a parent the same place needs x = 120.
    a->SetParent(b, true);
    EXPECT_EQ(a->Parent(), b);
    EXPECT_NEAR(a->Position().x, 120, 1e-4);
    EXPECT_NEAR(a->LossyScale().x, 2, 1e-6);
    EXPECT_EQ(root->Find("b/a"), a);
    a->SetParent(nullptr, true);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_NEAR(a->Position().x, 120, 1e-4);
}

TEST_F(CoreTest, WorldAndLocalConversionsAreInverse) {
    Node* root = scene->CreateNode("root");
    root->SetLocalPosition({3, -2});
    root->SetLocalScale({0.5f, 2});
    // The child's (1, 0) is scaled to (0.5, 0), turned to (0, 0.5) and then moved to (3, -1.5).
    // The unequal scale gives a wrong order away: turning first would end at (3, 0).
    root->SetLocalRotation(90);
    Node* child = root->AddChild("child");
    child->SetLocalPosition({1, 0});
    EXPECT_NEAR(child->Position().x, 3, 1e-5);
    EXPECT_NEAR(child->Position().y, -1.5f, 1e-5);
    // Undoes the three steps in reverse, so the world position comes back as the child's local
    // one.
    Vector2 back = root->InverseTransformPoint(child->Position());
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
}

TEST_F(CoreTest, FindObjectOfTypeSeesOnlyActiveObjects) {
    Node* hidden = scene->CreateNode("hidden");
    hidden->AddComponent<Probe>("h");
    // This probe has already woken, so what keeps it out of the search is being hidden and not a
    // missing Awake.
    hidden->SetActive(false);
    EXPECT_EQ(app.FindObjectOfType<Probe>(), nullptr);
    Node* shown = scene->CreateNode("shown");
    Probe* p = shown->AddComponent<Probe>("s");
    EXPECT_EQ(app.FindObjectOfType<Probe>(), p);
    hidden->SetActive(true);
    EXPECT_EQ(app.FindObjectsOfType<Probe>().size(), 2u);
}

TEST_F(CoreTest, PersistentObjectsSurviveASceneLoad) {
    app.RegisterScene("next", [](Scene& s) { s.CreateNode("fresh")->AddComponent<Probe>("f"); });
    Node* kept = scene->CreateNode("kept");
    kept->AddComponent<Probe>("k");
    Node* lost = scene->CreateNode("lost");
    lost->AddComponent<Probe>("l");
    Ref<Node> keptRef(kept), lostRef(lost);
    // Has to come before the load, which gives up whatever is left in the old scene.
    app.DontDestroyOnLoad(kept);
    gCalls.clear();
    Scene* next = app.LoadScene("next");
    ASSERT_NE(next, nullptr);
    // Only the new object wakes. The kept one gets no second OnEnable, and the lost one has not
    // been told yet, because the old scene is taken down in the next frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"f.Awake", "f.OnEnable"}));
    // The kept probe and the new one; the lost one still exists at this point but is no longer
    // found.
    EXPECT_EQ(app.FindObjectsOfType<Probe>().size(), 2u) << "the scene being unloaded is no longer searched";
    app.Step();
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(lostRef);
    EXPECT_EQ(app.ActiveScene(), next);
    // A name that was never registered gives null.
    EXPECT_EQ(app.LoadScene("missing"), nullptr);
}

TEST_F(CoreTest, SceneBuilderWakesObjectsOnlyOnceTheSceneIsBuilt) {
    std::vector<std::string> seenAtAwake;
    struct Finder : Component {
        std::vector<std::string>* out;
        explicit Finder(std::vector<std::string>* o) : out(o) {}
        void Awake() override {
            // Counts the finders at the moment each wakes. The first can see both only if the
            // second node was already built, so waking during the build would record "alone".
            out->push_back(Application::Current()->FindObjectsOfType<Finder>().size() == 2 ? "both" : "alone");
        }
    };
    app.RegisterScene("pair", [&](Scene& s) {
        s.CreateNode("a")->AddComponent<Finder>(&seenAtAwake);
        s.CreateNode("b")->AddComponent<Finder>(&seenAtAwake);
    });
    app.LoadScene("pair");
    EXPECT_EQ(seenAtAwake, (std::vector<std::string>{"both", "both"}));
}

TEST_F(CoreTest, PrefabCopyWakesWhenCompleteAndPoolReusesFirstHidden) {
    Prefab prefab("Cell", [](Node* parent) {
        Node* n = parent->AddChild("Cell");
        n->AddComponent<Probe>("cell");
        n->AddChild("Inner");
        return n;
    });
    Node* parent = scene->CreateNode("parent");
    std::vector<Probe*> pool;
    // Called only when the pool has no hidden member to give.
    auto make = [&] { return prefab.Instantiate<Probe>(parent); };
    Probe* first = TakeFromPool(pool, make);
    // One call each, although the builder adds the probe before the inner node: the copy wakes
    // once, as a whole.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"cell.Awake", "cell.OnEnable"}));
    EXPECT_EQ(first->GetNode()->Parent(), parent);
    EXPECT_EQ(parent->ChildCount(), 1u) << "no building holder left behind";
    EXPECT_NE(first->GetNode()->Find("Inner"), nullptr);

    Probe* second = TakeFromPool(pool, make);
    Probe* third = TakeFromPool(pool, make);
    EXPECT_NE(second, first) << "an active member is not free";
    EXPECT_EQ(pool, (std::vector<Probe*>{first, second, third}));
    // Hidden before the second, yet the second is handed out below: the choice goes by place in
    // the pool and not by how long a member has been free.
    third->GetNode()->SetActive(false);
    second->GetNode()->SetActive(false);
    EXPECT_EQ(TakeFromPool(pool, make), second) << "the first hidden member in pool order";
    second->GetNode()->SetActive(true);
    third->GetNode()->SetActive(true);
    // With every member active again the pool has to grow, and the new one goes to its end.
    Probe* fresh = TakeFromPool(pool, make);
    EXPECT_EQ(pool.size(), 4u);
    EXPECT_EQ(pool.back(), fresh);
}

}  // namespace

namespace {

struct Keeper : engine::Component {
    // Leaves the scene in the middle of being woken, so the list of roots changes while the engine
    // is working through it.
    void Awake() override { engine::Application::Current()->DontDestroyOnLoad(GetNode()); }
};

TEST_F(CoreTest, EveryRootWakesEvenWhenAnEarlierOneMovesToThePersistentScene) {
    app.RegisterScene("moving", [](Scene& s) {
        // Has to be the first root. Once it has left, "after" moves from index 1 to 0, and a walk
        // going on to index 1 over the live list would miss it.
        s.CreateNode("kept")->AddComponent<Keeper>();
        s.CreateNode("after")->AddComponent<Probe>("after");
    });
    gCalls.clear();
    app.LoadScene("moving");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"after.Awake", "after.OnEnable"}));
}

}  // namespace

// The main camera is remembered between calls; it must still follow cameras being hidden, destroyed,
// added and shown.
TEST(CameraLookupTest, MainFollowsCamerasComingAndGoing) {
    Application app;
    Scene* scene = app.CreateScene("main");
    // The miss must not be remembered as a lasting answer, or the camera added below would not be
    // found.
    EXPECT_EQ(Camera::Main(), nullptr);
    Node* a = scene->CreateNode("A");
    Camera* first = a->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first) << "found once added, after a miss";
    Node* b = scene->CreateNode("B");
    Camera* second = b->AddComponent<Camera>();
    // A second active camera does not take over; the first one keeps its place until it is hidden.
    EXPECT_EQ(Camera::Main(), first);
    a->SetActive(false);
    EXPECT_EQ(Camera::Main(), second) << "a hidden camera is not in use";
    Application::Destroy(b);
    // Destruction waits for the frame, so the second camera is gone only after this step. The
    // first is still hidden, which leaves none.
    app.Step();
    EXPECT_EQ(Camera::Main(), nullptr) << "none left active";
    // Asked twice so that the answer after a remembered miss is covered as well.
    EXPECT_EQ(Camera::Main(), nullptr);
    a->SetActive(true);
    EXPECT_EQ(Camera::Main(), first) << "shown again, found again";
}
