/*
 * Builds a sample screen from the Theme builders. BuildThemePreview creates the camera and canvas,
 * then measures half the canvas height and places the top bar, title and actions from it, while
 * the board, stars and progress bar share one node that shrinks on short canvases. The board's
 * picture is painted pixel by pixel once, and its filled hexagon cells share that texture, each
 * through its own UV window. The optional settings dialog is added last, after everything it
 * covers.
 */
#include "scenes/ThemePreview.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HexagonMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "scenes/Theme.h"

namespace scenes {

using engine::Color;
using engine::Node;
using engine::Vector2;

namespace {

// Eases from 0 at e0 to 1 at e1, flat at both ends. The edges may be given in reverse for a
// falling ramp: smooth(0.30, 0.08, ds) is 1 up to 0.08 and 0 from 0.30 on. They must differ, since
// their difference is the divisor.
float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The result is always opaque, whatever alpha the inputs have, and t is not clamped, so callers
// keep it within 0 to 1.
Color mixc(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// A board of flat-topped hexagon cells in columns (odd columns half a cell lower), each showing its
// window of `picture`; a few cells are left empty, as an unfinished puzzle looks.
void buildBoard(Node* parent, const std::shared_ptr<engine::Texture>& picture, int columns, int rows, float cellWidth) {
    // A regular flat-topped hexagon is √3/2 as high as it is wide. Neighbouring columns interlock,
    // so each starts three quarters of a width after the last: 106.5 units for a 142 cell.
    const float w = cellWidth, h = cellWidth * 0.8660254f;
    const float stepX = w * 0.75f;
    // The extra half cell makes room for the lowered odd columns. Seven columns and six rows of
    // 142 give about 781 by 799, nearly square, so the square picture is hardly stretched.
    const float boardW = stepX * (columns - 1) + w, boardH = h * rows + h * 0.5f;
    Node* board = parent->AddChild("Board");
    board->SetRectSize({boardW, boardH});
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            float x = -boardW * 0.5f + w * 0.5f + c * stepX;
            float y = boardH * 0.5f - h * 0.5f - r * h - (c % 2 ? h * 0.5f : 0);
            Node* cell = board->AddChild("Cell");
            // Slightly smaller than the grid pitch, which leaves a gap between neighbours;
            // positions and UV windows still use the full w and h.
            cell->SetRectSize({w - 6, h - 5});
            cell->SetLocalPosition({x, y});
            auto* hex = cell->AddComponent<engine::HexagonMask>();
            // A fixed pattern, not a random one, so every run looks the same. With 7 by 6 cells it
            // empties nine, such as column 0 row 0 and column 1 row 1.
            bool empty = (c * 7 + r * 3) % 5 == 0;
            if (empty) {  // an open slot: a sunken well waiting for its piece
                hex->SetColor(Palette::panelInset);
                hex->SetBorderWidth(5);
                hex->SetBorderColor(Color::Hex(0x6f62b8, 0.22f));
                continue;
            }
            hex->SetTexture(picture);
            // Shifts the cell's lower left corner from board-centred units to 0..1. Column 0
            // starts at u = 0 and column 1 at 106.5 / 781, about 0.136; the top row of six starts
            // at v = 1 - 1 / 6.5, about 0.846.
            hex->SetUvRect({(x - w * 0.5f + boardW * 0.5f) / boardW, (y - h * 0.5f + boardH * 0.5f) / boardH, w / boardW, h / boardH});
            hex->SetBorderWidth(4);
            hex->SetBorderColor(Color::Hex(0xffffff, 0.55f));
        }
}

void buildSettings(Node* canvas) {
    Theme::MakeDimmer(canvas);
    Node* dialog = Theme::MakeDialog(canvas, "Settings", {860, 820});
    dialog->SetLocalPosition({0, -40});
    const EIcon icons[] = {EIcon::sound, EIcon::music, EIcon::vibration};
    const char* labels[] = {"Sound", "Music", "Vibration"};
    for (int i = 0; i < 3; ++i) {
        engine::Toggle* t = Theme::MakeSettingRow(dialog, icons[i], labels[i], 720);
        // The builder returns the toggle, whose parent is the row, so the parent is what moves.
        // Rows land at 180, 20 and -140, and the button at -300 keeps the same step.
        t->GetNode()->Parent()->SetLocalPosition({0, 180 - i * 160.0f});
        t->SetIsOn(i != 2, false);
    }
    Node* done = Theme::MakeButton(dialog, "Done", EButtonStyle::success, {400, 128});
    done->SetLocalPosition({0, -300});
}

}  // namespace

// Paints back to front: each later layer overwrites the colour c of the same pixel, so the order
// of the tests decides what hides what.
std::shared_ptr<engine::Texture> MakePreviewPicture(int size) {
    auto t = std::make_shared<engine::Texture>(size, size);
    const Color skyTop = Color::Hex(0x3f8fe8), skyLow = Color::Hex(0xffc987), sun = Color::Hex(0xfff6cf);
    const Color far = Color::Hex(0x7a6fd0), farLit = Color::Hex(0xb3a6f0), snow = Color::Hex(0xf4f1ff);
    const Color hill = Color::Hex(0x58b85c), hillLit = Color::Hex(0x9bd866), near = Color::Hex(0x2f8a4a);
    const Color lake = Color::Hex(0x2f9ad8), lakeLit = Color::Hex(0x8fd6f7), trunk = Color::Hex(0x1f6a3a);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;  // v = 0 at the bottom
            Color c = mixc(skyLow, skyTop, smooth(0.45f, 1.0f, v));
            float ds = std::hypot(u - 0.70f, v - 0.74f);
            c = mixc(c, sun, 0.45f * smooth(0.30f, 0.08f, ds));
            if (ds < 0.075f) c = sun;
            // Three peaks with snowy tops, lit from the sun's side.
            struct Peak { float at, height; } peaks[] = {{0.18f, 0.70f}, {0.50f, 0.80f}, {0.84f, 0.66f}};
            float top = 0;
            int which = 0;
            for (int i = 0; i < 3; ++i) {
                // Each peak is a tent falling 1.1 in height per unit of u; the highest tent at
                // this u forms the skyline and decides which peak's colours apply.
                float h = peaks[i].height - std::fabs(u - peaks[i].at) * 1.1f;
                if (h > top) top = h, which = i;
            }
            if (v < top) {
                c = u > peaks[which].at ? farLit : far;
                // Snow is a wavy band 0.03 to 0.07 deep under the skyline, kept to where the
                // skyline is within 0.09 of the summit, about 0.08 of u to either side.
                if (v > top - 0.05f - 0.02f * std::sin(u * 60.0f) && top > peaks[which].height - 0.09f) c = snow;
            }
            float ridge = 0.36f + 0.06f * std::sin(u * 5.0f + 4.0f) + 0.02f * std::sin(u * 19.0f);
            if (v < ridge) c = mixc(hill, hillLit, smooth(ridge - 0.14f, ridge, v));
            // Little pine trees along the hills.
            float tu = std::fmod(u * 9.0f, 1.0f) - 0.5f, base = 0.36f + 0.06f * std::sin(std::floor(u * 9.0f) / 9.0f * 5.0f + 4.0f) - 0.03f;
            // One triangle per ninth of the width, narrowing from a half-width of 0.22 slots to
            // nothing at 0.11 above its base. The base is taken from the slot's left edge, so a
            // tree stands level on sloping ground.
            if (v > base && v < base + 0.11f && std::fabs(tu) < 0.22f * (1 - (v - base) / 0.11f)) c = trunk;
            float shore = 0.2f + 0.025f * std::sin(u * 9.0f);
            // The comparison counts as 0 or 1 and adds thin glints; the blend peaks at 0.9, within
            // mixc's range.
            if (v < shore) c = mixc(lake, lakeLit, 0.6f * smooth(0.0f, shore, v) + 0.3f * (std::sin(u * 80.0f + v * 30.0f) > 0.92f));
            // The near bank sinks below zero towards the right edge, leaving open water there.
            float bank = 0.10f + 0.12f * std::sin(u * 2.6f + 0.2f) - 0.2f * u;
            if (v < bank) c = near;
            auto b = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
            t->SetPixel(x, y, {b(c.r), b(c.g), b(c.b), 255});
        }
    t->Apply();
    return t;
}

