// The controls driven through the EventSystem: buttons, toggles, sliders, text fields and the
// scroll list with its clamping and glide.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/tween/NodeTweens.h"

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/UiFixture.h"

using namespace engine;

namespace {

using ControlsTest = UiFixture;

// Follows one button through a full click, a press let go outside, and a spell of taking no input.
// The pointer calls act at once, while the squeeze needs frames to run, which is why only some of
// the checks have a RunFor before them.
TEST_F(ControlsTest, ButtonClicksInOrderSqueezesWhileHeldAndIgnoresClicksWhenNotInteractable) {
    Node* node = Box(canvas, "play", {0, 0}, {300, 120});
    auto* image = node->GetComponent<Image>();
    image->SetColor(Color::Hex(0x40a0ff));
    auto* button = node->AddComponent<Button>();
    button->SetTargetGraphic(image);
    std::vector<int> order;
    button->onClick.Add([&] { order.push_back(1); });
    button->onClick.Add([&] { order.push_back(2); });

    events->InjectPointerDown(0, Px(0, 0));
    // Long enough for the squeeze to reach its full 0.95 while the finger is still down.
    app.RunFor(0.2);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_NEAR(node->LocalScale().x, 0.95f, 1e-4);
    EXPECT_LT(image->GetColor().r, Color::Hex(0x40a0ff).r) << "darker while held";
    EXPECT_TRUE(order.empty()) << "the click waits for the release";
    events->InjectPointerUp(0, Px(0, 0));
    // No frame has run since the release, so both handlers were called inside InjectPointerUp, in
    // the order they were added.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    app.RunFor(0.3);
    EXPECT_NEAR(node->LocalScale().x, 1.0f, 1e-4);
    EXPECT_EQ(image->GetColor(), Color::Hex(0x40a0ff));

    events->InjectPointerDown(0, Px(0, 0));
    // The button reaches 60 units up from its centre, so a finger at 300 is well outside. The
    // press ends there and the count of calls stays at two.
    events->InjectPointerMove(0, Px(0, 300));
    events->InjectPointerUp(0, Px(0, 300));  // let go beside the button: no click
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(order.size(), 2u);

    image->SetColor(Color::Hex(0xff8040));  // a new look from elsewhere becomes the normal colour
    button->SetInteractable(false);
    // The dimming shows in the opacity as soon as the flag is set, without waiting for a frame.
    EXPECT_LT(image->GetColor().a, 1.0f);
    events->InjectTap(0, Px(0, 0));
    // A press made from code is held to the same rule as a tap: neither adds to the two calls
    // already counted.
    button->Press();
    app.RunFor(0.3);
    EXPECT_EQ(order.size(), 2u);
    // Compared exactly, since a squeeze that had begun and come back might be off by a little.
    EXPECT_EQ(node->LocalScale().x, 1.0f) << "no squeeze when not interactable";
    button->SetInteractable(true);
    // The colour set while the button was idle comes back. The blue it started with, or the dimmed
    // shade, would mean that the wrong colour had been kept as the normal one.
    EXPECT_EQ(image->GetColor(), Color::Hex(0xff8040));
}

// Two writers share the image's colour: the fade raises its opacity while the button dims it. If
// the button took its own dimmed result for a new normal colour, it would dim that again in the
// next frame, and red would sink below the value noted after the first step.
TEST_F(ControlsTest, FadingADimmedButtonDoesNotDarkenItFrameAfterFrame) {
    Node* node = Box(canvas, "back", {0, 0}, {120, 120});
    auto* image = node->GetComponent<Image>();
    image->SetColor(Color::Hex(0xffffff, 0));
    auto* button = node->AddComponent<Button>();
    button->SetTargetGraphic(image);
    auto* group = node->AddComponent<engine::CanvasGroup>();
    // The group stops the input while the button's own flag stays on, so the dimming has to come
    // from the state of the node's group.
    group->SetInteractable(false);  // the screen's controls while it opens
    app.Step();
    Color dimmed = image->GetColor();
    engine::tweens::Fade(image, 1, 1.0f);
    // Runs past the end of the one-second fade, so the values below are settled ones.
    app.RunFor(1.2);
    EXPECT_FLOAT_EQ(image->GetColor().r, dimmed.r) << "the fade moved only the opacity";
    EXPECT_GT(image->GetColor().a, 0.3f) << "faded in, still dimmed";
    group->SetInteractable(true);
    // The button is checked after a frame here, because the change was made on the group and not
    // on the button itself.
    app.Step();
    EXPECT_EQ(image->GetColor(), Color::Hex(0xffffff)) << "back to its own colour once it takes input";
}

TEST_F(ControlsTest, ToggleNotifiesOncePerChangeAndSlidesItsKnob) {
    Node* pill = Box(canvas, "music", {0, 0}, {160, 80});
    Node* knob = Box(pill, "knob", {-40, 0}, {70, 70});
    auto* toggle = pill->AddComponent<Toggle>();
    toggle->SetTargetGraphic(pill->GetComponent<Image>());
    // The knob rests at -40 when off and at 40 when on; a slide between them covers 80 units.
    toggle->SetKnob(knob, -40, 40);
    toggle->SetTrackColors(Color::Hex(0x999999), Color::Hex(0x44cc66));
    std::vector<bool> heard;
    toggle->onValueChanged.Add([&](bool on) { heard.push_back(on); });

    // Neither call may be heard: the first changes nothing, and the second asks for no notice with
    // its second argument.
    toggle->SetIsOn(false);  // already off
    toggle->SetIsOn(true, false);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(knob->LocalPosition().x, 40) << "before its first frame the knob jumps";
    // From this first frame on, a change makes the knob slide instead of jump.
    app.Step();

    events->InjectTap(0, Px(0, 0));
    EXPECT_FALSE(toggle->IsOn()) << "the state changes at once";
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    // One frame is too short for the whole way, so the knob must be strictly between its two ends,
    // although the state has been off since the tap.
    app.Step();
    EXPECT_LT(knob->LocalPosition().x, 40) << "the knob is on its way";
    EXPECT_GT(knob->LocalPosition().x, -40);
    app.RunFor(0.3);
    // Exact, so the slide has to finish on its target and not merely come close to it.
    EXPECT_EQ(knob->LocalPosition().x, -40);
    EXPECT_EQ(pill->GetComponent<Image>()->GetColor(), Color::Hex(0x999999));

    toggle->SetIsOn(true);
    // Repeats the state just set, so the list grows by one entry for the two calls.
    toggle->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    toggle->SetInteractable(false);
    events->InjectTap(0, Px(0, 0));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ControlsTest, SliderJumpsToAPressOnTheTrackAndFollowsTheDragInWholeNumbers) {
    Node* slider = Box(canvas, "slider", {0, 0}, {600, 60});
    // The handle travels along this area and not along the slider's full 600: 500 units centred on
    // zero run from -250 to 250, 50 for each whole step.
    Node* area = slider->AddChild("area");
    area->SetRectSize({500, 60});
    Node* handle = Box(area, "handle", {0, 0}, {40, 60});
    auto* s = slider->AddComponent<Slider>();
    s->SetHandle(handle);
    s->SetRange(0, 10);
    s->SetWholeNumbers(true);
    std::vector<float> heard;
    s->onValueChanged.Add([&](float v) { heard.push_back(v); });
    // Value 0 puts the handle at the left end before any frame has run.
    EXPECT_EQ(handle->LocalPosition().x, -250);

    events->InjectPointerDown(0, Px(110, 0));  // 360 of the 500 from the left: 7.2 → 7
    EXPECT_EQ(s->Value(), 7);
    // The handle sits at the rounded value and not under the finger: 7 of 10 steps along 500
    // units, less 250, is 100, though the press was at 110.
    EXPECT_EQ(handle->LocalPosition().x, 100);
    events->InjectPointerMove(0, Px(112, 0));  // still 7: nobody is told
    // 400 lies 150 units beyond the area, and the value stops at 10. The release at the same place
    // adds nothing, so the drag is heard twice in all.
    events->InjectPointerMove(0, Px(400, 0));  // past the right end
    events->InjectPointerUp(0, Px(400, 0));
    EXPECT_EQ(heard, (std::vector<float>{7, 10}));
    // Values set from code are held to the range as well.
    s->SetValue(-3);
    EXPECT_EQ(s->Value(), 0);
}

TEST_F(ControlsTest, IntegerFieldTakesDigitsAndOneLeadingMinusAndEndsTheEditOnce) {
    Node* node = Box(canvas, "columns", {0, 0}, {300, 80});
    Node* labelNode = node->AddChild("text");
    auto* label = labelNode->AddComponent<Text>();
    auto* placeholder = node->AddChild("placeholder")->AddComponent<Text>();
    auto* field = node->AddComponent<InputField>();
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    field->SetContentType(InputField::ContentType::integer);
    std::vector<std::string> ended;
    field->onEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
    EXPECT_TRUE(placeholder->Enabled());

    // Text with no focused field is dropped and not kept for later: the field is still empty when
    // the tap gives it the focus.
    events->InjectText("5");
    EXPECT_EQ(field->GetText(), "") << "no typing before the field has the focus";
    events->InjectTap(0, Px(0, 0));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_FALSE(placeholder->Enabled());
    // The text grows as "-", then "-12" with the letter dropped. The second minus is refused
    // because it would not lead, the x is refused, and the 3 makes "-123".
    for (const char* typed : {"-", "1a2", "-", "x", "3"}) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, typed, sizeof e.text.text);
        // Goes through the SDL event path instead of InjectText, so the way real key input takes
        // is covered too.
        events->HandleSdlEvent(e, WindowViewport{1080, 1920, 0, 0, 1080, 1920});
    }
    EXPECT_EQ(field->GetText(), "-123");
    events->InjectEditKey(EditKey::backspace);
    EXPECT_EQ(field->IntValue(), -12);
    events->InjectEditKey(EditKey::submit);
    // Leaving a field can end an edit, but the submit has already done so; a second report would
    // show as another entry in the list.
    events->InjectTap(0, Px(0, 500));  // a tap elsewhere after the edit ended changes nothing
    EXPECT_EQ(ended, (std::vector<std::string>{"-12"}));
    EXPECT_EQ(label->GetText(), "-12");

    int backs = 0;
    EventSystem::backPressed.Add([&] { ++backs; });
    events->InjectTap(0, Px(0, 0));
    events->InjectText("99");
    // The text goes back to what it was when this edit began, "-12", and the back handlers are not
    // called for it.
    events->InjectBack();  // Escape while typing puts the old text back instead of going back
    EXPECT_EQ(field->GetText(), "-12");
    EXPECT_EQ(backs, 0);
    // Text set from code passes the same filter as typed text: the x is dropped and the digits
    // close up.
    field->SetText("4x5");
    EXPECT_EQ(field->GetText(), "45");
}

