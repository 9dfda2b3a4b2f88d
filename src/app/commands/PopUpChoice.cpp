#include "app/commands/PopUpChoice.hpp"

#include "app/foundation/Accessibility.hpp"

namespace quova {

PopUpChoice::PopUpChoice(std::vector<Item> items, std::optional<std::size_t> selected) {
  title_.set_xalign(0);
  title_.set_ellipsize(Pango::EllipsizeMode::END);
  title_.set_hexpand(true);
  set_child(title_);
  set_always_show_arrow(true);
  setItems(std::move(items), selected);
}

void PopUpChoice::setItems(std::vector<Item> items, std::optional<std::size_t> selected) {
  items_ = std::move(items);
  selected_ = selected && *selected < items_.size() ? selected : std::nullopt;
  rebuild();
  showSelection();
}

void PopUpChoice::rebuild() {
  actions_ = Gio::SimpleActionGroup::create();
  auto menu = Gio::Menu::create();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string name = "item" + std::to_string(i);
    auto action = actions_->add_action(name, [this, i] { choose(i); });
    action->set_enabled(items_[i].enabled);
    menu->append(items_[i].title, "choice." + name);
  }
  insert_action_group("choice", actions_);
  set_menu_model(menu);
}

void PopUpChoice::showSelection() { title_.set_text(selectedTitle()); }

std::string PopUpChoice::selectedTitle() const { return selected_ ? items_[*selected_].title : std::string(); }

std::string PopUpChoice::selectedValue() const { return selected_ ? items_[*selected_].value : std::string(); }

bool PopUpChoice::isItemEnabled(std::size_t index) const { return index < items_.size() && items_[index].enabled; }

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
