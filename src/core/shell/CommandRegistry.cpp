/*
 * Holds copies of command records in one vector and searches it from the front. An exact lookup
 * matches id and parameter, while rules and availability go by id alone, through the first record
 * that has it. The standard set is copied from the command table, with Choose Tool multiplied by
 * the tools passed in.
 */
#include "core/shell/CommandRegistry.hpp"

#include <algorithm>

#include "core/forms/FormsMenu.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/EngineReadiness.hpp"

namespace quova {

bool CommandRegistry::add(Command command) {
  if (find(command.id, command.parameter)) return false;
  commands_.push_back(std::move(command));
  return true;
}

// An absent parameter matches only a record without one, so finding a chooseTool item takes its
// tool id. The pointer holds until the next add, which may move the vector.
const Command* CommandRegistry::find(std::string_view id, const std::optional<std::string>& parameter) const {
  for (const auto& c : commands_)
    if (c.id == id && c.parameter == parameter) return &c;
  return nullptr;
}

const Command* CommandRegistry::findAny(std::string_view id) const {
  for (const auto& c : commands_)
    if (c.id == id) return &c;
  return nullptr;
}

bool CommandRegistry::setKey(std::string_view id, const std::optional<std::string>& parameter, std::optional<MenuKey> k) {
  for (auto& c : commands_)
    if (c.id == id && c.parameter == parameter) {
      c.key = std::move(k);
      return true;
    }
  return false;
}

Validation CommandRegistry::validate(std::string_view id, const MenuState& state) const {
  const Command* c = findAny(id);
  // A block from the forms menu wins over the command's own rule, even for an unknown id.
  if (FormsMenu::blocksPageCommand(id, state)) return Validation{false};
  return c && c->validate ? c->validate(state) : Validation{};
}

bool CommandRegistry::available(std::string_view id) const {
  const Command* c = findAny(id);
  return c && c->perform && !EngineReadiness::waits(c->id);
}

std::optional<std::string> CommandRegistry::unavailableReason(std::string_view id) const {
  const Command* c = findAny(id);
  if (!c || available(id)) return std::nullopt;
  if (!c->unavailable.empty()) return c->unavailable;
  return std::nullopt;
}

CommandRegistry CommandRegistry::standard(const std::vector<KeyedTool>& tools) {
  CommandRegistry r;
  for (const Command* entry : Commands::menuBar()) {
    if (entry == &Commands::chooseTool) {
      // One item per catalogue tool the drawing draws with; its key is typed to the drawing, not registered.
      for (const auto& t : tools) {
        if (!EngineReadiness::toolBuilt(t.id)) continue;
        Command c = *entry;
        c.parameter = t.id;
        c.title = t.title;
        // A tool with an empty key gets none, rather than a MenuKey of modifiers alone.
        c.key = t.key.empty() ? std::nullopt : std::optional(MenuKey{t.key, t.modifiers});
        r.add(std::move(c));
      }
    } else {
      r.add(*entry);
    }
  }
  return r;
}

}  // namespace quova
