#pragma once
// The Signatures submenu of the Tools menu without GTK: the saved signatures (initials among them), the
// date-beside switch and "Add Signature…", with what each item needs to be enabled; and the developer
// run "--signature [name]" that places a typed signature and saves.
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "core/foundation/Json.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova::SignatureMenu {

struct Item {
  enum class Kind { signature, note, separator, dateBeside, add };
  Kind kind;
  std::string title;
  bool enabled = true;
  bool checked = false;
  Json entry;  // the signature's entry (signature items)
  bool operator==(const Item&) const = default;
};

// The submenu for the saved signatures in tool-chest order. `usable`: the focused window has a file
// and its engine is ready; without it the signatures and "Add Signature…" are disabled, while the
// date switch stays enabled.
std::vector<Item> items(const std::vector<Json>& saved, bool dateBeside, bool usable);

// The items as menu nodes: a signature runs "useSignature" with its place among the saved signatures.
std::vector<MenuNode> nodes(const std::vector<Item>& items);
// The saved signature at that place, as the submenu lists them now.
std::optional<Json> savedAt(const std::optional<std::string>& place);

// The commands of the submenu: useSignature (a saved signature, by place), toggleSignatureDate (the date
// beside a placed signature) and addSignature (the Add Signature sheet).
const std::vector<const Command*>& commands();
// Puts the "Signatures" submenu, filled while the application runs, into the bar's Tools menu right
// after its "Create Stamp…" item, or at the menu's end without one.
void addSubmenu(MenuNode& bar);

// The signer of "--signature": the argument after the flag unless there is none, it begins with "-"
// or it ends in ".pdf" in any letter case; then the sample signer.
inline constexpr std::string_view sampleSigner = "Ada Lane";
std::string signerName(const LaunchArgs& args);

// The engine script of that run, given "entry" and "flatten": lists the signature pictures already
// placed, places the entry with the date beside it, flattens when asked, saves, and answers one line.
extern const std::string_view devScript;

}  // namespace quova::SignatureMenu