void BuildThemePreview(engine::Scene& scene, bool withSettingsDialog) {
    Node* cameraNode = scene.CreateNode("Main Camera");
    // Height over width keeps the framed width constant on differently shaped screens: 1080 by
    // 1920 gives 9.6. The casts prevent integer division.
    cameraNode->AddComponent<engine::Camera>()->SetOrthographicSize(
        static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width()) * 5.4f);
    Node* canvas = engine::Canvas::Create(scene)->GetNode();
    const float top = canvas->RectSize().y * 0.5f;

    Theme::MakeBackground(canvas);

    // Top bar: coins and gems on the left, settings on the right, pinned to the top edge.
    Node* bar = canvas->AddChild("TopBar");
    bar->SetRectSize({1080, 150});
    bar->SetLocalPosition({0, top - 95});
    engine::Anchor::Pin(bar, {0.5f, 1});
    Theme::MakeCounter(bar, EIcon::coin, "1,250", 290)->SetLocalPosition({-330, 0});
    Theme::MakeCounter(bar, EIcon::gem, "36", 230)->SetLocalPosition({-20, 0});
    Theme::MakeIconButton(bar, EIcon::settings, EButtonStyle::light, 112)->SetLocalPosition({440, 6});

    Node* title = Theme::MakeTitle(canvas, "Mosivo");
    title->SetLocalPosition({0, top - 290});
    engine::Anchor::Pin(title, {0.5f, 1});
    // The two escapes are the UTF-8 bytes of a middle dot. The space after them matters: a hex
    // digit there would be read as part of the escape.
    Node* subtitle = Theme::MakeLabel(canvas, "Level 12  \xc2\xb7  Sunny Valley", FontSizes::body, Color::Hex(0xffffff, 0.9f),
                                      {900, 70}, Fonts::bold);
    subtitle->SetLocalPosition({0, top - 400});
    engine::Anchor::Pin(subtitle, {0.5f, 1});

    // The middle of the screen, made smaller on short screens so it stays between title and buttons.
    Node* middle = canvas->AddChild("Middle");
    middle->SetRectSize({1080, 1100});
    // 820 units are reserved for the title and buttons. A canvas 1920 high gives scale 1, 1600
    // gives about 0.71, and below 1480 it stays at 0.6.
    middle->SetLocalScale(std::clamp((canvas->RectSize().y - 820) / 1100, 0.6f, 1.0f));
    middle->SetLocalPosition({0, 20 * middle->LocalScale().x});

    // The picture board in a panel.
    Node* panel = Theme::MakePanel(middle, {960, 880});
    panel->SetLocalPosition({0, 60});
    buildBoard(panel, MakePreviewPicture(), 7, 6, 142);

    // Stars for the level, overlapping the panel's lower edge.
    Node* stars = middle->AddChild("Stars");
    stars->SetRectSize({480, 150});
    stars->SetLocalPosition({0, -390});
    for (int i = 0; i < 3; ++i) {
        Node* s = Theme::MakeIcon(stars, i < 2 ? EIcon::star : EIcon::starEmpty, i == 1 ? 150 : 120);
        s->SetLocalPosition({(i - 1) * 150.0f, i == 1 ? 18.0f : 0});
    }

    // Actions: the main button and a row of round ones, pinned to the bottom.
    Node* actions = canvas->AddChild("Actions");
    actions->SetRectSize({1080, 420});
    // Centred 250 above the bottom edge with a height of 420, which leaves 40 units below the
    // group.
    actions->SetLocalPosition({0, -top + 250});
    engine::Anchor::Pin(actions, {0.5f, 0});
    Theme::MakeButton(actions, "Play", EButtonStyle::success, {520, 140})->SetLocalPosition({0, 80});
    const EIcon round[] = {EIcon::home, EIcon::replay, EIcon::hint, EIcon::back};
    // Paired with the icons by index, so both arrays and the loop's count must change together.
    const EButtonStyle styles[] = {EButtonStyle::secondary, EButtonStyle::primary, EButtonStyle::gold, EButtonStyle::danger};
    for (int i = 0; i < 4; ++i)
        Theme::MakeIconButton(actions, round[i], styles[i], 120)->SetLocalPosition({(i - 1.5f) * 170, -110});
    // A child of the middle node, so it scales and moves with the board.
    Node* progress = Theme::MakeProgressBar(middle, {700, 44});
    progress->SetLocalPosition({0, -520});
    Theme::SetProgress(progress, 0.62f);

    if (withSettingsDialog) buildSettings(canvas);
}

}  // namespace scenes
