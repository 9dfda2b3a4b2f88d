/*
 * Turns shortcut texts and menu key equivalents into a key with modifier bits, and back again.
 * Text is trimmed, lower-cased, split at plus signs and checked against aliases and key names,
 * while menu characters go through a lookup table that serves both directions. The key is stored
 * unfolded, so "cmd+?" prints as it was written; comparison goes through base(), which folds
 * shifted characters first. Text is decoded as UTF-8 with ICU, so a key may be one character made
 * of several scalars.
 */
#include "core/keyboard/KeySpec.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>
#include <memory>
#include <utility>

#include "core/foundation/Utf8.hpp"

namespace quova {

namespace {

struct KeyCharacter {
  std::string_view key;
  char32_t character;
};

// Key-equivalent characters of the named keys.
constexpr std::array<KeyCharacter, 15> keySpecEquivalents = {{
    {"up", 0xF700}, {"down", 0xF701}, {"left", 0xF702}, {"right", 0xF703},
    {"forwarddelete", 0xF728}, {"home", 0xF729}, {"end", 0xF72B}, {"pageup", 0xF72C}, {"pagedown", 0xF72D},
    {"delete", 0x08}, {"return", 0x0D}, {"escape", 0x1B}, {"tab", 0x09}, {"space", 0x20}, {"plus", '+'},
}};

// Characters a menu key reads back as a named key beside those above.
constexpr std::array<KeyCharacter, 2> keySpecReadBack = {{{"delete", 0x7F}, {"return", 0x03}}};

// No stored name on the right is also a written name on the left, so parse() can run through the
// whole list without one alias turning into another.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> keySpecAliases = {{
    {"backspace", "delete"}, {"del", "forwarddelete"}, {"enter", "return"}, {"esc", "escape"},
    {"pgup", "pageup"}, {"pgdn", "pagedown"}, {"comma", ","}, {"period", "."}, {"minus", "-"},
    {"equals", "="}, {"slash", "/"},
}};

// The pairs follow the US layout. The plus sign is not listed because base() handles its key name,
// "plus", separately.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> keySpecShifted = {{
    {"?", "/"}, {"!", "1"}, {"@", "2"}, {"#", "3"}, {"$", "4"}, {"%", "5"}, {"^", "6"},
    {"&", "7"}, {"*", "8"}, {"(", "9"}, {")", "0"}, {"_", "-"}, {"{", "["}, {"}", "]"},
    {"|", "\\"}, {":", ";"}, {"\"", "'"}, {"<", ","}, {">", "."}, {"~", "`"},
}};

std::vector<char32_t> scalars(std::string_view text) {
  std::vector<char32_t> out;
  int32_t i = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // An ill-formed byte sequence becomes U+FFFD, so non-empty text yields at least one scalar and
    // callers may use front().
    out.push_back(c < 0 ? 0xFFFD : static_cast<char32_t>(c));
  }
  return out;
}

std::string fromScalar(char32_t c) {
  std::string out;
  utf8::append(out, c);
  return out;
}

