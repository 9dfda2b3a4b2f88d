/*
 * Builds the rows for the saved signatures, turns them into menu nodes and defines the commands
 * those nodes run. A signature travels as its position: nodes writes it as the command's
 * parameter, and useSignature hands it to savedAt, which looks it up in the tool chest as it then
 * stands. The position is thus right only while the list is the one the menu was built from. The
 * rest serves a developer run: choosing the signer's name and the script that places a signature.
 */
#include "core/signatures/SignatureMenu.hpp"

#include <algorithm>
#include <cctype>

#include "core/foundation/Settings.hpp"
#include "core/shell/CommandTarget.hpp"
#include "core/signatures/SignaturePictures.hpp"

namespace quova::SignatureMenu {

std::vector<Item> items(const std::vector<Json>& saved, bool dateBeside, bool usable) {
  using K = Item::Kind;
  std::vector<Item> out;
  for (const auto& e : saved) out.push_back({K::signature, json::str(e, "name").value_or("Signature"), usable, false, e});
  if (saved.empty()) out.push_back({K::note, "No Signatures Yet", false, false, nullptr});
  out.push_back({K::separator, "", true, false, nullptr});
  out.push_back({K::dateBeside, "Date Beside Signature", true, dateBeside, nullptr});
  out.push_back({K::separator, "", true, false, nullptr});
  out.push_back({K::add, "Add Signature\u2026", usable, false, nullptr});
  return out;
}

// Only titles and commands pass into the nodes; the items' `enabled` and `checked` are not read
// here. The commands work out those states themselves in their validate functions.
std::vector<MenuNode> nodes(const std::vector<Item>& list) {
  std::vector<MenuNode> out;
  std::size_t place = 0;
  for (const auto& item : list) {
    switch (item.kind) {
      case Item::Kind::signature: {
        MenuNode node = MenuNode::item(item.title, "useSignature");
        // Counts signature items alone, so notes and separators do not shift it: two saved
        // signatures get "0" and "1".
        node.parameter = std::to_string(place++);
        out.push_back(std::move(node));
        break;
      }
      case Item::Kind::note: out.push_back(MenuNode::header(item.title)); break;
      case Item::Kind::separator: out.push_back(MenuNode::separator()); break;
      case Item::Kind::dateBeside: out.push_back(MenuNode::item(item.title, "toggleSignatureDate")); break;
      case Item::Kind::add: out.push_back(MenuNode::item(item.title, "addSignature")); break;
    }
  }
  return out;
}

std::optional<Json> savedAt(const std::optional<std::string>& place) {
  // With digits only and at most six of them, stoul below cannot throw: the largest value is
  // 999999, which the bounds test then handles.
  if (!place || place->empty() || place->size() > 6 ||
      !std::all_of(place->begin(), place->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const auto all = Signatures::saved();
  const std::size_t at = std::stoul(*place);
  if (at >= all.size() || !all[at].is_object()) return std::nullopt;
  return all[at];
}

namespace {

Validation sigMenuUsable(const MenuState& s) { return {s.doc && s.doc->hasFile && s.doc->ready}; }

}  // namespace

const std::vector<const Command*>& commands() {
  // The commands are static because the returned list holds their addresses, which must stay valid
  // after the call.
  static const Command useSignature{.id = "useSignature", .title = "Signature", .listed = false,
                                    .validate = sigMenuUsable,
                                    .perform = [](CommandContext& c) {
                                      if (!c.window) return;
                                      if (auto entry = savedAt(c.parameter)) c.window->document().useSignature(*entry);
                                    }};
  static const Command toggleDate{.id = "toggleSignatureDate", .title = "Date Beside Signature",
                                  .validate = [](const MenuState& s) { return Validation{.enabled = true, .checked = s.signatureDateBeside}; },
                                  .perform = [](CommandContext& c) {
                                    // Flips the preference as read now, not the check mark on
                                    // show, then sets the mark to the new value so that the two
                                    // agree.
                                    const bool on = !Signatures::dateBeside(Settings::store());
                                    Signatures::setDateBeside(Settings::store(), on);
                                    if (c.app) c.app->setChecked("toggleSignatureDate", on);
                                  },
                                  .checkable = true};
  static const Command addSignature{.id = "addSignature", .title = "Add Signature\u2026", .validate = sigMenuUsable,
                                    .perform = [](CommandContext& c) {
                                      if (c.window) c.window->addSignature();
                                    }};
  static const std::vector<const Command*> all{&useSignature, &toggleDate, &addSignature};
  return all;
}

void addSubmenu(MenuNode& bar) {
  for (auto& menu : bar.children) {
    // The first submenu titled "Tools" takes the new one and ends the search; a bar without it
    // stays unchanged.
    if (menu.kind != MenuNode::Kind::Submenu || menu.title != "Tools") continue;
    auto& items = menu.children;
    // Looked up by command, so rewording that item's title does not move the submenu.
    auto at = std::find_if(items.begin(), items.end(), [](const MenuNode& n) { return n.command == "createStamp"; });
    MenuNode submenu = MenuNode::submenu("Signatures", {}, "signatures");
    if (at == items.end()) items.push_back(std::move(submenu));
    else items.insert(at + 1, std::move(submenu));
    return;
  }
}

std::string signerName(const LaunchArgs& args) {
  auto next = args.after("--signature");
  if (!next || next->empty() || next->front() == '-') return std::string(sampleSigner);
  std::string lower = *next;
  // The lower-cased copy serves the ending test only, and the name is returned as typed:
  // "Contract.PDF" gives the sample signer, "Ada B" gives itself. The lambda takes unsigned char
  // because tolower is undefined for most negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.size() >= 4 && lower.ends_with(".pdf")) return std::string(sampleSigner);
  return *next;
}

// The text awaits and returns at its top level, so it must run as the body of an async function.
// `had` is collected before placing, which keeps the new signature out of it. `parts` holds the
// placed picture and whatever shares its group, so that they are flattened together.
const std::string_view devScript =
    "window.quova.select([]);"
    "const had = window.quova.model.all().filter((m) => m.type === 'snapshot' && m.signature && m.image)"
    ".map((m) => m.signature.name + '/' + m.signature.kind).join(',') || 'none';"
    "const id = await window.quova.placeSignature(entry, null, { date: true });"
    "if (!id) return 'not placed';"
    "const all = window.quova.model.all();"
    "const placed = all.find((m) => m.id === id);"
    "const parts = all.filter((m) => m.id === id || (placed.group && m.group === placed.group));"
    "if (flatten) await window.quova.flatten(parts.map((m) => m.id));"
    "await window.quova.save();"
    "const rect = placed.geometry.rect.map((v) => v.toFixed(1)).join(',');"
    "return id + ' ' + rect + ' ' + parts.map((m) => m.type + ':' + (m.type === 'text' ? m.contents : m.subject))"
    ".join(' ') + ' had ' + had;";

}  // namespace quova::SignatureMenu
