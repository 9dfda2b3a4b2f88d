/*
 * Defines two commands whose work is supplied from outside through setHandlers. Both read one
 * shared pair of functions at the moment they are performed, so handlers may be set after the
 * commands and menus exist. Until then, performing either command does nothing.
 */
#include "core/signatures/DigitalSignMenu.hpp"

namespace quova::DigitalSignMenu {

namespace {
struct DigitalSignMenuHandlers {
  std::function<void()> sign;
  std::function<void()> list;
};
// The function-local static is built on first use, so it does not depend on the order in which
// files initialise their globals.
DigitalSignMenuHandlers& digitalSignMenuHandlers() {
  static DigitalSignMenuHandlers handlers;
  return handlers;
}
}  // namespace

const Command signDigitally{.id = "signDigitally",
                            .title = "Sign Digitally\u2026",
                            .validate = validate,
                            .perform = [](CommandContext&) {
                              if (digitalSignMenuHandlers().sign) digitalSignMenuHandlers().sign();
                            }};

const Command showSignatures{.id = "showSignatures",
                             .title = "Signatures\u2026",
                             .validate = validate,
                             .perform = [](CommandContext&) {
                               if (digitalSignMenuHandlers().list) digitalSignMenuHandlers().list();
                             }};

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&signDigitally, &showSignatures};
  return all;
}

void setHandlers(std::function<void()> sign, std::function<void()> list) {
  // Replaces both functions together; an empty one turns its command into a no-op.
  digitalSignMenuHandlers() = {std::move(sign), std::move(list)};
}

// s.doc is tested first because the later terms read through it.
Validation validate(const MenuState& s) { return {s.doc && s.doc->hasFile && s.doc->ready && s.doc->pageCount > 0}; }

void addDocumentItems(MenuNode& bar) {
  MenuNode* document = bar.findSubmenu("Document");
  if (!document) {
    bar.children.push_back(MenuNode::submenu("Document"));
    // Points into bar.children; the pushes below go to the submenu's own children and leave it
    // valid.
    document = &bar.children.back();
  } else {
    document->children.push_back(MenuNode::separator());
  }
  document->children.push_back(MenuNode::item(signDigitally.title, signDigitally.id));
  document->children.push_back(MenuNode::item(showSignatures.title, showSignatures.id));
}

}  // namespace quova::DigitalSignMenu
