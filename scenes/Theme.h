// The game's look in one place: the palette, corner radii, font sizes, the sprites drawn at start-up,
// and the builders the screens use to make panels, buttons, icons, labels and switches that all match.
// Sizes are canvas units (the canvas is 1080 wide); the sprites are made on first use.
#pragma once

#ifndef __EMSCRIPTEN__
#include <future>

#include "engine/resources/LoadQueue.h"
#endif
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/math/Color.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {
class Toggle;
}

namespace scenes {

using engine::Color;

struct Palette {
    static constexpr Color backgroundTop = Color::Hex(0x5c8df2);
    static constexpr Color backgroundBottom = Color::Hex(0xa27cf0);
    static constexpr Color bars = Color::Hex(0x1d1638);         // around the viewport on odd windows
    static constexpr Color panel = Color::Hex(0xfffcf7);
    static constexpr Color panelInset = Color::Hex(0xf0eefb);   // rows and wells inside a panel
    static constexpr Color primary = Color::Hex(0xff9838);      // the main call to action
    static constexpr Color secondary = Color::Hex(0x4f9cff);
    static constexpr Color success = Color::Hex(0x4fcb6f);
    static constexpr Color danger = Color::Hex(0xff5d6a);
    static constexpr Color gold = Color::Hex(0xffc23a);         // stars and coins
    static constexpr Color gem = Color::Hex(0x35bff2);
    static constexpr Color textDark = Color::Hex(0x3d3463);
    static constexpr Color textMuted = Color::Hex(0x8d87ab);
    static constexpr Color textLight = Color::Hex(0xffffff);
    static constexpr Color shadow = Color::Hex(0x251a57, 0.30f);
    static constexpr Color textShadow = Color::Hex(0x1f1548, 0.28f);
    static constexpr Color trackOff = Color::Hex(0xd9d7ea);
    static constexpr Color waiting = Color::Hex(0x7b74a6);      // a play not open yet: white text reads on it
    static constexpr Color chip = Color::Hex(0x2a1f63, 0.28f);  // counters on the background
    static constexpr Color dimmer = Color::Hex(0x140d30, 0.55f); // behind pop-ups
    static constexpr Color decoration = Color::Hex(0xffffff, 0.10f);
};

struct FontSizes {
    static constexpr float title = 120;
    static constexpr float heading = 68;
    static constexpr float body = 46;
    static constexpr float small = 36;
    static constexpr float button = 54;
    static constexpr float icon = 60;
};

struct Radii {
    static constexpr int panel = 56;
    static constexpr int small = 28;
    static constexpr int button = 60;  // pills: half the standard button height
    static constexpr int shadowBlur = 36;
};

struct Fonts {
    static constexpr const char* regular = "regular";
    static constexpr const char* bold = "bold";
    static constexpr const char* icons = "icons";
};

// Standard sizes of controls.
struct Metrics {
    static constexpr engine::Vector2 button{460, 132};
    static constexpr engine::Vector2 smallButton{300, 110};
    static constexpr float iconButton = 132;
    static constexpr engine::Vector2 toggle{150, 84};
    static constexpr engine::Vector2 shadowOffset{0, -14};
    static constexpr float buttonLip = 12;
    static constexpr int rewardGem = 220;  // pixels: the gem the daily reward panel shows at its own size
};

enum class EIcon { star, starEmpty, coin, gem, lock, hint, hand, settings, sound, soundOff, music, vibration, home, replay, back, close, check, play, plus, eye, grid, language };
enum class EButtonStyle { primary, secondary, success, danger, gold, light };

// One sprite of the look, made in the background from the moment the set is asked for; the first
// use waits for it, so a screen built early waits only for the sprites it shows. Main thread. The
// browser build has no threads: there each sprite is made when the set is.
class ThemeSprite {
public:
#ifdef __EMSCRIPTEN__
    using Made = std::shared_ptr<engine::Sprite>;
#else
    using Made = std::shared_future<std::shared_ptr<engine::Sprite>>;
#endif
    ThemeSprite() = default;
    explicit ThemeSprite(Made made) : made_(std::move(made)) {}
    const std::shared_ptr<engine::Sprite>& get() const {
#ifdef __EMSCRIPTEN__
        return made_;
#else
        static const std::shared_ptr<engine::Sprite> none;
        if (!made_.valid()) return none;
        engine::LoadQueue::Await(made_);
        return made_.get();
#endif
    }
    operator const std::shared_ptr<engine::Sprite>&() const { return get(); }
    engine::Sprite* operator->() const { return get().get(); }

private:
    Made made_;
};

// The sprites of the look, made once.
struct ThemeSprites {
    ThemeSprite panel, panelShadow, small, smallShadow, pill, pillShadow, pillGloss, track, disc, discShadow, glow,
        hexagon, hexagonLine, hexagonRing, star, starShape, coin, gem;
};

class Theme {
public:
    static const ThemeSprites& Sprites();
    // A new set of the sprites (Sprites() keeps the first one made).
    static ThemeSprites MakeSprites();
    static Color ButtonColor(EButtonStyle style);
    static Color ButtonTextColor(EButtonStyle style);
    // The icon font's character for an icon drawn as a glyph ("" for the drawn star, coin and gem).
    static std::string Glyph(EIcon icon);

