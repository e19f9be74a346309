/*
 * Builds a hidden full-screen layer with a dimmer and a message panel, and subscribes to the data
 * manager's loaded event, which brings the layer to the front when the list of maps turns out
 * empty.
 */
#include "scenes/NoCollectionsScreen.h"

#include "engine/ui/Anchor.h"
#include "progress/DataManager.h"
#include "scenes/Theme.h"

namespace scenes {

using engine::Node;

Node* BuildNoCollectionsScreen(Node* canvas, DataManager* data) {
    Node* root = canvas->AddChild("NoCollections");
    root->SetRectSize(canvas->RectSize());
    engine::Anchor::Stretch(root);
    Theme::MakeDimmer(root);  // takes every touch: nothing below has anything to play
    Node* panel = Theme::MakePanel(root, {860, 560});
    Theme::MakeIcon(panel, EIcon::lock, 110, Palette::textMuted)->SetLocalPosition({0, 170});
    Node* title = Theme::MakeLabel(panel, kNoCollectionsTitle, FontSizes::heading, Palette::textDark, {780, 90}, Fonts::bold);
    title->GetComponent<engine::Text>()->SetShrinkToFit(true);
    title->SetLocalPosition({0, 40});
    Node* text = Theme::MakeLabel(panel, kNoCollectionsText, FontSizes::body, Palette::textDark, {740, 200});
    text->SetLocalPosition({0, -120});
    root->SetActive(false);
    if (data) {
        engine::Ref<Node> rootRef(root);
        engine::Ref<DataManager> dataRef(data);
        // The handler may run after either object is gone, so it tests both refs before the map
        // list. With a null `data` nothing is subscribed and this code leaves the layer hidden.
        data->onLoadedEvt.Add([rootRef, dataRef] {
            if (!rootRef || !dataRef || !dataRef->mapDatas().empty()) return;
            rootRef->SetAsLastSibling();
            rootRef->SetActive(true);
        });
    }
    return root;
}

}  // namespace scenes
