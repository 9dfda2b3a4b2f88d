#pragma once
// What a document window knows of its PDF form, from the engine's three form messages: "form" (the
// form's state after it loads or changes), "formField" (the field being edited on the sheet, or none)
// and "formAlert" (a value the form refused). Plain values and pure functions: the window's forms
// feature keeps one FormState and acts on what each message asks of it. No GTK; used on one thread.
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/DefaultsAccess.hpp"

namespace quova::forms {

// The key of the Highlight Fields switch in the standard defaults.
inline constexpr std::string_view highlightKey = "formsHighlightFields";

struct FormState {
  long long fieldCount = 0;
  std::vector<std::string> scriptsNotRun;
  std::optional<Json> focusedField;  // the field dictionary as the engine describes it
};

// What a "form" message asks of the window besides the new state.
struct FormUpdate {
  bool loaded = false;     // the form has just loaded: send the highlight setting, arm the screenshot aid
  bool markDirty = false;  // the values changed the document (a false "dirty" never clears it)
};

// Takes a "form" message: the count from "fields" (0 when absent), the scripts not run from
// "unsupported" (emptied when that is absent and there are no fields), and on "load" no focused field.
FormUpdate applyForm(FormState& state, const Json& body);
// Takes a "formField" message: its "field" dictionary, or no field when there is none.
void applyFormField(FormState& state, const Json& body);

// A refused value, as the user is told of it.
struct FormAlert {
  std::string title;
  std::string text;
  std::string devLine;  // the diagnostic line of a developer run, without its line break
};
FormAlert alertOf(const Json& body);

// The form's part of the status band: empty below one field, else "N field(s)" and, with scripts not
// run, " (M script(s) not run)".
std::string statusText(long long fields, long long notRun);

// The field panel shows while a field has the focus and no markup is selected.
bool panelShown(const FormState& state, bool selectionEmpty);

// Highlight Fields as the standard defaults hold it; false when never set.
bool highlight(const DefaultsAccess& defaults);
// The engine call that passes the highlight setting on.
std::string highlightCall(bool on);

}  // namespace quova::forms
