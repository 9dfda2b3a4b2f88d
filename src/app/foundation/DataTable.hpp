#pragma once
// The parts every table of a sheet or window sets up the same way: a selection over the rows that starts
// empty and lets a click take the row back, the column view with its look and accessible name, columns
// from their shapes, the framed scroller around it, and the cell factory that keeps each cell's state
// with its list item while the view binds and unbinds rows.
#include <gtkmm/columnview.h>
#include <gtkmm/listitem.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/signallistitemfactory.h>
#include <gtkmm/singleselection.h>

#include <functional>
#include <memory>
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
    auto cell = cellOf(item);
    if (!cell) return;
    if (shared->dropped) shared->dropped(*cell);
    std::erase(cells, cell);
  });
  return factory;
}

}  // namespace quova::DataTable
