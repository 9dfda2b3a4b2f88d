#pragma once
// The Custom Columns editor: the form of the "Custom Columns" sheet, with the list of columns and its
// +/− buttons on the left and the selected column's Name, Type, Choices, Formula (with its Insert menu
// and the live check), Unit and Decimals on the right. It edits a working copy (ColumnsEditing); the
// sheet's "Save Columns" hands `result()` to the engine.
//
// Main thread. The sheet's completion holds the editor; formula checks hold it weakly.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/markups/ColumnsEditing.hpp"

namespace quova {

class FormGrid;

class ColumnsEditor : public std::enable_shared_from_this<ColumnsEditor> {
 public:
  // Checks a formula in the engine: (formula, definitions, key) and the answer (value or error text).
  using CheckDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
  using Check = std::function<void(const std::string& formula, const Json& cols, const std::string& key, CheckDone)>;

  static std::shared_ptr<ColumnsEditor> create(std::vector<Json> defs, long long select, Check check);
  ~ColumnsEditor();
  ColumnsEditor(const ColumnsEditor&) = delete;
  ColumnsEditor& operator=(const ColumnsEditor&) = delete;

  Gtk::Widget& view() { return root_; }
  Gtk::Entry& nameField() { return name_; }
  Gtk::Button& addButton() { return add_; }
  Gtk::DropDown& typeChoice() { return *type_; }
  Gtk::Entry& formulaField() { return formula_; }
  std::vector<Json> result() const { return editing_.result(); }
  const ColumnsEditing& editing() const { return editing_; }
  std::string checkText() const { return check_.get_text(); }

 private:
  ColumnsEditor(std::vector<Json> defs, long long select, Check check);
  void build();
  void reloadList();
  void load();
  void changed();
  void checkFormula();
  void insert(const std::string& token);
  void rebuildInsert();
  void showRows();

  ColumnsEditing editing_;
  Check checkEngine_;
  Gtk::Box root_{Gtk::Orientation::HORIZONTAL, 0};
  Gtk::ScrolledWindow scroll_;
  Gtk::ListBox list_;
  Gtk::Button add_{"+"};
  Gtk::Button remove_{"\u2212"};
  Gtk::Entry name_;
  Gtk::DropDown* type_ = nullptr;
  Gtk::Entry options_;
  Gtk::Entry formula_;
  Gtk::MenuButton insert_;
  Gtk::Label check_;
  Gtk::ComboBoxText unit_{true};
  Gtk::DropDown* decimals_ = nullptr;
  std::unique_ptr<FormGrid> form_;
  std::vector<std::pair<std::string, std::vector<Gtk::Widget*>>> rows_;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  bool loading_ = false;
};

}  // namespace quova
