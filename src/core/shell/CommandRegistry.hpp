#pragma once
// The application's commands, one registry that the menu bar, the command palette and the shortcut
// listing all read: each command's id (its action name), title, key and validation.
//
// GTK has no "validate before the menu opens" hook, so enabling, check marks and dynamic titles are
// recomputed from a snapshot of the state whenever that state changes (the focused window, the
// selection, the sheet count, the dirty state); validate() is that one function per command.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/MenuKey.hpp"
#include "core/shell/SingleKeyChoice.hpp"

namespace quova {

// What validation reads of the focused document.
struct DocSnapshot {
  bool hasFile = false;         // a file is loaded (not an empty window)
  bool windowIsKey = false;
  bool editingText = false;     // the engine edits a text markup
  bool drawingFocused = false;  // the window's focus is in the drawing of either pane
  std::string selectedText;     // text selected in the drawing
  long long selectedSheets = 1; // the sheets a sheet command acts on
  long long pageCount = 0;
  bool syncLinked = false;
  size_t selectedMarkups = 0;
  bool comparing = false;
  bool isSet = false;
  bool dirty = false;
};

struct MenuState {
  std::optional<DocSnapshot> doc;    // the focused document; none without one
  bool snap = false;                 // the "snap" setting
  bool showCollaborators = false;
  bool showMarkups = true;           // the application-wide "Show Markups" check
  bool copyTargetAvailable = false;  // outside the drawing, the focused widget can copy
};

struct Validation {
  bool enabled = true;
  std::optional<std::string> title;  // a new title, when the command's title changes
  std::optional<bool> checked;       // the check mark, for commands that show one
  bool operator==(const Validation&) const = default;
};

struct Command {
  std::string id;                        // the action name, "saveDocument"
  std::optional<std::string> parameter;  // what the item hands its action: a tool id, a markup kind
  std::string title;                     // the title as built
  std::optional<MenuKey> key;
  bool keyIsShownOnly = false;           // the key is typed to the drawing, not registered (tool keys)
  bool listed = true;                    // false for actions of menus filled when they open
  std::function<Validation(const MenuState&)> validate;  // none: always enabled
};

class CommandRegistry {
 public:
  // A feature's validator answers for its own commands and gives no answer for all others.
  using FeatureValidator = std::function<std::optional<Validation>(std::string_view id, const MenuState&)>;

  // Adds a command; one whose id and parameter are already present is refused (false).
  bool add(Command command);
  const Command* find(std::string_view id, const std::optional<std::string>& parameter = std::nullopt) const;
  const std::vector<Command>& all() const { return commands_; }
  // Changes the key of a command (the shortcut catalogue's override); false when it is unknown.
  bool setKey(std::string_view id, const std::optional<std::string>& parameter, std::optional<MenuKey> key);

  void addFeatureValidator(FeatureValidator validator);
  // The feature validators first, in the order they were added, then the command's own rule.
  Validation validate(std::string_view id, const MenuState& state) const;

  // The shell's own commands, in menu order, with one Choose Tool command per catalogue tool.
  static CommandRegistry standard(const std::vector<KeyedTool>& tools = {});
  // The shell's rule for a command id (enabling, check mark, title), without feature validators.
  static Validation shellRule(std::string_view id, const MenuState& state);

 private:
  std::vector<Command> commands_;
  std::vector<FeatureValidator> featureValidators_;
};

}  // namespace quova
