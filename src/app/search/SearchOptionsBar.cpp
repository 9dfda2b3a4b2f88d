/*
 * Builds the rows of search controls and links them to the SearchController in both directions.
 * The constructor creates the widgets and connects their signals. A user's change goes out through
 * toggled(), visualToggled() or a mode or scope handler, while sync() writes the controller's
 * values back into the widgets. The syncing_ flag separates the two directions, so that values
 * being restored are not reported as user changes. Button positions in the vectors carry meaning:
 * accessors, handlers and sync() all find buttons by index.
 */
#include "app/search/SearchOptionsBar.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/search/SearchHits.hpp"

#include <cmath>

namespace quova {

namespace {
// Counted from the last change of the slider: changes at 0, 200 and 400 ms lead to one search
// request, at 750 ms.
constexpr unsigned kSearchThresholdRestMs = 350;
constexpr const char* kSearchNoSymbolsTip = "Pick Symbol\u2026 first: there are no symbols found yet";
constexpr const char* kSearchCountsTip = "A Count markup on every symbol found, with the Count tool\u2019s symbol";
constexpr const char* kSearchRedactTip = "A redaction mark over every symbol found";

// The threshold as the bar shows it: per cent, rounded half away from zero ("85 %").
std::string searchThresholdText(double threshold) {
  return std::to_string(static_cast<long long>(std::llround(threshold * 100))) + " %";
}
}  // namespace

// Adds one button of a linked row. The first is made with a null group and the later ones join it,
// so turning one on turns the others off. The button is managed by its box, and the returned
// pointer is valid only while the box keeps it.
Gtk::ToggleButton* SearchOptionsBar::segment(Gtk::Box& box, const std::string& title, Gtk::ToggleButton* group) {
  auto* b = Gtk::make_managed<Gtk::ToggleButton>(title);
  b->set_hexpand(true);
  b->add_css_class("small");
  if (group) b->set_group(*group);
  box.append(*b);
  return b;
}

SearchOptionsBar::SearchOptionsBar(SearchController& controller)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 4), controller_(controller) {
  add_css_class("search-options");
  modeRow_.add_css_class("linked");
  axLabel(modeRow_, std::string("Search for"));
  // The order must match the values of SearchController::Mode, because sync() and modeButton()
  // cast a mode to an index into modes_.
  for (const char* title : {"Text", "Markups", "Visual"})
    modes_.push_back(segment(modeRow_, title, modes_.empty() ? nullptr : modes_.front()));
  // Done before the handlers are connected, so choosing the initial mode does not call the
  // controller.
  modes_[0]->set_active(true);
  for (int k = 0; k < 3; ++k)
    modes_[static_cast<std::size_t>(k)]->signal_toggled().connect([this, k] {
      // A switch emits toggled twice, for the button going off and for the one coming on;
      // get_active() lets only the second through.
      if (!syncing_ && modes_[static_cast<std::size_t>(k)]->get_active())
        controller_.modeChanged(k == 2   ? SearchController::Mode::visual
                                : k == 1 ? SearchController::Mode::markups
                                         : SearchController::Mode::text);
    });
  setTooltipText(*modes_[2], "Find a symbol boxed on the sheet");
  append(modeRow_);

  struct Face {
    const char* glyph;
    const char* symbol;
    const char* tip;
  };
  // The order is fixed: matchCase(), wholeWord(), regex() and markups() read toggles_ at 0 to 3,
  // and sync() fills it from an array in the same order.
  const Face faces[] = {{"Aa", nullptr, "Match Case"},
                        {"W", nullptr, "Whole Word"},
                        {".*", nullptr, "Regular Expression"},
                        {nullptr, "text.bubble", "Search Markups (subjects, comments, replies, columns, stamps)"}};
  for (const auto& f : faces) {
    auto* t = Gtk::make_managed<Gtk::ToggleButton>();
    if (f.glyph) t->set_label(f.glyph);
    else t->set_child(*Gtk::make_managed<Gtk::Image>(Symbols::image(f.symbol, "\u2026", 13)));
    t->add_css_class("flat");
    t->add_css_class("search-toggle");
    t->set_size_request(26, 20);
    setTooltipText(*t, f.tip);
    axLabel(*t, std::string(f.tip));
    t->signal_toggled().connect([this] { toggled(); });
    textRow_.append(*t);
    toggles_.push_back(t);
  }
  auto* spacer = Gtk::make_managed<Gtk::Box>();
  spacer->set_hexpand(true);
  textRow_.append(*spacer);
  replace_.set_label("Replace\u2026");
  replace_.add_css_class("small");
  setTooltipText(replace_, "Replace text in this file\u2019s markups (subjects, comments, replies)");
  replace_.signal_clicked().connect([this] { controller_.replace(); });
  axLabel(replace_, std::string("Replace in markups"));
  textRow_.append(replace_);
  append(textRow_);

  scopeRow_.add_css_class("linked");
  axLabel(scopeRow_, std::string("Search scope"));
  // Index 0 is the file and index 1 the set, as the handlers below, sync() and scopeButton()
  // expect.
  for (const char* title : {"This File", "Whole Set"})
    scopes_.push_back(segment(scopeRow_, title, scopes_.empty() ? nullptr : scopes_.front()));
  scopes_[0]->set_active(true);
  setTooltipText(*scopes_[0], "Search the open file");
  setTooltipText(*scopes_[1], "Search every file of the set");
  scopes_[0]->signal_toggled().connect([this] {
    if (!syncing_ && scopes_[0]->get_active()) controller_.scopeChanged(SearchController::Scope::file);
  });
  scopes_[1]->signal_toggled().connect([this] {
    if (!syncing_ && scopes_[1]->get_active()) controller_.scopeChanged(SearchController::Scope::set);
  });
  append(scopeRow_);

  // The visual rows: shown in visual mode only.
  pick_.add_css_class("small");
  setTooltipText(pick_, "Drag a box around a symbol on the sheet to find every other one");
  axLabel(pick_, std::string("Pick Symbol"));
  pick_.signal_clicked().connect([this] { controller_.pickSymbol(std::nullopt, std::nullopt); });
  // The range comes before the value, since GTK clamps a value to the range in force when it is
  // set.
  threshold_.set_range(VisualOptions::kThresholdLow, VisualOptions::kThresholdHigh);
  threshold_.set_increments(0.01, 0.05);
  threshold_.set_value(0.8);
  threshold_.set_draw_value(false);
  threshold_.set_hexpand(true);
  threshold_.set_size_request(70, -1);
  setTooltipText(threshold_, "Match threshold: how closely a place must look like the symbol");
  axLabel(threshold_, std::string("Match threshold"));
  // The search runs again once the slider rests, not at every step of a drag.
  threshold_.signal_value_changed().connect([this] {
    showThreshold(threshold_.get_value());
    // The label has already followed the slider here; a value restored by sync() needs the new
    // text but must not start the timer.
    if (syncing_) return;
    // Drops the timer of the previous step, so that only the last one of a drag can fire.
    thresholdRest_.disconnect();
    thresholdRest_ = Glib::signal_timeout().connect([this] {
      visualToggled();
      // Returning false ends the timeout after a single run.
      return false;
    }, kSearchThresholdRestMs);
  });
  thresholdLabel_.add_css_class("dim-label");
  thresholdLabel_.add_css_class("numeric");
  thresholdLabel_.set_width_chars(5);
  thresholdLabel_.set_xalign(1);
  axElement(thresholdLabel_, false);
  // The initial value was set before the handler existed, so the label is filled by hand.
  showThreshold(0.8);
  setTooltipText(rotations_, "Also find the symbol turned 90\u00B0, 180\u00B0 and 270\u00B0");
  setTooltipText(sizes_, "Also find the symbol up to 10 % smaller or larger");
  setTooltipText(allSheets_, "Search every sheet of the document, not only this one");
  for (auto* box : {&rotations_, &sizes_, &allSheets_}) box->signal_toggled().connect([this] { visualToggled(); });
  for (auto* b : {&placeCounts_, &markRedaction_}) b->add_css_class("small");
  setTooltipText(placeCounts_, "One Count markup per sheet, with a point on every symbol found there and the Count tool\u2019s symbol");
  axLabel(placeCounts_, std::string("Place Counts"));
  placeCounts_.signal_clicked().connect([this] { controller_.placeCounts(); });
  markRedaction_.set_sensitive(false);
  setTooltipText(markRedaction_, kSearchNoSymbolsTip);
  axLabel(markRedaction_, std::string("Mark for Redaction"));
  markRedaction_.signal_clicked().connect([this] {
    // The callback is optional, and calling an empty std::function would throw.
    if (onMarkForRedaction) onMarkForRedaction();
  });
  // Appends a row that starts hidden and records it in visualRows_, through which sync() shows or
  // hides all the visual controls together.
  auto row = [this](int spacing, std::initializer_list<Gtk::Widget*> widgets) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, spacing);
    for (auto* w : widgets) box->append(*w);
    box->set_visible(false);
    append(*box);
    visualRows_.push_back(box);
  };
  row(6, {&pick_, &threshold_, &thresholdLabel_});
  row(8, {&rotations_, &sizes_, &allSheets_});
  row(6, {&placeCounts_, &markRedaction_});
}

