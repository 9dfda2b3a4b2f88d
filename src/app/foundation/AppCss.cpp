/*
 * Generates one style sheet from the fonts asked for so far and the current theme colours, and
 * gives widgets the classes that match its rules. Asking for a new font or changing the appearance
 * rewrites the whole text into the same provider, so widgets already styled follow without being
 * touched. The shared sheet is a function-local static without a lock of its own.
 */
#include "app/foundation/AppCss.hpp"

#include <cmath>
#include <set>
#include <sstream>

namespace quova::AppCss {

namespace {

struct Sheet {
  Glib::RefPtr<Gtk::CssProvider> provider;
  // Sizes are kept as whole quarters of a pixel, so nearly equal sizes share one rule: 12.5 and
  // 12.51 both become 50.
  std::set<std::pair<int, int>> fonts;  // (size × 4, weight)
  bool installed = false;
};

Sheet& sheet() {
  static Sheet s;
  return s;
}

std::string text() {
  std::ostringstream css;
  css << ".quova-pill-field, .quova-pill-field:focus-within { background: none; border: none; box-shadow: none;"
         " outline: none; min-height: 0; padding: 0 6px; }\n"
         ".quova-form-control { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
         "button.quova-form-control { padding-left: 10px; padding-right: 10px; }\n"
         "entry.quova-form-control, spinbutton.quova-form-control { padding-left: 6px; padding-right: 6px; }\n"
         ".quova-form-grid, .quova-form-sheet { background: none; }\n";
  for (auto [quarter, weight] : sheet().fonts) {
    double size = quarter / 4.0;
    css << "." << fontClass(size, weight) << " { font-size: " << size << "px; font-weight: " << weight << "; }\n";
  }
  for (auto token : Theme::allTokens()) {
    // No rule is written for shade, so its class leaves a widget's colour alone.
    if (token == Theme::Token::shade) continue;
    css << "." << colourClass(token) << " { color: " << Theme::colour(token).hex() << "; }\n";
  }
  return css.str();
}

void reload() {
  auto& s = sheet();
  if (s.provider) s.provider->load_from_data(text());
}

}  // namespace

void install() {
  auto& s = sheet();
  if (s.installed) return;
  auto display = Gdk::Display::get_default();
  // Without a display nothing is marked as installed, so a later call tries again. Fonts asked for
  // meanwhile stay in the set and are written then.
  if (!display) return;
  s.installed = true;
  s.provider = Gtk::CssProvider::create();
  reload();
  Gtk::StyleContext::add_provider_for_display(display, s.provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  Theme::addAppearanceObserver([] { reload(); });
}

// Builds the name from quarters, because a dot would end a class name in CSS. A size of 12.5 at
// weight 600 gives 50 quarters, 12 whole and 2 over, so "quova-font-12_50-600".
std::string fontClass(double size, int weight) {
  int quarter = static_cast<int>(std::lround(size * 4));
  std::string name = "quova-font-" + std::to_string(quarter / 4);
  if (quarter % 4) name += "_" + std::to_string(quarter % 4 * 25);
  return name + "-" + std::to_string(weight);
}

std::string colourClass(Theme::Token token) { return "quova-fg-" + std::string(Theme::name(token)); }

void clearFont(Gtk::Widget& widget) {
  // The class list is a copy, so removing classes does not disturb the loop.
  for (const auto& cls : widget.get_css_classes()) {
    if (cls.raw().starts_with("quova-font-")) widget.remove_css_class(cls);
  }
}

void addFont(Gtk::Widget& widget, double size, int weight) {
  install();
  auto key = std::pair{static_cast<int>(std::lround(size * 4)), weight};
  // insert reports whether the pair is new, so the sheet is rewritten just for the first use of a
  // font.
  if (sheet().fonts.insert(key).second) reload();
  clearFont(widget);
  widget.add_css_class(fontClass(size, weight));
}

void addColour(Gtk::Widget& widget, Theme::Token token) {
  install();
  for (const auto& cls : widget.get_css_classes()) {
    if (cls.raw().starts_with("quova-fg-")) widget.remove_css_class(cls);
  }
  widget.add_css_class(colourClass(token));
}

}  // namespace quova::AppCss