// A list of 20 rows of 100 in a window 800 tall: its content travels 1200 units.
class ScrollTest : public UiFixture {
protected:
    void SetUp() override {
        // The base class has to go first, because the canvas the list is built on comes from it.
        UiFixture::SetUp();
        Node* viewport = Box(canvas, "list", {0, 0}, {600, 800});
        viewport->GetComponent<Image>()->SetColor(Color{}.WithAlpha(0));
        content = viewport->AddChild("content");
        // With the pivot on the top edge, the content's y is the height of its top: 400 is half
        // the window's 800, so the list starts at its top. Moving up by 2000 - 800 = 1200 shows
        // the end, at 1600.
        content->SetPivot({0.5f, 1});
        content->SetRectSize({600, 2000});
        content->SetLocalPosition({0, 400});
        for (int i = 0; i < 20; ++i) {
            // Rows are placed from the content's top edge. Row 1 is centred 150 below it, which is
            // 250 on the canvas while the list is at its top.
            Node* row = Box(content, "row" + std::to_string(i), {0, -50.0f - 100 * i}, {560, 90});
            row->AddComponent<Button>()->onClick.Add([this, i] { clicked.push_back(i); });
        }
        list = viewport->AddComponent<ScrollRect>();
        list->SetContent(content);
        app.Step();
    }
    // Drags from `from` by `by` canvas units in `steps` moves, one frame each.
    void Drag(Vector2 from, Vector2 by, int steps, bool release = true) {
        // A frame runs after each move, so the list sees a steady speed; the release follows with
        // no idle frame between. Without the release the finger stays down, and the caller has to
        // lift it.
        events->InjectPointerDown(0, Px(from));
        for (int i = 1; i <= steps; ++i) {
            events->InjectPointerMove(0, Px(from + by * (static_cast<float>(i) / steps)));
            app.Step();
        }
        if (release) events->InjectPointerUp(0, Px(from + by));
    }
    float Y() const { return content->LocalPosition().y; }

