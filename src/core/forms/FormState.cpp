/*
 * Reads the engine's form messages into a FormState and derives from such data what the window
 * shows or sends back. applyForm and applyFormField change the state passed to them; the other
 * functions compute from their arguments alone. Absent entries fall back to defaults.
 */
#include "core/forms/FormState.hpp"

#include <algorithm>

namespace quova::forms {

FormUpdate applyForm(FormState& state, const Json& body) {
  state.fieldCount = json::integer(body, "fields").value_or(0);
  // Only a list of strings is a list of names; a list with anything else in it counts as absent.
  const Json* unsupported = json::array(body, "unsupported");
  // An empty list passes this test too, so it replaces the stored names with none.
  bool names = unsupported && std::all_of(unsupported->begin(), unsupported->end(),
                                          [](const Json& v) { return v.is_string(); });
  // Without a valid list, a form that has fields keeps the names from an earlier message; only a
  // form of no fields clears them.
  if (names)
    state.scriptsNotRun = unsupported->get<std::vector<std::string>>();
  else if (state.fieldCount == 0)
    state.scriptsNotRun.clear();
  FormUpdate update;
  update.loaded = json::str(body, "reason") == "load";
  if (update.loaded) state.focusedField.reset();
  update.markDirty = json::boolean(body, "dirty") == true;
  return update;
}

void applyFormField(FormState& state, const Json& body) {
  if (const Json* field = json::object(body, "field"))
    state.focusedField = *field;
  else
    state.focusedField.reset();
}

namespace {
std::string formsLinesJoined(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The first half of a CR LF pair is skipped so that the pair gives one separator: "a\r\nb"
    // becomes "a | b", while two line feeds in a row give two separators.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r')
      out += " | ";
    else
      out += text[i];
  }
  return out;
}
}  // namespace

FormAlert alertOf(const Json& body) {
  std::string message = json::str(body, "message").value_or("");
  auto name = json::str(body, "name");
  FormAlert alert;
  // A message without a name gets the general title, and its devLine shows "-" in place of the
  // name.
  alert.title = name ? "\u201C" + *name + "\u201D can't take that value" : std::string("Some values weren't filled in");
  alert.text = message + "\n\nThe field keeps the value it had.";
  alert.devLine = "[form] alert " + name.value_or("-") + ": " + formsLinesJoined(message);
  return alert;
}

std::string statusText(long long fields, long long notRun) {
  if (fields < 1) return "";
  // Each count picks its own plural: 3 and 1 give "3 fields (1 script not run)", 1 and 0 give "1
  // field".
  std::string text = std::to_string(fields) + (fields == 1 ? " field" : " fields");
  if (notRun >= 1) text += " (" + std::to_string(notRun) + (notRun == 1 ? " script" : " scripts") + " not run)";
  return text;
}

bool panelShown(const FormState& state, bool selectionEmpty) { return selectionEmpty && state.focusedField.has_value(); }

bool highlight(const DefaultsAccess& defaults) {
  // The accessor may be unset, which reads as off, as does a stored value that is not a boolean.
  if (!defaults.get) return false;
  auto value = defaults.get(highlightKey);
  return value && value->is_boolean() && value->get<bool>();
}

std::string highlightCall(bool on) { return std::string("window.quova.setFormHighlight(") + (on ? "true" : "false") + ")"; }

}  // namespace quova::forms
