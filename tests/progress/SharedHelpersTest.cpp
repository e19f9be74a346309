// The single-instance lookup, zero-padded numbers, the parent search and the two callback types.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "progress/Events.h"
#include "progress/Extension.h"
#include "progress/Singleton.h"

using namespace engine;

namespace {

// Runs the shared helpers against small scenes built for each test. The two empty classes serve as
// distinct component types: one is placed on nodes, while the other stays absent, so a lookup or
// parent search that mixed up types would return something where null is expected. Scene tests go
// from creating nodes to activating or replacing them, because the single-instance lookup depends
// on which objects are active at its first success and on whether the cached one still exists. The
// number and callback tests need no scene.
class Manager : public Singleton<Manager> {};
class Other : public Singleton<Other> {};

TEST(SingletonTest, MissingThenFoundOnceActive) {
    Application app;
    Scene* scene = app.CreateScene("main");
    EXPECT_EQ(Manager::instance(), nullptr);
    Node* n = scene->CreateNode("manager");
    n->SetActive(false);
    Manager* m = n->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance(), nullptr) << "an inactive object is not found";
    n->SetActive(true);
    EXPECT_EQ(Manager::instance(), m) << "the lookup is repeated until it succeeds";
    n->SetActive(false);
    EXPECT_EQ(Manager::instance(), m) << "once found it is kept, even when hidden";
}

TEST(SingletonTest, SceneChangeFindsTheNewScenesObject) {
    Application app;
    app.RegisterScene("main", [](Scene& s) { s.CreateNode("manager")->AddComponent<Manager>(); });
    app.LoadScene("main");
    Manager* first = Manager::instance();
    ASSERT_NE(first, nullptr);
    // A Ref turns false once its component is destroyed, which the raw pointer cannot show.
    Ref<Manager> firstRef(first);
    app.LoadScene("main");
    app.Step();  // the old scene goes at the end of the frame
    EXPECT_FALSE(firstRef);
    Manager* second = Manager::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Ref<Manager>(second));
    EXPECT_EQ(app.FindObjectOfType<Manager>(), second);
    EXPECT_EQ(Other::instance(), nullptr) << "each class has its own cache";
}

TEST(SingletonTest, DisplayNameCarriesTheClassName) {
    EXPECT_EQ(SingletonDisplayName("DataManager"), "DataManager" + std::string(24, ' ') + "\\o/");
}

TEST(ExtensionTest, ConvertToSttPadsAfterTheSignAndNeverCuts) {
    // The width counts digits and leaves the sign out, so -5 at width 3 becomes four characters,
    // "-005", while 1000 at width 3 keeps all its digits. The last row is the smallest int, whose
    // negation does not fit in an int.
    struct Case {
        int number, width;
        const char* text;
    } cases[] = {
        {7, 3, "007"}, {12, 2, "12"},   {0, 3, "000"},     {-5, 3, "-005"}, {5, 0, "5"},
        {-12, 3, "-012"}, {999, 3, "999"}, {1000, 3, "1000"}, {1234, 3, "1234"}, {-2147483647 - 1, 1, "-2147483648"},
    };
    for (auto& c : cases) EXPECT_EQ(Extension::ConvertToStt(c.number, c.width), c.text) << c.number;
}

TEST(ExtensionTest, GetTInParentPrefersTheNodeItself) {
    Application app;
    Scene* scene = app.CreateScene("s");
    Node* top = scene->CreateNode("top");
    Manager* onTop = top->AddComponent<Manager>();
    Node* mid = top->AddChild("mid");
    Manager* onMid = mid->AddComponent<Manager>();
    Node* leaf = mid->AddChild("leaf");
    EXPECT_EQ(Extension::GetTInParent<Manager>(mid), onMid);
    // Both ancestors of leaf carry a Manager, so this shows that the nearest one wins.
    EXPECT_EQ(Extension::GetTInParent<Manager>(leaf), onMid);
    EXPECT_EQ(Extension::GetTInParent<Manager>(top), onTop);
    EXPECT_EQ(Extension::GetTInParent<Other>(leaf), nullptr);
    EXPECT_EQ(Extension::GetTInParent<Manager>(nullptr), nullptr);
}

TEST(EventsTest, SubscribersRunInOrderAndCanLeave) {
    ValueChange changed;
    std::vector<std::string> calls;
    changed.Invoke(true);  // nobody listens: nothing happens
    uint64_t first = changed.Add([&](bool up) { calls.push_back(up ? "a+" : "a-"); });
    uint64_t second = 0;
    // The id is known only after Add returns, so the callback captures the variable by reference
    // and reads it when called. Leaving during the call must not make the list skip "c", the next
    // subscriber.
    second = changed.Add([&](bool up) {
        calls.push_back(up ? "b+" : "b-");
        changed.Remove(second);  // leaves from inside the call
    });
    changed.Add([&](bool) { calls.push_back("c"); });
    changed.Invoke(true);
    changed.Invoke(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a+", "b+", "c", "a-", "c"}));
    changed.Remove(first);
    EXPECT_EQ(changed.Count(), 1u);

    OnOff toggled;
    int n = 0;
    toggled.Add([&] { ++n; });
    toggled.Invoke();
    EXPECT_EQ(n, 1);
}

}  // namespace