    Node* content = nullptr;
    ScrollRect* list = nullptr;
    std::vector<int> clicked;
    static constexpr float kTop = 400, kBottom = 1600;
};

TEST_F(ScrollTest, TapsClickRowsAndDragsThatStartOnARowScrollTheList) {
    events->InjectTap(0, Px(0, 250));  // row 1
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    // Held at the end, so who owns the drag can be checked before the release. The press began on
    // row 1, and the release must not count as a second click on it.
    Drag({0, 250}, {0, 300}, 6, false);
    EXPECT_EQ(events->DraggedNode(), list->GetNode());
    EXPECT_FALSE(content->Find("row1")->GetComponent<Button>()->IsPressed()) << "the drag let the row go";
    events->InjectPointerUp(0, Px(0, 550));
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    // The drag began at the first move, 50 units in; the content follows from there.
    EXPECT_NEAR(Y(), kTop + 250, 1e-3);
}

TEST_F(ScrollTest, ContentNeverRestsPastItsEnds) {
    struct Case {
        ScrollRect::MovementType type;
        float pull;  // upward drag in units; past the bottom when positive, past the top when negative
        float end;
    } cases[] = {{ScrollRect::MovementType::clamped, -300, kTop},
                 {ScrollRect::MovementType::clamped, 2000, kBottom},
                 {ScrollRect::MovementType::elastic, -300, kTop},
                 {ScrollRect::MovementType::elastic, 2000, kBottom}};
    for (const Case& c : cases) {
        // Each case starts from the top again, wherever the last one came to rest.
        list->SetVerticalNormalizedPosition(1);
        list->SetMovementType(c.type);
        // 2000 units are more than the 1200 the content can travel, and -300 pulls away from the
        // top at once, so both kinds of movement are driven beyond an end. The finger stays down,
        // to tell what is allowed while held from what is left after the release.
        Drag({0, 0}, {0, c.pull}, 10, false);
        float held = Y();
        if (c.type == ScrollRect::MovementType::clamped) {
            EXPECT_EQ(held, c.end);
        } else {
            EXPECT_GT(std::fabs(held - c.end), 10) << "pulled past the end while held";
            EXPECT_LT(std::fabs(held - c.end), std::fabs(c.pull)) << "but less than the finger moved";
        }
        events->InjectPointerUp(0, Px(0, c.pull));
        app.RunFor(2);
        EXPECT_NEAR(Y(), c.end, 0.05f) << "pull " << c.pull;
        // Zero and not just small: the list has settled and is not still creeping towards the end.
        EXPECT_EQ(list->Velocity(), 0);
    }
}

