#include "app/navigation/SidebarController.hpp"

namespace quova {

SidebarController::SidebarController() {
  view_.add_css_class("pane");
  view_.add_css_class("sidebar");
  heading_.set_text("Sheets");
  heading_.set_xalign(0);
  heading_.set_margin(10);
  heading_.add_css_class("heading");
  view_.append(heading_);
  scroller_.set_child(list_);
  scroller_.set_vexpand(true);
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  view_.append(scroller_);
  list_.set_selection_mode(Gtk::SelectionMode::SINGLE);
  list_.signal_row_selected().connect([this](Gtk::ListBoxRow* row) {
    if (selecting_ || !row || !onSelect) return;
    onSelect(row->get_index());
  });
}

void SidebarController::setRows(std::vector<SheetRow> rows) {
  if (rows == rows_) return;
  rows_ = std::move(rows);
  selecting_ = true;
  while (auto* child = list_.get_row_at_index(0)) list_.remove(*child);
  for (const auto& r : rows_) {
    std::string text = r.label;
    if (!r.title.empty()) text += " \u2014 " + r.title;
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_text(text);  // document text is never markup
    label->set_xalign(0);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    label->set_margin_start(10);
    label->set_margin_end(10);
    label->set_margin_top(4);
    label->set_margin_bottom(4);
    list_.append(*label);
  }
  selecting_ = false;
}

void SidebarController::setCurrent(long long index) {
  selecting_ = true;
  if (auto* row = list_.get_row_at_index(static_cast<int>(index))) list_.select_row(*row);
  selecting_ = false;
}

}  // namespace quova
