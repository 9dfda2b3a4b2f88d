#pragma once
// What the Sign Digitally and Signatures sheets show and send, without drawing: the appearance choices,
// when the picture pop-up may be used, the options a signature is made with, the options remembered
// between uses, the answers of the engine's sign and can-sign calls as the user reads them, and the
// texts of one row of the signatures list. Pure functions; main thread or tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::signatures {

// The user defaults key of the sign dialog's remembered options.
inline constexpr const char* kSignOptionsKey = "digitalSignOptions";

// The appearance codes offered, in item order: "picture" first only when a signature picture is
// selected in the drawing, then "box" and "invisible".
std::vector<std::string> signPlacements(bool pictureSelected);
// The item title of an appearance code.
std::string signPlacementTitle(const std::string& code);
// The code at a pop-up index (a missing index counts as 0; past the end gives the last).
std::string signPlacementAt(const std::vector<std::string>& placements, std::optional<std::size_t> index);

// The picture pop-up under an appearance: enabled only for "box" with a saved picture besides "None".
struct SignPictureRule {
  bool enabled = false;
  std::string tooltip;
};
SignPictureRule signPictureRule(const std::string& code, std::size_t pictureItems);

// The lock check box's tooltip: FieldMDP for a document already signed, DocMDP otherwise.
std::string signLockTooltip(bool alreadySigned);

// The item whose title equals `wanted`, else the first.
std::size_t signRememberedIndex(const std::vector<std::string>& titles, const std::optional<std::string>& wanted);

// The sheet's fields as the user left them.
struct SignForm {
  std::string reason, location, contact;
  bool lock = false;
  std::string appearance;    // the chosen code
  long long page = 0;        // the current sheet, from 0
  Json selectedPicture;      // the engine's description of the selected picture, or null
  Json pictureEntry;         // the chosen saved picture's entry, or null for "None"
};
// The options handed to the sign request: the texts, "lock", "appearance", "page", and "picture" (the
// selected picture's "id") for "picture" or "image" (the saved entry's preset image) for "box" when
// there is one.
Json signOptions(const SignForm& form);
// What the dialog remembers when the user signs.
Json signRemembered(const std::string& identity, const SignForm& form, const std::string& pictureTitle);
// A remembered string, empty when absent or not a string.
std::string signRememberedText(const Json& remembered, const std::string& key);

// The completion of a signature: the developer line "[sign] signed <field> <bytes> bytes" when it
// succeeded, else the alert's title and text.
struct SignOutcome {
  bool ok = false;
  std::string line;
  std::string title, text;
};
SignOutcome signOutcome(const Json& result, const std::optional<std::string>& fileName);

// The engine's answer to "can this be signed, and which signature picture is selected": either the
// dialog's inputs or the "Can't sign" alert.
struct CanSignAnswer {
  bool ok = false;
  bool alreadySigned = false;
  Json selectedPicture;  // null when none is selected
  std::string title, text;
};
CanSignAnswer readCanSign(const std::optional<Json>& value, const std::optional<std::string>& error,
                          const std::optional<std::string>& fileName);

// One row of the signatures list.
struct SignatureRowText {
  std::string status;   // the verdict as given ("error" when absent)
  std::string symbol;   // the seal glyph's name
  std::string colour;   // "#RRGGBB"
  std::string spoken;   // the verdict as spoken
  std::string name;
  std::vector<std::string> lines;
  std::string accessibleLabel;  // name, ", " and the spoken verdict
  std::string accessibleHelp;   // the lines joined with ". "
};
// `formatTime` writes a moment (milliseconds from 1970) for the user.
SignatureRowText signatureRow(const Json& record, const std::function<std::string(double millis)>& formatTime);
// The signatures of a check's result (absent or not a list: none), and the notes shown before them.
std::vector<Json> listedSignatures(const Json& result);
std::vector<std::string> signaturesNotes(const Json& result);

}  // namespace quova::signatures