// Keeps the visible label and the slider's accessible value on the same rounded text: 0.846 gives
// "85 %" and "85 % match".
void SearchOptionsBar::showThreshold(double value) {
  thresholdLabel_.set_text(searchThresholdText(value));
  axValue(threshold_, AxValue(searchThresholdText(value) + " match"));
}

// Reached from the three check boxes directly and from the slider through its timer. It reads
// every visual control, so a box clicked while the timer is pending also sends the slider's new
// position.
void SearchOptionsBar::visualToggled() {
  showThreshold(threshold_.get_value());
  if (syncing_) return;
  // The search is asked for at the hundredths the label shows, not at the drag's every fraction.
  VisualOptions o{SearchHits::roundedThreshold(threshold_.get_value()), rotations_.get_active(), sizes_.get_active(),
                  allSheets_.get_active()};
  // Slider moves that round to the threshold already in use, such as 0.801 against 0.80, start no
  // new search.
  if (o == controller_.visual()) return;
  controller_.visualChanged(o);
}

// Sends all four options whichever toggle changed. The markups toggle counts even in Markups mode,
// where sync() hides it.
void SearchOptionsBar::toggled() {
  if (syncing_) return;
  controller_.optionsChanged(SearchOptions{matchCase().get_active(), wholeWord().get_active(), regex().get_active(),
                                           markups().get_active()});
}