TEST_F(ScrollTest, AFlingGlidesOnSlowsDownAndStopsWithinBounds) {
    Drag({0, -300}, {0, 240}, 4);  // 60 units a frame: 3600 a second
    float released = Y();
    EXPECT_GT(list->Velocity(), 1000);
    app.Step();
    // Measured from where the finger let go, so what the drag itself moved does not count as
    // glide.
    float glide1 = Y() - released;
    app.Step();
    float glide2 = Y() - released - glide1;
    EXPECT_GT(glide1, 0) << "keeps moving after the release";
    EXPECT_LT(glide2, glide1) << "and slows down";
    app.RunFor(5);
    float rest = Y();
    // More than 200 units beyond the release, so the glide is a real one and not the last step of
    // the drag.
    EXPECT_GT(rest, released + 200);
    EXPECT_LE(rest, kBottom + 0.05f);
    app.RunFor(1);
    // An exact match shows that the glide has ended; a speed that only faded would still move the
    // content a little.
    EXPECT_EQ(Y(), rest) << "at rest";

    list->SetVerticalNormalizedPosition(1);
    Drag({0, -300}, {0, 240}, 4);
    app.Step();
    events->InjectPointerDown(0, Px(0, 0));  // a finger on the gliding list catches it
    // Read after the press and before more frames run, so any glide left over would show as a
    // difference.
    float caught = Y();
    app.RunFor(0.5);
    EXPECT_EQ(Y(), caught);
    events->InjectPointerUp(0, Px(0, 0));
}

TEST_F(ScrollTest, NormalizedPositionReadsOneAtTheTopAndZeroAtTheBottom) {
    EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1);
    list->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Y(), kBottom);
    list->SetVerticalNormalizedPosition(0.25f);
    // A quarter of the 1200 units up from the bottom: 1600 - 300 = 1300.
    EXPECT_FLOAT_EQ(Y(), 1300);
    EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 0.25f);
    // Content shorter than its window leaves no distance to divide by, and the position then reads
    // 1, the same as at the top.
    content->SetRectSize({600, 500});  // shorter than the window: it sits at the top
    app.RunFor(1);
    EXPECT_NEAR(Y(), kTop, 0.05f);
    EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1);
}

}  // namespace
