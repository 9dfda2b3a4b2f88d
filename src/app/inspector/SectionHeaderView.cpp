/*
 * Draws a section's header line and turns clicks on it into changes of two stored lists of section
 * ids, one for collapsed sections and one for showing empty rows. toggle() and toggleEmpty() write
 * the setting and then call changed_, but leave the widgets alone. The header looks the same until
 * show() brings a new state.
 */
#include "app/inspector/SectionHeaderView.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/CaptionField.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"

namespace quova {

namespace {

std::vector<std::string> stored(std::string_view key) {
  // A setting that was never written reads as an empty list, so the first toggle needs no special
  // case.
  return Settings::store().stringArray(key).value_or(std::vector<std::string>{});
}

}  // namespace

SectionHeaderView::SectionHeaderView(inspector::Section section, std::function<void()> changed)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 4), section_(std::move(section)), changed_(std::move(changed)) {
  set_size_request(-1, 20);
  set_hexpand(true);
  disclosure_ = Gtk::make_managed<Gtk::Button>();
  disclosure_->set_has_frame(false);
  disclosure_->set_icon_name("pan-down-symbolic");
  disclosure_->set_size_request(10, -1);
  disclosure_->set_margin_end(8);
  disclosure_->set_valign(Gtk::Align::CENTER);
  AppCss::addColour(*disclosure_, Theme::Token::textMuted);
  disclosure_->signal_clicked().connect([this] { toggle(); });
  // The parameter has been moved from by now, so the title must come from section_.
  title_ = Gtk::make_managed<CaptionField>(section_.title);
  title_->setShowsTick(false);
  title_->set_margin_end(8);
  title_->set_valign(Gtk::Align::CENTER);
  title_->onMouseDown = [this](const CaptionField::Click&) {
    toggle();
    return true;
  };
  axElement(*title_, false);
  auto* rule = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
  // The line takes the spare width and so pushes the button for empty rows to the far end.
  rule->set_hexpand(true);
  rule->set_valign(Gtk::Align::CENTER);
  empty_ = Gtk::make_managed<Gtk::Button>();
  empty_->set_has_frame(false);
  empty_->set_valign(Gtk::Align::CENTER);
  AppCss::addFont(*empty_, 10);
  AppCss::addColour(*empty_, Theme::Token::accent);
  empty_->signal_clicked().connect([this] { toggleEmpty(); });
  empty_->set_visible(false);
  append(*disclosure_);
  append(*title_);
  append(*rule);
  append(*empty_);
}

void SectionHeaderView::show(const inspector::HeaderState& state) {
  open_ = state.open;
  disclosure_->set_icon_name(open_ ? "pan-down-symbolic" : "pan-end-symbolic");
  axLabel(*disclosure_, section_.title + " section");
  // The argument list is variadic and must end with -1, or GTK would read on past it.
  gtk_accessible_update_state(GTK_ACCESSIBLE(disclosure_->gobj()), GTK_ACCESSIBLE_STATE_EXPANDED, open_, -1);
  setTooltipText(*disclosure_, state.disclosureTip(section_.title));
  empty_->set_visible(state.emptyButtonShown());
  empty_->set_label(state.emptyButtonTitle());
  axLabel(*empty_, state.emptyButtonLabel(section_.title));
  setTooltipText(*empty_, state.emptyButtonTip());
}

void SectionHeaderView::toggle() {
  // The direction comes from open_, as last shown, not from the stored list. Two clicks on an open
  // section before the next show() would store its id twice, which is why opening has to erase all
  // copies.
  auto ids = stored(SettingsKey::propertiesCollapsed);
  // Collapsing appends the id; opening removes every occurrence.
  if (open_)
    ids.push_back(section_.id);
  else
    std::erase(ids, section_.id);
  Settings::store().set(SettingsKey::propertiesCollapsed, Json(ids));
  // Called after the setting is stored, so that a listener reading it sees the new list.
  if (changed_) changed_();
}

void SectionHeaderView::toggleEmpty() {
  Settings::store().set(SettingsKey::propertiesShowEmpty,
                        Json(inspector::toggled(stored(SettingsKey::propertiesShowEmpty), section_.id)));
  if (changed_) changed_();
}

}  // namespace quova