// The root locale keeps the result independent of the user's language; under Turkish rules "I"
// would not become "i".
std::string lowered(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

bool trimmable(char32_t c) { return c == '\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

std::string_view trimmed(std::string_view text) {
  auto leading = [](std::string_view t) -> size_t {
    int32_t i = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(t.data());
    const auto n = static_cast<int32_t>(t.size());
    while (i < n) {
      int32_t start = i;
      UChar32 c;
      U8_NEXT(s, i, n, c);
      if (c < 0 || !trimmable(static_cast<char32_t>(c))) return static_cast<size_t>(start);
    }
    return t.size();
  };
  text.remove_prefix(leading(text));
  while (!text.empty()) {
    int32_t i = static_cast<int32_t>(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    UChar32 c;
    // U8_PREV moves i back to the start of the last character, so the suffix removed below is that
    // whole character, whatever its byte length.
    U8_PREV(s, 0, i, c);
    if (c < 0 || !trimmable(static_cast<char32_t>(c))) break;
    text.remove_suffix(text.size() - static_cast<size_t>(i));
  }
  return text;
}

// Whether the text is one user-perceived character.
bool oneCharacter(std::string_view text) {
  if (text.empty()) return false;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  const auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // Without a break iterator only a single scalar counts, so a letter followed by a combining
  // accent is then refused.
  if (U_FAILURE(status) || !it) return scalars(text).size() == 1;
  it->setText(u);
  it->first();
  // The first boundary after the start falls at the end exactly when the text is one character;
  // both numbers are in UTF-16 units.
  return it->next() == u.length();
}

bool decimal(std::string_view digits) {
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

KeySpec::KeySpec(std::string k, unsigned m) : key(std::move(k)), mods(m & modifierMask) {}

const std::vector<std::string>& KeySpec::named() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"up",     "down",   "left",  "right",  "home",  "end",   "pageup", "pagedown",
                                  "delete", "forwarddelete", "return", "escape", "tab", "space", "plus"};
    for (int i = 1; i <= 20; ++i) n.push_back("f" + std::to_string(i));
    return n;
  }();
  return names;
}

std::optional<KeySpec> KeySpec::parse(std::string_view text) {
  const std::string t = lowered(trimmed(text));
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t plus = t.find('+', start);
    // Each plus sign separates, so "cmd++" ends in an empty part and does not parse; the plus key
    // is written "plus".
    parts.push_back(t.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  std::string key = parts.back();
  if (key.empty()) return std::nullopt;
  unsigned mods = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& w = parts[i];
    if (w == "cmd" || w == "command") mods |= command;
    else if (w == "ctrl" || w == "control") mods |= control;
    else if (w == "alt" || w == "opt" || w == "option") mods |= option;
    else if (w == "shift") mods |= shift;
    else return std::nullopt;
  }
  for (const auto& [written, stored] : keySpecAliases)
    if (key == written) key = stored;
  bool isNamed = false;
  for (const auto& n : named()) isNamed = isNamed || n == key;
  // The bound 0x20 shuts out control characters, whose keys go by name, such as "tab" or "escape".
  // "f21" fails because it is neither listed nor one character.
  if (!isNamed && !(oneCharacter(key) && scalars(key).front() > 0x20)) return std::nullopt;
  return KeySpec(std::move(key), mods);
}

std::optional<KeySpec> KeySpec::fromMenuKey(std::string_view keyEquivalent, unsigned m) {
  if (keyEquivalent.empty()) return std::nullopt;
  const char32_t first = scalars(keyEquivalent).front();
  for (const auto& e : keySpecEquivalents)
    if (e.character == first) return KeySpec(std::string(e.key), m);
  for (const auto& e : keySpecReadBack)
    if (e.character == first) return KeySpec(std::string(e.key), m);
  // U+F704 gives f1 and U+F717 gives f20, the same range keyEquivalent() writes.
  if (first >= 0xF704 && first <= 0xF717) return KeySpec("f" + std::to_string(first - 0xF703), m);
  // A menu key "K" means Shift with "k", so the shift bit is added even when the mask lacks it.
  if (u_isupper(static_cast<UChar32>(first))) return KeySpec(lowered(keyEquivalent), m | shift);
  return KeySpec(std::string(keyEquivalent), m);
}

std::string KeySpec::spec() const {
  std::string out;
  if (mods & control) out += "ctrl+";
  if (mods & option) out += "alt+";
  if (mods & shift) out += "shift+";
  if (mods & command) out += "cmd+";
  return out + key;
}

KeySpec KeySpec::base() const {
  if (key == "plus") return KeySpec("=", mods | shift);
  // The shift bit is set, not toggled, so "cmd+?" and "shift+cmd+?" both become "shift+cmd+/".
  for (const auto& [shifted, baseKey] : keySpecShifted)
    if (key == shifted) return KeySpec(std::string(baseKey), mods | shift);
  return *this;
}

bool KeySpec::operator==(const KeySpec& other) const {
  const KeySpec a = base(), b = other.base();
  return a.key == b.key && a.mods == b.mods;
}

std::string KeySpec::keyEquivalent() const {
  for (const auto& e : keySpecEquivalents)
    if (e.key == key) return fromScalar(e.character);
  if (key.size() > 1 && key[0] == 'f' && decimal(std::string_view(key).substr(1))) {
    const int n = std::stoi(key.substr(1));
    // f5 becomes U+F708; a number outside 1 to 20 gets no character and the key text is returned
    // instead.
    if (n >= 1 && n <= 20) return fromScalar(0xF703 + static_cast<char32_t>(n));
  }
  return key;
}

bool KeySpec::isAlphanumeric() const {
  // Named keys such as "up" or "f5" are several characters and fail here, although they consist of
  // letters and digits.
  if (!oneCharacter(key)) return false;
  for (char32_t c : scalars(key)) {
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    if (!(mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK))) return false;
  }
  return true;
}

bool KeySpec::isFunctionKey() const {
  return scalars(key).size() > 1 && key[0] == 'f' && decimal(std::string_view(key).substr(1));
}

}  // namespace quova
