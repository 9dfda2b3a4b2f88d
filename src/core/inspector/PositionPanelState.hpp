#pragma once
// The Position rows of the Properties form as data: the four fields (left edge, top edge, width and
// height of the selected markups) with their labels and tooltips, the number texts they show, and what
// the panel does when it shows a selection, when the engine's geometry arrives and when a field ends
// editing. The pane's view only moves texts in and out of its fields; the engine measures and moves
// the markups and reads the typed lengths.
//
// Requests are counted: an answer that belongs to an older request (a newer selection was shown, or a
// refused value asked again) is dropped, and a field that is being edited keeps the user's text.
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quova::inspector {

struct PositionField {
  std::string_view key;    // "x", "y", "w", "h": the keys of the engine's geometry
  std::string_view sub;    // the sub-label in the form
  std::string_view label;  // the accessibility label, and the start of the tooltip
};
const std::array<PositionField, 4>& positionFields();
// "Left edge, from the sheet's left: points, or a length in the sheet's scale (12'-6", 3.5 m)".
std::string positionTooltip(const PositionField& field);

// A geometry value as a field shows it: a whole number without decimals ("12"), any other value with
// two decimals less one trailing zero ("12.5", "12.25", and "12.0" for a value just above 12). Values
// too large for a 64-bit whole number show in the shortest exponent form.
std::string positionNumber(double value);

class PositionPanelState {
 public:
  // A geometry request: the script to evaluate and the request it answers.
  struct Ask {
    unsigned request = 0;
    std::string script;  // window.quova.selectionGeometry([ids])
  };
  // What an answer puts into the view: texts by key (fields being edited left out), whether the fields
  // are enabled, and the scale line (none: hidden, keeping its old text).
  struct Fill {
    std::map<std::string, std::string> texts;
    bool enabled = true;
    std::optional<std::string> scaled;
  };
  // What ending the editing of a field does.
  struct Commit {
    enum class Kind { nothing, restore, send } kind = Kind::nothing;
    std::string text;    // restore: the text the field shows again
    std::string script;  // send: window.quova.setSelectionGeometry({key: text}, [ids])
  };

  // Shows the ids (the fields are enabled again first); the request to make, none without a document
  // or without ids (the fields then keep their texts).
  std::optional<Ask> show(const std::vector<std::string>& ids, bool haveDocument);
  // The engine's answer to `request`; none when it is dropped (older request, not JSON text of an object).
  std::optional<Fill> answer(unsigned request, const std::optional<std::string>& result,
                             const std::set<std::string>& editing);
  // A field ended editing with `typed`. Unknown keys and a missing document do nothing.
  Commit commit(const std::string& key, const std::string& typed, bool haveDocument);
  // The engine's answer to a sent value. A non-empty text is a refusal: the panel beeps, enables its
  // fields and asks the geometry again (the returned request; none without a document or ids).
  struct Refusal {
    std::optional<Ask> ask;
  };
  std::optional<Refusal> sent(const std::optional<std::string>& result, bool haveDocument);

  const std::vector<std::string>& ids() const { return ids_; }
  unsigned asked() const { return asked_; }
  std::optional<std::string> shown(const std::string& key) const;

 private:
  Ask request();

  std::vector<std::string> ids_;
  std::map<std::string, std::string> shown_;
  unsigned asked_ = 0;
};

}  // namespace quova::inspector
