/*
 * Holds the colour table and the light or dark appearance of the whole process. The theme setting
 * and the system's preference are kept apart; changing either runs recompute, which resolves the
 * two into one flag and calls the observers when that flag flips. Colour lookups without an
 * explicit appearance read the flag at the time of the call, so observers have to ask again for
 * colours they have kept.
 */
#include "core/foundation/Theme.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "core/standards/Standards.hpp"

namespace quova::Theme {

namespace {

struct TokenValues {
  Token token;
  std::string_view name;
  std::string_view dark;
  std::string_view light;
};

// `shade` has no hex values: it is black at an alpha that depends on the appearance.
constexpr TokenValues kTokens[] = {
    {Token::canvas, "canvas", "#0E1013", "#FAFAFB"},
    {Token::surface, "surface", "#16181D", "#FFFFFF"},
    {Token::sunken, "sunken", "#0A0B0E", "#F1F2F4"},
    {Token::overlay, "overlay", "#1D2027", "#FFFFFF"},
    {Token::border, "border", "#262A32", "#E3E5EA"},
    {Token::borderSubtle, "borderSubtle", "#1E2127", "#EDEEF1"},
    {Token::borderStrong, "borderStrong", "#3B414C", "#C6CAD3"},
    {Token::text, "text", "#E9EBEF", "#16181D"},
    {Token::textMuted, "textMuted", "#9BA2AF", "#5A616E"},
    {Token::textFaint, "textFaint", "#717885", "#838A97"},
    {Token::accent, "accent", "#7BA7F0", "#2563C9"},
    {Token::accentForeground, "accentForeground", "#0E1013", "#FFFFFF"},
    {Token::accentTint, "accentTint", "#1B2A44", "#E6EEFA"},
    {Token::bar, "bar", "#1E3F7A", "#2563C9"},
    {Token::barForeground, "barForeground", "#FFFFFF", "#FFFFFF"},
    {Token::barMuted, "barMuted", "#A9BEDF", "#C9DAF5"},
    {Token::shade, "shade", "", ""},
};

// Indexes by the enumerator's number, so the rows of kTokens must stand in the order of Token's
// enumerators; a misplaced row would give a token another one's name and colours.
const TokenValues& values(Token token) { return kTokens[static_cast<int>(token)]; }

// A dynamic colour: the dark hex under the dark appearance, else the light one. Text that does not read
// as a colour gives the label colour of that appearance.
Colour dyn(std::string_view dark, std::string_view light, Appearance appearance) {
  bool isDark = appearance == Appearance::dark;
  if (auto c = Colour::fromHex(isDark ? dark : light)) return *c;
  return isDark ? Colour{1, 1, 1, 0.85} : Colour{0, 0, 0, 0.85};
}

// The mutex guards every field except `dark`, which is atomic so that colour lookups can read it
// without locking. The starting values agree with each other: "auto" with a light system resolves
// to not dark.
struct State {
  std::mutex mutex;
  std::string setting = "auto";
  bool systemDark = false;
  std::atomic<bool> dark{false};
  std::map<int, std::function<void()>> observers;
  int nextObserver = 1;
};

// Kept for the whole process, never destroyed: windows held until exit remove their observers while
// the process's statics are being torn down.
State& state() {
  static State& s = *new State;
  return s;
}

void recompute() {
  State& s = state();
  // Observers are copied under the lock and called after it is released, since one that adds or
  // removes an observer or changes the theme takes the same non-recursive mutex. An observer
  // removed during the round is therefore still called in it.
  std::vector<std::function<void()>> toCall;
  {
    std::lock_guard lock(s.mutex);
    bool dark = resolveAppearance(s.setting, s.systemDark) == Appearance::dark;
    // Going from "auto" to "dark" on a dark system changes the setting but not the result, so
    // nobody is called.
    if (dark == s.dark.load()) return;
    s.dark = dark;
    for (auto& [id, fn] : s.observers) toCall.push_back(fn);
  }
  for (auto& fn : toCall) fn();
}

}  // namespace

std::string_view name(Token token) { return values(token).name; }

const std::vector<Token>& allTokens() {
  // Built once, at first use, in the order of the table.
  static const std::vector<Token> all = [] {
    std::vector<Token> v;
    for (const auto& t : kTokens) v.push_back(t.token);
    return v;
  }();
  return all;
}

Colour colour(Token token, Appearance appearance) {
  // Answered before the table is read: the row's empty texts are no colours, and dyn would return
  // its fallback at alpha 0.85.
  if (token == Token::shade) return Colour{0, 0, 0, appearance == Appearance::dark ? 0.32 : 0.08};
  const auto& v = values(token);
  return dyn(v.dark, v.light, appearance);
}

Colour colour(Token token) { return colour(token, appearance()); }

Appearance resolveAppearance(std::string_view themeSetting, bool systemDark) {
  if (themeSetting == "dark") return Appearance::dark;
  if (themeSetting == "auto") return systemDark ? Appearance::dark : Appearance::light;
  return Appearance::light;
}

// The inner block must end before recompute, which locks the same mutex.
void setAppearance(std::string_view themeSetting) {
  {
    std::lock_guard lock(state().mutex);
    state().setting = std::string(themeSetting);
  }
  recompute();
}

void setSystemPrefersDark(bool dark) {
  {
    std::lock_guard lock(state().mutex);
    state().systemDark = dark;
  }
  recompute();
}

bool systemPrefersDark() {
  std::lock_guard lock(state().mutex);
  return state().systemDark;
}

std::string appearanceSetting() {
  std::lock_guard lock(state().mutex);
  return state().setting;
}

Appearance appearance() { return state().dark.load() ? Appearance::dark : Appearance::light; }
bool isDark() { return state().dark.load(); }

// Ids count up from 1 and are not reused, and the map is ordered by id, so observers run in the
// order they were added. Adding one does not call it.
int addAppearanceObserver(std::function<void()> observer) {
  std::lock_guard lock(state().mutex);
  int id = state().nextObserver++;
  state().observers.emplace(id, std::move(observer));
  return id;
}

// An id that is unknown or already removed is ignored.
void removeAppearanceObserver(int id) {
  std::lock_guard lock(state().mutex);
  state().observers.erase(id);
}

const std::vector<HotColour>& builtInHot() {
  static const std::vector<HotColour> list = {
      {"Magenta", "#E5007D"}, {"Orange", "#FF7A1A"}, {"Lime", "#7DD30A"},
      {"Cyan", "#00B8D4"},    {"Violet", "#7C3AED"}, {"Yellow", "#FFD426"},
      {"Red", "#E00000"},     {"Blue", "#2563C9"},   {"Ink", "#16181D"},
  };
  return list;
}

std::vector<HotColour> hot() {
  // A list from the standard replaces the built-in one whole; the two are not merged.
  if (auto standard = Standards::hotColours()) return *standard;
  return builtInHot();
}

}  // namespace quova::Theme
