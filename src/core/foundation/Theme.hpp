#pragma once
// The application's colours, corner radii, animation lengths and curves. Every colour token has a dark
// and a light value; the one in force is chosen each time a colour is read, from the appearance.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Motion.hpp"

namespace quova {

enum class Appearance { light, dark };

struct HotColour {
  std::string name;
  std::string hex;
  friend bool operator==(const HotColour&, const HotColour&) = default;
};

namespace Theme {

enum class Token {
  canvas,
  surface,
  sunken,
  overlay,
  border,
  borderSubtle,
  borderStrong,
  text,
  textMuted,
  textFaint,
  accent,
  accentForeground,
  accentTint,
  bar,
  barForeground,
  barMuted,
  shade,
};

// The name of a token as it is written in code ("borderStrong").
std::string_view name(Token token);
// Every token, in the order of the enumeration.
const std::vector<Token>& allTokens();

// A token's value under the given appearance.
Colour colour(Token token, Appearance appearance);
// A token's value under the appearance in force.
Colour colour(Token token);

// The appearance in force: the "theme" setting decides ("auto" follows the system, "dark" forces dark,
// any other text light). The system's preference comes from the desktop (set by the app layer).
void setAppearance(std::string_view themeSetting);
void setSystemPrefersDark(bool dark);
bool systemPrefersDark();
std::string appearanceSetting();
Appearance appearance();
bool isDark();
// The appearance a "theme" setting gives when the system prefers `systemDark`.
Appearance resolveAppearance(std::string_view themeSetting, bool systemDark);

// Called after every change of the appearance in force (not when a setting leaves it as it was).
// Returns an id for removeAppearanceObserver.
int addAppearanceObserver(std::function<void()> observer);
void removeAppearanceObserver(int id);

inline Colour canvas() { return colour(Token::canvas); }
inline Colour surface() { return colour(Token::surface); }
inline Colour sunken() { return colour(Token::sunken); }
inline Colour overlay() { return colour(Token::overlay); }
inline Colour border() { return colour(Token::border); }
inline Colour borderSubtle() { return colour(Token::borderSubtle); }
inline Colour borderStrong() { return colour(Token::borderStrong); }
inline Colour text() { return colour(Token::text); }
inline Colour textMuted() { return colour(Token::textMuted); }
inline Colour textFaint() { return colour(Token::textFaint); }
inline Colour accent() { return colour(Token::accent); }
inline Colour accentForeground() { return colour(Token::accentForeground); }
inline Colour accentTint() { return colour(Token::accentTint); }
inline Colour bar() { return colour(Token::bar); }
inline Colour barForeground() { return colour(Token::barForeground); }
inline Colour barMuted() { return colour(Token::barMuted); }
inline Colour shade() { return colour(Token::shade); }

// The built-in hot colours, in order.
const std::vector<HotColour>& builtInHot();
// The hot colours in force: those of the installed firm standard when it gives a non-empty list,
// otherwise the built-in ones. Worked out afresh at every read.
std::vector<HotColour> hot();

// The fill of tool previews whose style gives none.
inline constexpr std::string_view highlightFill = "#FFD426";

namespace Radius {
inline constexpr double sm = 3;
inline constexpr double md = 6;
inline constexpr double lg = 10;
}  // namespace Radius

namespace Duration {
inline constexpr double fast = 0.09;
inline constexpr double base = 0.14;
inline constexpr double slow = 0.22;
}  // namespace Duration

namespace Easing {
inline constexpr CubicBezier standard{0.2, 0, 0, 1};
inline constexpr CubicBezier enter{0, 0, 0, 1};
inline constexpr CubicBezier exit{0.3, 0, 1, 1};
}  // namespace Easing

// The caption style: upper-case text at 10 points, semibold, kerned by 1.2 points, in textFaint unless
// another colour is given.
namespace Caption {
inline constexpr double size = 10;
inline constexpr int weight = 600;
inline constexpr double kerning = 1.2;
}  // namespace Caption

}  // namespace Theme
}  // namespace quova
