/*
 * Keeps three controls of the Settings window in step with the firm standard: the author pop-up,
 * the default-scale pop-up and the readout. The functions that add or adopt a control record a
 * bare pointer in one static state, arrange for it to be cleared when the widget goes, start the
 * shared observation and call refresh. Refresh does all the filling and locking, skipping controls
 * that are not there, so it can run at any moment, with the window open or closed.
 */
#include "app/standards/StandardsSettingsRows.hpp"

#include <memory>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/KeptWith.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/standards/Standards.hpp"

namespace quova::StandardsSettingsRows {

namespace {

// The controls live with the Settings window; each pointer is cleared when its widget goes.
struct StdRowsState {
  Gtk::DropDown* rule = nullptr;
  Gtk::Label* readout = nullptr;
  Gtk::Widget* scale = nullptr;
  NotificationCenter::Observation changed;
  // True only while refresh sets the pop-up, so that the selection handler can tell a fill from a
  // choice by the user.
  bool filling = false;
};

StdRowsState& stdRowsState() {
  static StdRowsState state;
  return state;
}

// Clears the given field of the state when its widget is destroyed. The comparison matters when
// the row was made again before the old widget went: the field then points to the newer widget and
// must stay.
template <typename W>
void stdRowsForget(W& widget, W* StdRowsState::*field) {
  widget.signal_destroy().connect([field, gone = &widget] {
    auto& state = stdRowsState();
    if (state.*field == gone) state.*field = nullptr;
  });
}

// One observation serves all the controls and is kept in the static state after they are gone;
// refresh then finds null pointers and changes no widget.
void stdRowsObserve() {
  auto& state = stdRowsState();
  if (state.changed.active()) return;
  state.changed = NotificationCenter::defaultCenter().observe(std::string(Standards::didChange),
                                                               [](const Notification&) { refresh(); });
}

// Drops the earlier colour class first, so that a readout going from "None" to a name does not
// carry the muted and the normal colour together.
void stdRowsColour(Gtk::Label& label, bool muted) {
  for (const auto& cls : label.get_css_classes())
    if (cls.raw().starts_with("quova-fg-")) label.remove_css_class(cls);
  AppCss::addColour(label, muted ? Theme::Token::textMuted : Theme::Token::text);
}

}  // namespace

void addAuthorRow(FormGrid& grid) {
  auto& state = stdRowsState();
  auto* rule = Gtk::make_managed<Gtk::DropDown>(Gtk::StringList::create({"Full name", "Initials"}));
  axLabel(*rule, "Author shown as");
  // Index 1 is "Initials" and index 0 "Full name", the order of the string list above; refresh
  // relies on the same order.
  rule->property_selected().signal_changed().connect([rule] {
    if (stdRowsState().filling) return;
    Standards::setAuthorRule(rule->get_selected() == 1 ? "initials" : "fullName");
  });
  grid.row("Author shown as:", *rule, FormWidth::wide());
  state.rule = rule;
  stdRowsForget<Gtk::DropDown>(*rule, &StdRowsState::rule);
  stdRowsObserve();
  refresh();
}

void lockScale(Gtk::Widget& scalePopup) {
  stdRowsState().scale = &scalePopup;
  stdRowsForget<Gtk::Widget>(scalePopup, &StdRowsState::scale);
  stdRowsObserve();
  refresh();
}

void addReadout(FormGrid& grid) {
  auto& state = stdRowsState();
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_xalign(0);
  label->set_use_markup(false);
  // Ellipsizing with a natural width of one character keeps a long name from widening the window;
  // the size request below gives the label its real width.
  label->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  label->set_max_width_chars(1);
  if (auto wide = grid.style().width(FormWidth::wide())) label->set_size_request(static_cast<int>(*wide), -1);
  AppCss::addFont(*label, grid.style().fontSize);
  grid.row("Standards:", *label);
  state.readout = label;
  stdRowsForget<Gtk::Label>(*label, &StdRowsState::readout);
  stdRowsObserve();
  refresh();
}

void refresh() {
  auto& state = stdRowsState();
  const auto standard = Standards::installed();
  if (state.rule) {
    // Setting the selection fires the same signal as a user's choice. Without the flag, showing a
    // rule of "initials" (index 1) would write that rule straight back through setAuthorRule.
    state.filling = true;
    state.rule->set_selected(Standards::authorRule() == "initials" ? 1 : 0);
    state.filling = false;
    const bool locked = Standards::isLocked(StandardItem::author, standard);
    state.rule->set_sensitive(!locked);
    setTooltipText(*state.rule, locked ? Standards::lockTip() : kRuleTip);
  }
  if (state.scale) {
    const bool locked = Standards::isLocked(StandardItem::scale, standard);
    state.scale->set_sensitive(!locked);
    if (locked)
      setTooltipText(*state.scale, Standards::lockTip());
    else
      state.scale->set_has_tooltip(false);
  }
  if (state.readout) {
    if (!standard) {
      state.readout->set_text("None");
      stdRowsColour(*state.readout, true);
      state.readout->set_has_tooltip(false);
    } else {
      const auto name = Standards::sourceName();
      state.readout->set_text(name && !name->empty() ? *name : "Firm profile");
      stdRowsColour(*state.readout, false);
      setTooltipText(*state.readout, "Locked items show disabled, \u201C" + Standards::lockTip() + "\u201D");
    }
  }
}

Gtk::DropDown* rulePopup() { return stdRowsState().rule; }
Gtk::Label* readout() { return stdRowsState().readout; }

}  // namespace quova::StandardsSettingsRows
