/*
 * A menu button whose face shows the chosen item and whose popover offers them all. setItems()
 * replaces the list, rebuilds actions and menu, and refreshes the face; menu items and picture
 * rows alike end in choose(), which calls onChoose. Items are known by position: index i names the
 * action "item" + i, the entry in pictureRows_ and the selection, so a changed list needs
 * rebuild().
 */
#include "app/commands/PopUpChoice.hpp"

#include <algorithm>

#include "app/foundation/Accessibility.hpp"

namespace quova {

namespace {
constexpr int kPopUpPictureSide = 12;
constexpr int kPopUpPictureGap = 6;
}  // namespace

PopUpChoice::PopUpChoice(std::vector<Item> items, std::optional<std::size_t> selected)
    : face_(Gtk::Orientation::HORIZONTAL, kPopUpPictureGap) {
  title_.set_xalign(0);
  title_.set_ellipsize(Pango::EllipsizeMode::END);
  title_.set_hexpand(true);
  picture_.set_pixel_size(kPopUpPictureSide);
  picture_.set_visible(false);
  face_.append(picture_);
  face_.append(title_);
  set_child(face_);
  set_always_show_arrow(true);
  setItems(std::move(items), selected);
}

// An index past the end selects nothing: 3 with three items gives none. A disabled item is
// accepted here, though choose() refuses it, and onChoose is not called.
void PopUpChoice::setItems(std::vector<Item> items, std::optional<std::size_t> selected) {
  items_ = std::move(items);
  selected_ = selected && *selected < items_.size() ? selected : std::nullopt;
  rebuild();
  showSelection();
}

void PopUpChoice::rebuild() {
  actions_ = Gio::SimpleActionGroup::create();
  auto menu = Gio::Menu::create();
  // Items under separators are laid out in sections of the menu, which draws a line between them.
  const bool sections = std::any_of(items_.begin(), items_.end(), [](const Item& item) { return item.separatorBefore; });
  // Without separators `part` is the menu itself, which is why it is appended at the end only when
  // there are sections.
  auto part = sections ? Gio::Menu::create() : menu;
  std::vector<std::pair<std::size_t, std::string>> custom;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // A separator before the first item opens no empty section. For A, B, C with a separator
    // before C, the sections are A, B and C alone.
    if (sections && items_[i].separatorBefore && part->get_n_items() > 0) {
      menu->append_section(part);
      part = Gio::Menu::create();
    }
    const std::string name = "item" + std::to_string(i);
    auto action = actions_->add_action(name, [this, i] { choose(i); });
    action->set_enabled(items_[i].enabled);
    if (!items_[i].picture) {
      part->append(items_[i].title, "choice." + name);
      continue;
    }
    // GTK's menus show no picture beside a title: an item with one is a row of its own in the menu.
    auto item = Gio::MenuItem::create(items_[i].title, "choice." + name);
    // Reserves a place in the popover that add_child() fills below; both must use the same name.
    item->set_attribute_value("custom", Glib::Variant<Glib::ustring>::create(name));
    part->append_item(item);
    custom.emplace_back(i, name);
  }
  if (sections) menu->append_section(part);
  insert_action_group("choice", actions_);
  set_menu_model(menu);
  // Sized before the early return, so each item has an entry, null unless it gets a picture row.
  pictureRows_.assign(items_.size(), nullptr);
  // Looked up after set_menu_model(), which creates the popover for the new menu.
  auto* popover = dynamic_cast<Gtk::PopoverMenu*>(get_popover());
  if (!popover) return;
  for (const auto& [i, name] : custom) {
    auto* row = Gtk::make_managed<Gtk::Button>();
    row->add_css_class("flat");
    row->add_css_class("model");
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, kPopUpPictureGap);
    auto* image = Gtk::make_managed<Gtk::Image>(items_[i].picture);
    image->set_pixel_size(kPopUpPictureSide);
    auto* label = Gtk::make_managed<Gtk::Label>(items_[i].title);
    label->set_xalign(0);
    label->set_hexpand(true);
    box->append(*image);
    box->append(*label);
    row->set_child(*box);
    row->set_sensitive(items_[i].enabled);
    axLabel(*row, items_[i].title);
    row->signal_clicked().connect([this, i] {
      // A plain button does not close the menu as a menu item does, so it is closed here, before
      // onChoose can run.
      if (auto* menuPopover = get_popover()) menuPopover->popdown();
      choose(i);
    });
    popover->add_child(*row, name);
    pictureRows_[i] = row;
  }
}

Gtk::Button* PopUpChoice::pictureRow(std::size_t index) const {
  return index < pictureRows_.size() ? pictureRows_[index] : nullptr;
}

void PopUpChoice::showSelection() {
  title_.set_text(selectedTitle());
  const bool hasPicture = selected_ && items_[*selected_].picture;
  if (hasPicture) picture_.set(items_[*selected_].picture);
  picture_.set_visible(hasPicture);
}

std::string PopUpChoice::selectedTitle() const { return selected_ ? items_[*selected_].title : std::string(); }

std::string PopUpChoice::selectedValue() const { return selected_ ? items_[*selected_].value : std::string(); }

bool PopUpChoice::isItemEnabled(std::size_t index) const { return index < items_.size() && items_[index].enabled; }

// Selection and face change before onChoose, so the handler already reads the new values. Choosing
// the current item again calls it too; a disabled or out-of-range index changes nothing.
bool PopUpChoice::choose(std::size_t index) {
  if (!isItemEnabled(index)) return false;
  selected_ = index;
  showSelection();
  if (onChoose) onChoose();
  return true;
}

void PopUpChoice::setAccessibleLabel(const std::string& label) {
  axLabel(*this, label);
}

}  // namespace quova