void SearchOptionsBar::sync(bool setOpen) {
  // Setting a widget emits its signal at once. Without the flag, restoring the first toggle would
  // send the controller a mix of restored and old options.
  syncing_ = true;
  const auto& o = controller_.options();
  // Same order as the toggles; the loop runs to toggles_.size(), so another toggle needs another
  // value here.
  const bool values[] = {o.matchCase, o.wholeWord, o.regex, o.markups};
  for (std::size_t k = 0; k < toggles_.size(); ++k) toggles_[k]->set_active(values[k]);
  const auto mode = controller_.mode();
  modes_[static_cast<std::size_t>(mode)]->set_active(true);
  scopes_[controller_.scope() == SearchController::Scope::set ? 1 : 0]->set_active(true);
  scopeRow_.set_visible(setOpen && mode != SearchController::Mode::visual);
  scopes_[1]->set_sensitive(setOpen);
  textRow_.set_visible(mode != SearchController::Mode::visual);
  markups().set_visible(mode != SearchController::Mode::markups);
  const auto& v = controller_.visual();
  threshold_.set_value(v.threshold);
  // The slider emits no change when its value stays the same, so the label is refreshed
  // explicitly.
  showThreshold(v.threshold);
  rotations_.set_active(v.rotations);
  sizes_.set_active(v.sizes);
  allSheets_.set_active(v.allSheets);
  for (auto* r : visualRows_) r->set_visible(mode == SearchController::Mode::visual);
  // Hits of a text or markup search do not enable the two symbol actions; they need visual results
  // on show and at least one hit.
  const bool visualHits = controller_.showsVisual() && !controller_.hits().empty();
  placeCounts_.set_sensitive(visualHits);
  setTooltipText(placeCounts_, visualHits ? kSearchCountsTip : kSearchNoSymbolsTip);
  markRedaction_.set_sensitive(visualHits);
  setTooltipText(markRedaction_, visualHits ? kSearchRedactTip : kSearchNoSymbolsTip);
  // Must be reached on every path: while the flag stays set, the mode, scope, option and threshold
  // handlers ignore the user.
  syncing_ = false;
}

}  // namespace quova
