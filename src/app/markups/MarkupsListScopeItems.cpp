// The Markups List actions menu's This File / Whole Set items (present while the document belongs to an
// open set) and its Pop Out / Dock item.
#include <gtkmm.h>

#include "app/markups/MarkupsListController.hpp"
#include "core/layout/DetachMenu.hpp"
#include "core/layout/DetachedSections.hpp"
#include "core/layout/LayoutRules.hpp"

namespace quova {

void MarkupsListController::addScopeActions() {
  auto alive = [this, witness = lifetime_.witness()]() -> MarkupsListController* { return witness ? this : nullptr; };
  scopeAction_ = Gio::SimpleAction::create_radio_string("scope", "file");
  scopeAction_->signal_activate().connect([alive](const Glib::VariantBase& target) {
    auto* self = alive();
    if (!self) return;
    const bool set = target.is_of_type(Glib::VARIANT_TYPE_STRING) &&
                     Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(target).get() == "set";
    self->setScope(set ? MarkupRowModel::Scope::set : MarkupRowModel::Scope::file);
  });
  actionGroup_->add_action(scopeAction_);
  // Pop Out / Dock floats the list in a panel of its own or puts it back, as View ▸ Pop Out Markups List.
  actionGroup_->add_action("detach", [] {
    if (auto app = Gtk::Application::get_default())
      app->activate_action(DetachMenu::command(layout::Section::list).id);
  });
}

Glib::RefPtr<Gio::Menu> MarkupsListController::scopeSection() const {
  const bool set = model_.scope() == MarkupRowModel::Scope::set;
  if (scopeAction_) scopeAction_->set_state(Glib::Variant<Glib::ustring>::create(set ? "set" : "file"));
  if (!setOpen()) return nullptr;
  auto section = Gio::Menu::create();
  for (const auto& [title, target] : {std::pair{"This File", "file"}, std::pair{"Whole Set", "set"}}) {
    auto item = Gio::MenuItem::create(title, "");
    item->set_action_and_target("list.scope", Glib::Variant<Glib::ustring>::create(target));
    section->append_item(item);
  }
  return section;
}

Glib::RefPtr<Gio::Menu> MarkupsListController::dockSection() const {
  auto section = Gio::Menu::create();
  const auto list = layout::Section::list;
  section->append(layout::menuTitle(list, layout::isDetached(list, layout::PaneSettings::current())), "list.detach");
  return section;
}

}  // namespace quova
