#pragma once
// The working copy behind the Custom Columns editor: the column definitions being edited, the selected
// one, the form's fields for it, the rows the form shows for its type, the Insert menu's tokens, adding
// and removing columns, and the definitions to save. Nothing leaves it until the user saves.
//
// No display needed; main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class ColumnsEditing {
 public:
  struct Type {
    const char* title;
    const char* key;
  };
  static const std::vector<Type>& types();
  // (token, menu title) of the measurements a formula can use.
  static const std::vector<std::pair<std::string, std::string>>& variables();
  static const std::vector<std::string>& functions();
  static const std::vector<std::string>& units();
  static const std::vector<std::string>& decimalsItems();

  // What the form holds for one definition.
  struct Form {
    std::string name;
    std::size_t type = 0;  // index into types()
    std::string options;   // joined by ", "
    std::string formula;
    std::string unit;
    std::size_t decimals = 0;  // 0 "Auto", k: k − 1 decimals
  };

  // `select` is clamped into the list (none when it is empty).
  ColumnsEditing(std::vector<Json> defs, long long select);

  const std::vector<Json>& defs() const { return defs_; }
  std::optional<std::size_t> selected() const { return selected_; }
  void select(std::optional<std::size_t> row);

  // The selected definition's type key ("text" for a missing or unknown one).
  std::string selectedType() const;
  // The form of the selected definition (an empty one without a selection).
  Form form() const;
  // Whether the form row ("name", "type", "options", "formula", "check", "unit", "decimals") shows for
  // the selected type.
  bool shows(std::string_view row) const;

  // Applies the form to the selected definition (nothing without one); true when its type changed.
  bool apply(const Form& form);

  // The Insert menu after its title: the variables' (title, token), an empty pair for a separator,
  // "[name]" of every other column, a separator, the functions.
  std::vector<std::pair<std::string, std::string>> insertItems() const;
  // The formula text after inserting `token`: a space first unless it is empty or ends with a space
  // or "(".
  static std::string inserted(const std::string& formula, const std::string& token);

  // "+": a text column keyed by the smallest free "colN", named "Column " and the new count; selected.
  void add();
  // "−": removes the selected column and selects the one now in its place (or the new last).
  void removeSelected();

  // The row's text in the list: the name (or "Untitled") and the type's title.
  std::pair<std::string, std::string> rowText(std::size_t row) const;

  // The definitions to save: empty names become "Column " and the 1-based position.
  std::vector<Json> result() const;

  // The formula check's generation: each new check (or emptying of the formula) makes older answers
  // stale.
  std::uint64_t nextCheck() { return ++checkGeneration_; }
  bool currentCheck(std::uint64_t generation) const { return generation == checkGeneration_; }

  // Trims spaces, tabs and other horizontal blanks at both ends.
  static std::string trimmed(std::string_view text);

 private:
  std::vector<Json> defs_;
  std::optional<std::size_t> selected_;
  std::uint64_t checkGeneration_ = 0;
};

}  // namespace quova
