#pragma once
// The parts every table of a sheet or window sets up the same way: a selection over the rows that starts
// empty and lets a click take the row back, the column view with its look and accessible name, columns
// from their shapes, the framed scroller around it, and the cell factory that keeps each cell's state
// with its list item while the view binds and unbinds rows.
#include <glibmm/main.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/columnview.h>
#include <gtkmm/editablelabel.h>
#include <gtkmm/label.h>
#include <gtkmm/listitem.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/signallistitemfactory.h>
#include <gtkmm/singleselection.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/KeptWith.hpp"

namespace quova::DataTable {

// One row at a time, none at first, a click on the chosen row takes it back.
Glib::RefPtr<Gtk::SingleSelection> selection(const Glib::RefPtr<Gio::ListModel>& rows);

// A column view over `selection` with the style class `cssClass`, named `name` for assistive tools.
Gtk::ColumnView* table(const Glib::RefPtr<Gtk::SelectionModel>& selection, const char* cssClass, bool rowSeparators,
                       const std::string& name);

struct ColumnShape {
  const char* title;
  int width;  // -1: as wide as its cells ask
  bool resizable;
  bool expand;
};

void addColumn(Gtk::ColumnView& table, const Glib::RefPtr<Gtk::ListItemFactory>& factory, const ColumnShape& shape);

// The table in a framed scroller.
Gtk::ScrolledWindow* scroller(Gtk::ColumnView& table, Gtk::PolicyType horizontal, Gtk::PolicyType vertical);

// What a cell factory does with its cells beyond keeping them.
template <class Cell>
struct CellHooks {
  // Makes the cell's widgets; answers the list item's child.
  std::function<Gtk::Widget&(const std::shared_ptr<Cell>&)> build;
  // Shows the row the cell was bound to (its `row`).
  std::function<void(Cell&)> fill;
  // Before the cell lets go of its row; before it is dropped with its list item.
  std::function<void(Cell&)> unbound = {};
  std::function<void(Cell&)> dropped = {};
  // For an owner that may go before its list items (a window kept until the process ends): once this has
  // expired, the cells list is gone too and a dropped cell is left alone.
  std::optional<std::weak_ptr<bool>> owner = {};
};

// A factory of cells of `column`: each a `Cell` (with `column` and an optional `row`) kept with its list
// item under `key` and listed in `cells` while it lives.
template <class Cell, class Column>
Glib::RefPtr<Gtk::ListItemFactory> cellFactory(const char* key, Column column, std::vector<std::shared_ptr<Cell>>& cells,
                                               CellHooks<Cell> hooks) {
  auto factory = Gtk::SignalListItemFactory::create();
  auto shared = std::make_shared<CellHooks<Cell>>(std::move(hooks));
  factory->signal_setup().connect([key, column, &cells, shared](const Glib::RefPtr<Gtk::ListItem>& item) {
    auto cell = std::make_shared<Cell>();
    cell->column = column;
    item->set_child(shared->build(cell));
    keepWith(*item, key, cell);
    cells.push_back(std::move(cell));
  });
  auto cellOf = [key](const Glib::RefPtr<Gtk::ListItem>& item) { return keptWith<Cell>(*item, key); };
  factory->signal_bind().connect([cellOf, shared](const Glib::RefPtr<Gtk::ListItem>& item) {
    if (auto cell = cellOf(item)) {
      cell->row = static_cast<std::size_t>(item->get_position());
      shared->fill(*cell);
    }
  });
  factory->signal_unbind().connect([cellOf, shared](const Glib::RefPtr<Gtk::ListItem>& item) {
    if (auto cell = cellOf(item)) {
      if (shared->unbound) shared->unbound(*cell);
      cell->row.reset();
    }
  });
  factory->signal_teardown().connect([cellOf, &cells, shared](const Glib::RefPtr<Gtk::ListItem>& item) {
    if (shared->owner && shared->owner->expired()) return;
    auto cell = cellOf(item);
    if (!cell) return;
    if (shared->dropped) shared->dropped(*cell);
    std::erase(cells, cell);
  });
  return factory;
}

// A cell's text: one line cut at its end, from the left, in the table's font.
Gtk::Label* textCell(double fontSize);

// The font and the accessible name of an editable cell.
void styleEditCell(Gtk::EditableLabel& edit, double fontSize, int weight, const std::string& name);

// A cell's text that a double click edits, named `name` for assistive tools; `(owner->*changed)(cell)`
// runs when editing starts or stops, while both are there.
template <class Owner, class Cell>
Gtk::EditableLabel* editCell(double fontSize, int weight, const std::string& name, std::weak_ptr<Owner> owner,
                             std::weak_ptr<Cell> cell, void (Owner::*changed)(Cell&)) {
  auto* edit = Gtk::make_managed<Gtk::EditableLabel>();
  edit->set_hexpand(true);
  styleEditCell(*edit, fontSize, weight, name);
  edit->property_editing().signal_changed().connect([owner, cell, changed] {
    auto self = owner.lock();
    auto c = cell.lock();
    if (self && c) ((*self).*changed)(*c);
  });
  return edit;
}

// A centred check box.
Gtk::CheckButton* checkCell();

// Runs `(owner->*step)()` on a later turn (a box is still handling its own click), if the owner is there.
template <class Owner>
void later(std::weak_ptr<Owner> owner, void (Owner::*step)()) {
  Glib::signal_idle().connect_once([owner, step] {
    if (auto self = owner.lock()) ((*self).*step)();
  });
}

}  // namespace quova::DataTable
