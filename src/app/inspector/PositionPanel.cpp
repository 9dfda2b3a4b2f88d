/*
 * Carries geometry between the position fields and the engine's asynchronous answers, with state_
 * deciding what to ask, send or restore. show() leads to ask(), whose answer reaches the fields
 * through fill(); Return or loss of focus leads to commit(). typed_ and filling_ tell the user's
 * typing from the panel's own writes, so that a late answer can spare a field in use.
 */
#include "app/inspector/PositionPanel.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/PillField.hpp"
#include "app/foundation/Tooltip.hpp"

namespace quova {

PositionPanel::PositionPanel() {
  for (const auto& spec : inspector::positionFields()) {
    const std::string key(spec.key);
    auto* field = Gtk::make_managed<PillField>();
    field->pill();
    field->set_alignment(0);
    setTooltipText(*field, inspector::positionTooltip(spec));
    axLabel(*field, std::string(spec.label));
    // The form's widgets may outlive the panel while the window is torn down.
    field->signal_activate().connect(lifetime_.guard([this, key] { commit(key); }));
    field->signal_changed().connect(lifetime_.guard([this, key] {
      // set_text() emits this signal too; without the flag, each value the panel fills in would
      // count as typed.
      if (!filling_) typed_.insert(key);
    }));
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect(lifetime_.guard([this, key] { commit(key); }));
    field->add_controller(focus);
    fields_[key] = field;
  }
  scaled_ = Gtk::make_managed<Gtk::Label>();
  scaled_->set_xalign(0);
  AppCss::addFont(*scaled_, 10);
  AppCss::addColour(*scaled_, Theme::Token::textMuted);
  scaled_->add_css_class("numeric");
  scaled_->set_single_line_mode(true);
  scaled_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
}

std::vector<PositionPanel::Row> PositionPanel::rows(FormGrid& grid) {
  // at() throws for a missing key, so positionFields() must contain x, y, w and h.
  auto* place = grid.inlineLine({FormPair("X", *fields_.at("x"), FormWidth::number()),
                                 FormPair("Y", *fields_.at("y"), FormWidth::number())},
                                "position", true);
  auto* size = grid.inlineLine({FormPair("W", *fields_.at("w"), FormWidth::number()),
                                FormPair("H", *fields_.at("h"), FormWidth::number())},
                               "position", true);
  return {{"position", "Position", place, FormWidth::natural()},
          {"positionSize", "", size, FormWidth::natural()},
          {"positionScaled", "", scaled_, FormWidth::full()}};
}

void PositionPanel::show(const std::vector<std::string>& ids) {
  auto request = state_.show(ids, hasDocument());
  // The fields are enabled before the answer arrives; fill() may disable them again.
  for (auto& [key, field] : fields_) field->set_sensitive(true);
  if (request) ask(*request);
}

void PositionPanel::ask(const inspector::PositionPanelState::Ask& request) {
  host_.evaluateText(request.script, lifetime_.guard([this, id = request.request](std::optional<std::string> result) {
    // Collected when the answer arrives, not when it is asked for, so typing begun during the wait
    // counts. If W has the focus and was typed into, the set is {"w"}; focus alone doesn't put a
    // field in it.
    std::set<std::string> editing;
    for (auto& [key, field] : fields_)
      if (field->isEditing() && typed_.contains(key)) editing.insert(key);
    if (auto answer = state_.answer(id, result, editing)) fill(*answer);
  }));
}

void PositionPanel::fill(const inspector::PositionPanelState::Fill& fill) {
  for (auto& [key, field] : fields_) {
    // A field the answer has no text for keeps both its text and its enabled state.
    if (auto it = fill.texts.find(key); it != fill.texts.end()) {
      filling_ = true;
      field->set_text(it->second);
      filling_ = false;
      field->set_sensitive(fill.enabled);
    }
  }
  if (fill.scaled) {
    scaled_->set_text(*fill.scaled);
    setTooltipText(*scaled_, *fill.scaled);
  }
  scaled_->set_visible(fill.scaled.has_value());
  for (auto* cell : scaledRow_) cell->set_visible(fill.scaled.has_value());
}

void PositionPanel::commit(const std::string& key) {
  auto it = fields_.find(key);
  if (it == fields_.end()) return;
  auto action = state_.commit(key, it->second->get_text(), hasDocument());
  // Cleared before anything is sent, so that the engine's answer can refill the field even while
  // it keeps the focus.
  typed_.erase(key);
  using Kind = inspector::PositionPanelState::Commit::Kind;
  if (action.kind == Kind::restore) {
    filling_ = true;
    it->second->set_text(action.text);
    filling_ = false;
  }
  // Sending calls evaluateText unchecked, and an empty function would throw; state_ is told
  // through hasDocument() whether there is one.
  if (action.kind != Kind::send) return;
  host_.evaluateText(action.script, lifetime_.guard([this](std::optional<std::string> result) {
    // No refusal means nothing more to do here. Otherwise the panel beeps, enables the fields and,
    // if state_ wants it, asks for the geometry again.
    auto refusal = state_.sent(result, hasDocument());
    if (!refusal) return;
    if (host_.beep) host_.beep();
    for (auto& [k, field] : fields_) field->set_sensitive(true);
    if (refusal->ask) ask(*refusal->ask);
  }));
}

}  // namespace quova
