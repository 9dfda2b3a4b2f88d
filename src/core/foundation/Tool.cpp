/*
 * Holds the fixed tables of drawing tools and finds a tool from its identifier or from a key
 * press. The tables are built on first use and stay constant; the lookups hand out copies of their
 * entries. The shortcuts in the rows are defaults only: key() and modifiers() ask the shortcut
 * catalogue at every call and fall back to the row. forKeyPress() goes through these two, so it
 * matches the shortcut in effect and nothing here needs refreshing when a binding changes.
 */
#include "core/foundation/Tool.hpp"

#include "core/keyboard/Shortcuts.hpp"

namespace quova {

namespace {

constexpr KeyModifiers none = KeyModifiers::None;
constexpr KeyModifiers shift = KeyModifiers::Shift;
// Lets a letter serve a second or third time: "a" alone is Arrow, and with Alt and Shift it is
// Area.
constexpr KeyModifiers altShift = KeyModifiers::Alt | KeyModifiers::Shift;

// The number of Unicode scalars of UTF-8 text.
std::size_t scalarCount(std::string_view text) {
  std::size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so each scalar counts once: "é" is
  // C3 A9 and gives 1.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// The arguments follow the order of the table rows, with key and modifiers before symbol and
// fallback, while the members are initialised in the order they are declared. Inside each
// initialiser the name means the parameter, so the text is moved out of the argument.
Tool::Tool(std::string id, std::string title, std::string key, KeyModifiers modifiers, std::string symbol,
           std::string fallback)
    : id(std::move(id)),
      title(std::move(title)),
      symbol(std::move(symbol)),
      fallback(std::move(fallback)),
      baseKey(std::move(key)),
      baseModifiers(modifiers) {}

// Row order matters beyond the menus, because forKeyPress() takes the first match. The default
// pairs of key and modifiers below all differ, so two tools can share one only through catalogue
// bindings, and then the earlier row wins.
const std::vector<Tool>& Tool::all() {
  static const std::vector<Tool> tools{
      {"select", "Select", "v", none, "cursorarrow", "\u2196"},
      {"pan", "Pan", "v", shift, "hand.raised", "\u270B"},
      {"rect", "Rectangle", "r", none, "rectangle", "\u25AD"},
      {"ellipse", "Ellipse", "e", none, "oval", "\u25EF"},
      {"line", "Line", "l", none, "line.diagonal", "\u2571"},
      {"arrow", "Arrow", "a", none, "arrow.up.right", "\u2197"},
      {"polyline", "Polyline", "n", shift, "scribble", "\u27CB"},
      {"polygon", "Polygon", "p", shift, "pentagon", "\u2B20"},
      {"cloud", "Cloud", "c", none, "cloud", "\u2601"},
      {"revcloud", "Revision Cloud", "c", shift, "exclamationmark.triangle", "\u25B3"},
      {"pen", "Pen", "p", none, "pencil.tip", "\u270E"},
      {"highlight", "Highlight", "h", none, "highlighter", "\u25AC"},
      {"underline", "Underline", "u", none, "underline", "U\u0332"},
      {"strikeout", "Strikeout", "d", none, "strikethrough", "S\u0336"},
      {"text", "Text Box", "t", none, "textformat", "T"},
      {"callout", "Callout", "q", none, "text.bubble", "\U0001F4AC"},
      {"note", "Note", "n", none, "note.text", "\u25A4"},
      {"stamp", "Stamp", "s", none, "seal", "\u272A"},
      {"edittext", "Edit Text", "t", shift, "character.cursor.ibeam", "\u2336"},
      {"measureLength", "Length", "l", altShift, "ruler", "\U0001F4CF"},
      {"measurePolylength", "Polylength", "y", altShift, "ruler.fill", "\U0001F4D0"},
      {"measureArea", "Area", "a", altShift, "square.dashed", "\u25A3"},
      {"measurePerimeter", "Perimeter", "p", altShift, "square.dashed.inset.filled", "\u25A2"},
      {"measureCount", "Count", "c", altShift, "number.circle", "#"},
      {"measureVolume", "Volume", "v", altShift, "cube", "\u2B22"},
      {"dynamicfill", "Dynamic Fill", "f", altShift, "drop.fill", "\u25EA"},
      {"measureAngle", "Angle", "g", altShift, "angle", "\u2220"},
      {"measureRadius", "Radius", "d", altShift, "circle.and.line.horizontal", "\u25C9"},
      {"calibrate", "Calibrate", "k", altShift, "scope", "\u2316"},
      {"viewport", "Scale Region", "r", altShift, "rectangle.dashed", "\u2B1A"},
      {"link", "Link", "k", none, "link", "\U0001F517"},
      {"space", "Space", "s", shift, "square.split.2x2", "\u229E"},
  };
  return tools;
}

// by() finds these tools, but forKeyPress() searches all() alone, so no key press chooses them
// whatever their binding.
const std::vector<Tool>& Tool::offMenu() {
  static const std::vector<Tool> tools{{"crop", "Draw Crop Box", "", none, "crop", "\u2317"}};
  return tools;
}

// These identifiers repeat the ones in all(), so a tool renamed there must be renamed here too.
// Not every tool belongs to a group: "select" and "link" are in neither this one nor
// measureGroup().
const std::vector<std::string>& Tool::markupGroup() {
  static const std::vector<std::string> ids{"rect",     "ellipse",   "line",      "arrow",    "polyline",
                                            "polygon",  "cloud",     "pen",       "highlight", "underline",
                                            "strikeout", "text",     "callout",   "note",     "stamp",
                                            "edittext"};
  return ids;
}

const std::vector<std::string>& Tool::measureGroup() {
  static const std::vector<std::string> ids{"measureLength", "measurePolylength", "measureArea",
                                            "measurePerimeter", "measureCount", "measureVolume",
                                            "dynamicfill", "measureAngle", "measureRadius",
                                            "calibrate", "viewport"};
  return ids;
}

std::optional<Tool> Tool::by(std::string_view id) {
  // Pointers to the two tables let one loop cover both without copying them.
  for (const auto* list : {&all(), &offMenu()})
    for (const auto& tool : *list)
      if (tool.id == id) return tool;
  return std::nullopt;
}

std::string Tool::key() const {
  // A binding with an empty key is returned as it is, not replaced by the default. forKeyPress()
  // needs exactly one character, so such a tool can't be matched.
  if (auto binding = Shortcuts::toolBinding(id)) return binding->key;
  return baseKey;
}

KeyModifiers Tool::modifiers() const {
  // Asks for the same binding as key(), so a rebound tool doesn't combine its new key with its
  // default modifiers.
  if (auto binding = Shortcuts::toolBinding(id)) return binding->modifiers;
  return baseModifiers;
}

std::optional<Tool> Tool::forKeyPress(std::string_view characters, KeyModifiers held) {
  if (has(held, KeyModifiers::Ctrl) || has(held, KeyModifiers::Super)) return std::nullopt;
  if (scalarCount(characters) != 1) return std::nullopt;
  // Only ASCII letters are lowered; other characters must equal the key byte for byte. "V" with
  // Shift held becomes "v" plus Shift, which passes over Select and, with the default shortcuts,
  // chooses Pan.
  std::string typed(characters);
  for (char& c : typed)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Other modifier bits are masked off so that they don't spoil the equality test below.
  const KeyModifiers wanted = held & (KeyModifiers::Shift | KeyModifiers::Alt);
  for (const auto& tool : all()) {
    if (tool.key() == typed && tool.modifiers() == wanted) return tool;
  }
  return std::nullopt;
}

}  // namespace quova
