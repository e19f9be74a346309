// With no collection at all the home screen would stay empty with nothing to press: a screen says
// so over it. With any collection it never shows.
#include "tests/progress/MainSceneFixture.h"

#include <algorithm>

#include "engine/ui/Text.h"
#include "progress/DataManager.h"
#include "scenes/NoCollectionsScreen.h"
#include "tests/engine/LogCapture.h"

namespace {

using NoCollectionsScreenTest = MainSceneFixture;

// Walks the tree depth first, a node before its children, and appends to the caller's list. Hidden
// nodes are included, so the caller checks visibility separately.
void textsUnder(const engine::Node* node, std::vector<std::string>& texts) {
    if (auto* text = node->GetComponent<engine::Text>()) texts.push_back(text->GetText());
    for (const auto& child : node->Children()) textsUnder(child.get(), texts);
}

// Returns the first match below any root, or null. A hidden notice must be found too, since the
// round with one collection expects it to exist but be inactive.
engine::Node* noticeIn(engine::Scene& scene) {
    for (const auto& root : scene.Roots())
        if (engine::Node* notice = root->Find("NoCollections")) return notice;
    return nullptr;
}

TEST_F(NoCollectionsScreenTest, NoCollectionsAtAllIsSaidOnScreen) {
    // Three ways to have no collection, and one good collection as the counterexample.
    enum class EContent { missing, aFile, everyHeaderDamaged, oneCollection };
    for (EContent kind : {EContent::missing, EContent::aFile, EContent::everyHeaderDamaged, EContent::oneCollection}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The rounds share one root, so leftovers go first; remove_all accepts a path that is
        // missing or is a plain file.
        std::filesystem::remove_all(root / "Maps");
        std::filesystem::remove_all(root / "elsewhere");
        switch (kind) {
            case EContent::missing: engine::Resources::SetRoot(root / "elsewhere"); break;
            case EContent::aFile:
                write("elsewhere", "not a folder");
                engine::Resources::SetRoot(root / "elsewhere");
                break;
            case EContent::everyHeaderDamaged:
                addMap(0, "Start", 0, 2);
                // The header breaks off in the middle of the JSON, so the folder exists but its
                // collection cannot be read.
                write(mapFolder(0) + "/Map Content.txt", "{\"category\":");
                break;
            case EContent::oneCollection: addMap(0, "Start", 0, 2); break;
        }
        LogCapture log;
        // Each round has an application of its own, so the scene is built from the content just
        // prepared.
        engine::Application run;
        run.RegisterScene("main", scenes::BuildMainScene);
        run.LoadScene("main");
        run.RunFor(6);
        engine::Node* notice = noticeIn(*run.ActiveScene());
        ASSERT_NE(notice, nullptr);
        const bool none = kind != EContent::oneCollection;
        EXPECT_EQ(notice->ActiveInHierarchy(), none);
        if (none) {
            std::vector<std::string> texts;
            textsUnder(notice, texts);
            EXPECT_NE(std::find(texts.begin(), texts.end(), scenes::kNoCollectionsTitle), texts.end());
            EXPECT_NE(std::find(texts.begin(), texts.end(), scenes::kNoCollectionsText), texts.end());
        }
        // Later rounds write their collection below the usual root and need it back.
        engine::Resources::SetRoot(root);
    }
}

}  // namespace
