/*
 * Puts the list's row filters into a menu button whose glyph, tooltip and accessible value show
 * how many are on. The menu is filled anew each time it opens, from the view applied to the list
 * and the choices the list offers, so its ticks are computed at that moment. A click goes back to
 * the list controller, mostly as a function that turns the current view into the changed one; no
 * filter state is kept here except count_. That count is refreshed by update() alone, which the
 * click handlers here do not call.
 */
#include "app/markups/ListFilterMenu.hpp"

#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Glyphs.hpp"
#include "app/foundation/MenuText.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "core/commands/ContextMenuModel.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/markups/ListFilter.hpp"
#include "core/standards/Standards.hpp"

namespace quova {

namespace {

// The filter glyph: a circle with three lines, shorter downwards; filled while filters are on.
Glib::RefPtr<Gdk::Paintable> filterGlyph(bool on) {
  return Glyphs::drawn(16, 16, [on](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    // One unit of margin leaves room for the stroke: at 16 by 16 the radius is 7, and half of the
    // 1.3 line takes the ring to 7.65, inside the edge at 8.
    const double r = std::min(w, h) / 2 - 1;
    cr->set_line_width(1.3);
    cr->arc(w / 2, h / 2, r, 0, 2 * M_PI);
    if (on) cr->fill();
    else cr->stroke();
    // On the filled disc the lines are erased instead of painted, so they show as transparent cuts
    // whatever colour the glyph takes.
    if (on) cr->set_operator(Cairo::Context::Operator::CLEAR);
    cr->set_line_width(1.4);
    cr->set_line_cap(Cairo::Context::LineCap::ROUND);
    const double lengths[] = {8, 5.5, 2.5};
    for (int i = 0; i < 3; ++i) {
      // The lines are 3 apart around the middle: at height 16 they lie at 5, 8 and 11, the top one
      // running from x 4 to 12.
      const double y = h / 2 - 3 + i * 3;
      cr->move_to(w / 2 - lengths[i] / 2, y);
      cr->line_to(w / 2 + lengths[i] / 2, y);
    }
    cr->stroke();
  });
}

// The form in which author and sheet names are compared for the ticks; the toggles get the name as
// listed.
std::string folded(const std::string& text) { return unicode::loweredCanonical(unicode::trimmed(text, false)); }

}  // namespace

ListFilterMenu::ListFilterMenu(MarkupsListController& list) : list_(list) {
  menu_ = Gio::Menu::create();
  button_.set_has_frame(false);
  button_.add_css_class("markups-actions");
  button_.set_size_request(34, 22);
  button_.set_valign(Gtk::Align::CENTER);
  button_.set_child(icon_);
  button_.set_menu_model(menu_);
  axLabel(button_, "Filter the Markups List");
  // GTK calls this each time the popup is about to be shown. menu_ stays the button's model
  // throughout and is only emptied and refilled.
  button_.set_create_popup_func(lifetime_.guard([this] { refill(); }));
  update();
}

// The popup and action callbacks use `this` and are guarded by lifetime_, so it is ended here.
ListFilterMenu::~ListFilterMenu() { lifetime_.end(); }

std::string ListFilterMenu::accessibleValue() const { return count_ == 0 ? "off" : std::to_string(count_) + " on"; }

void ListFilterMenu::update() {
  // The changed-since date is held by the list apart from the view, so its presence is passed
  // separately to be counted.
  count_ = ListFilter::count(list_.appliedView(), list_.changedSince().has_value());
  icon_.set(filterGlyph(count_ > 0));
  icon_.set_pixel_size(16);
  std::string tip(ListFilter::tip);
  if (count_ > 0) tip += " (" + std::to_string(count_) + " on)";
  setTooltipText(button_, tip);
  axValue(button_, AxValue{accessibleValue()});
}

void ListFilterMenu::refill() {
  menu_->remove_all();
  // A new group under the same prefix replaces the one of the last opening, so item numbers can
  // start at 0 again without meeting old actions.
  actions_ = Gio::SimpleActionGroup::create();
  button_.insert_action_group("filter", actions_);
  const Json& view = list_.appliedView();
  const auto statuses = ListFilter::entries(view, "statuses");
  const auto authors = ListFilter::entries(view, "authors");
  const auto sheets = ListFilter::entries(view, "sheets");
  // A missing value compares unequal to true and counts as off.
  const bool measures = json::boolean(view, "measurementsOnly") == true;
  const auto choices = list_.filterChoices();
  // Shared by check and plain, so names are unique within one fill: item0, item1 and so on,
  // addressed from the menu as "filter.item0".
  int serial = 0;

  // A check item: a boolean action of its own that runs `work` and leaves its state to the next fill.
  auto check = [&](Gio::Menu& into, const std::string& title, bool on, std::function<void()> work, bool enabled = true) {
    const std::string name = "item" + std::to_string(serial++);
    auto action = Gio::SimpleAction::create_bool(name, on);
    action->set_enabled(enabled);
    // With a handler connected, GIO does not flip the boolean state by itself; `work` changes the
    // filter and the next opening shows the result.
    action->signal_activate().connect(lifetime_.guard([work = std::move(work)](const Glib::VariantBase&) { work(); }));
    actions_->add_action(action);
    into.append(menuText(title), "filter." + name);
  };
  auto plain = [&](Gio::Menu& into, const std::string& title, std::function<void()> work, bool enabled = true) {
    const std::string name = "item" + std::to_string(serial++);
    auto action = Gio::SimpleAction::create(name);
    action->set_enabled(enabled);
    action->signal_activate().connect(lifetime_.guard([work = std::move(work)](const Glib::VariantBase&) { work(); }));
    actions_->add_action(action);
    into.append(menuText(title), "filter." + name);
  };
  // A submenu item is ticked through an inert boolean action in its place.
  auto submenu = [&](Gio::Menu& into, const std::string& title, const Glib::RefPtr<Gio::Menu>& sub, bool on) {
    // An empty submenu gets a single disabled entry, so it still opens and says that there is
    // nothing to choose.
    if (sub->get_n_items() == 0) plain(*sub, std::string(ListFilter::noChoices), [] {}, false);
    // The tick is a character in front of the title and shows that the submenu's filter is in use.
    auto entry = Gio::MenuItem::create((on ? "\u2713 " : "") + title, sub);
    into.append_item(entry);
  };

  auto top = Gio::Menu::create();
  auto status = Gio::Menu::create();
  const auto custom = Settings::store().stringArray(SettingsKey::profileStatuses).value_or(std::vector<std::string>{});
  // The choices draw on the standard statuses, the custom ones from the settings and those the
  // list reports.
  for (const auto& s : ListFilter::statusChoices(ContextMenuModel::statusChoices(Standards::statusValues(), custom),
                                                 choices.statuses))
    check(*status, s, ListFilter::has(statuses, s, true), [this, s] { toggleStatus(s); });
  submenu(*top, std::string(ListFilter::status), status, !statuses.empty());

  auto author = Gio::Menu::create();
  for (const auto& a : ListFilter::authorChoices(choices.authors)) {
    const bool on = std::any_of(authors.begin(), authors.end(), [&](const std::string& e) { return folded(e) == folded(a); });
    check(*author, a, on, [this, a] { toggleAuthor(a); });
  }
  submenu(*top, std::string(ListFilter::author), author, !authors.empty());

  auto sheet = Gio::Menu::create();
  auto fixed = Gio::Menu::create();
  const std::string current = list_.currentSheetName();
  // Ticked only when the current sheet is the sole entry. With sheets A and B filtered and A
  // current, this stays unticked while A and B are ticked below.
  check(*fixed, std::string(ListFilter::thisSheetTitle), sheets.size() == 1 && folded(sheets[0]) == folded(current),
        [this] { thisSheet(); });
  // An empty sheet list means no sheet filter, hence the tick here.
  check(*fixed, std::string(ListFilter::allSheets), sheets.empty(), [this] { allSheets(); });
  sheet->append_section(fixed);
  if (!choices.sheets.empty()) {
    auto labels = Gio::Menu::create();
    for (const auto& label : choices.sheets) {
      const bool on = std::any_of(sheets.begin(), sheets.end(), [&](const std::string& e) { return folded(e) == folded(label); });
      // The label is captured by value, as `choices` is gone by the time the item is clicked.
      check(*labels, label, on, [this, label] { toggleSheet(label); });
    }
    sheet->append_section(labels);
  }
  submenu(*top, std::string(ListFilter::sheet), sheet, !sheets.empty());
  check(*top, std::string(ListFilter::measurementsOnly), measures, [this] { toggleMeasures(); });
  menu_->append_section(top);

  auto since = Gio::Menu::create();
  const auto date = list_.changedSince();
  const std::string title =
      date ? "Changed Since " + unicode::dateText(*date, unicode::DateStyle::mediumDate) + "\u2026" : "Changed Since\u2026";
  check(*since, title, date.has_value(), [this] { changedSince(); });
  menu_->append_section(since);

  auto clearing = Gio::Menu::create();
  // Greyed out when nothing is on; a changed-since date alone is enough to enable it.
  plain(*clearing, std::string(ListFilter::clear), [this] { clear(); }, ListFilter::count(view, date.has_value()) > 0);
  menu_->append_section(clearing);
}

// Edits one list of the view and leaves its other keys as they are. The entries are read from the
// view that setRowFilters hands in, not from the one seen when the menu was filled. The lambda
// captures by reference, so it must run before setRowFilters returns.
void ListFilterMenu::change(const std::string& key,
                            const std::function<std::vector<std::string>(std::vector<std::string>)>& edit) {
  list_.setRowFilters([&](Json view) {
    view[key] = edit(ListFilter::entries(view, key));
    return view;
  });
}

// Passes true as the status tick in refill() does, while authors and sheets pass false; tick and
// toggle need the same flag to agree on what matches.
void ListFilterMenu::toggleStatus(const std::string& status) {
  change("statuses", [&](auto entries) { return ListFilter::toggled(entries, status, true); });
}
void ListFilterMenu::toggleAuthor(const std::string& author) {
  change("authors", [&](auto entries) { return ListFilter::toggled(entries, author, false); });
}
void ListFilterMenu::toggleSheet(const std::string& sheet) {
  change("sheets", [&](auto entries) { return ListFilter::toggled(entries, sheet, false); });
}
void ListFilterMenu::thisSheet() {
  // Read at the click, so the filter takes the sheet that is current then.
  const std::string current = list_.currentSheetName();
  change("sheets", [&](auto entries) { return ListFilter::thisSheet(entries, current); });
}
void ListFilterMenu::allSheets() {
  change("sheets", [](auto) { return std::vector<std::string>{}; });
}
void ListFilterMenu::toggleMeasures() {
  list_.setRowFilters([](Json view) {
    // A missing value is not true, so the first toggle turns the filter on.
    view["measurementsOnly"] = json::boolean(view, "measurementsOnly") != true;
    return view;
  });
}
void ListFilterMenu::changedSince() { list_.askChangedSince(); }
void ListFilterMenu::clear() { list_.clearFilters(); }

}  // namespace quova