    // Every builder adds a child named after what it makes to `parent` (which must not be null),
    // centred at the parent's origin; move it with SetLocalPosition or an Anchor.

    // The gradient, soft light and faint hexagons behind everything, stretched over the parent (a
    // canvas); remade when the canvas changes shape.
    static engine::Node* MakeBackground(engine::Node* parent);
    // A translucent full-size layer that dims what is below and takes the pointer (behind pop-ups).
    static engine::Node* MakeDimmer(engine::Node* parent);
    // A rounded panel with a soft drop shadow; put content in it as children.
    static engine::Node* MakePanel(engine::Node* parent, engine::Vector2 size, Color color = Palette::panel);
    // A panel with a title ribbon across its top edge and a round close button (child "Close", with
    // an engine::Button) at its upper right.
    static engine::Node* MakeDialog(engine::Node* parent, const std::string& title, engine::Vector2 size);
    // A pill button with a label: an engine::Button on the node, its face Image the target graphic.
    static engine::Node* MakeButton(engine::Node* parent, const std::string& label, EButtonStyle style,
                                    engine::Vector2 size = Metrics::button);
    // A round button showing an icon.
    static engine::Node* MakeIconButton(engine::Node* parent, EIcon icon, EButtonStyle style, float size = Metrics::iconButton);
    // An icon `size` units square: a glyph of the icon font, or the drawn star, coin or gem. The
    // colour tints glyphs; the drawn ones are shown in their own colours unless given another.
    static engine::Node* MakeIcon(engine::Node* parent, EIcon icon, float size, Color color = Palette::textLight);
    // A label (Text) of `fontSize` in `color`; rectSize {0, 0} takes the parent's width (or 1000)
    // and 1.4 lines of height.
    static engine::Node* MakeLabel(engine::Node* parent, const std::string& text, float fontSize, Color color,
                                   engine::Vector2 rectSize = {}, const char* font = Fonts::regular,
                                   engine::TextAlign align = engine::TextAlign::middleCenter);
    // A bold white title with a soft shadow under it.
    static engine::Node* MakeTitle(engine::Node* parent, const std::string& text, float fontSize = FontSizes::title);
    // An on/off switch: a pill track with a sliding knob, wired as an engine::Toggle.
    static engine::Toggle* MakeSwitch(engine::Node* parent, engine::Vector2 size = Metrics::toggle);
    // A settings row inside a panel: icon, label and a switch at the right. Returns the switch.
    // The widest "On" / "Off" beside a setting's switch (right-aligned, 20 units left of it).
    static constexpr float kSettingStateWidth = 130;
    static engine::Toggle* MakeSettingRow(engine::Node* parent, EIcon icon, const std::string& label, float width);
    // A counter pill for the top bar: an icon at its left end and a value (child "Value", a Text).
    static engine::Node* MakeCounter(engine::Node* parent, EIcon icon, const std::string& value, float width = 300);
    // A rounded progress bar; SetProgress sizes its fill (0..1).
    static engine::Node* MakeProgressBar(engine::Node* parent, engine::Vector2 size, Color fill = Palette::success);
    static void SetProgress(engine::Node* bar, float fraction);
    // A soft shadow under a label's glyphs.
    static void AddTextShadow(engine::Node* label, float distance = 5);
};

}  // namespace scenes
