/*
 * Builds the standard GTK pieces of a table, meant to be chained: the selection goes into the
 * column view, columns are appended to it, and the scroller takes the view as its child. Widgets
 * are created managed, so the parent they are placed in owns them and callers must not delete the
 * returned pointers.
 */
#include "app/foundation/DataTable.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"

namespace quova::DataTable {

Glib::RefPtr<Gtk::SingleSelection> selection(const Glib::RefPtr<Gio::ListModel>& rows) {
  auto chosen = Gtk::SingleSelection::create(rows);
  // With autoselect on, the model picks a row by itself when none is chosen, so a row taken back
  // would not stay unselected.
  chosen->set_autoselect(false);
  chosen->set_can_unselect(true);
  return chosen;
}

Gtk::ColumnView* table(const Glib::RefPtr<Gtk::SelectionModel>& selection, const char* cssClass, bool rowSeparators,
                       const std::string& name) {
  auto* view = Gtk::make_managed<Gtk::ColumnView>(selection);
  view->add_css_class(cssClass);
  view->set_show_row_separators(rowSeparators);
  axLabel(*view, name);
  return view;
}

void addColumn(Gtk::ColumnView& table, const Glib::RefPtr<Gtk::ListItemFactory>& factory, const ColumnShape& shape) {
  auto column = Gtk::ColumnViewColumn::create(shape.title, factory);
  column->set_fixed_width(shape.width);
  column->set_resizable(shape.resizable);
  column->set_expand(shape.expand);
  table.append_column(column);
}

Gtk::ScrolledWindow* scroller(Gtk::ColumnView& table, Gtk::PolicyType horizontal, Gtk::PolicyType vertical) {
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(horizontal, vertical);
  scroll->set_has_frame(true);
  scroll->set_child(table);
  return scroll;
}

Gtk::Label* textCell(double fontSize) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  // Ellipsizing also lets the label shrink below its text width, so long text does not force the
  // column wider.
  label->set_ellipsize(Pango::EllipsizeMode::END);
  label->set_hexpand(true);
  // The label fills the cell, and its text would sit in the middle without this.
  label->set_xalign(0);
  AppCss::addFont(*label, fontSize);
  return label;
}

void styleEditCell(Gtk::EditableLabel& edit, double fontSize, int weight, const std::string& name) {
  AppCss::addFont(edit, fontSize, weight);
  axLabel(edit, name);
}

Gtk::CheckButton* checkCell() {
  auto* check = Gtk::make_managed<Gtk::CheckButton>();
  check->set_halign(Gtk::Align::CENTER);
  return check;
}

}  // namespace quova::DataTable
