/*
 * Translates between the engine's JSON and what the signing sheets show. Before signing,
 * readCanSign yields either the dialog's inputs or an alert, the placement and picture functions
 * fill the pop-ups, and signOptions packs the finished form for the engine; signOutcome then words
 * the engine's reply. For the signatures list, listedSignatures takes the records out of a check's
 * result and signatureRow turns one record into its texts. Missing or mistyped values fall back to
 * defaults, so a partial answer still gives something to show.
 */
#include "core/signatures/SignForms.hpp"

#include <algorithm>

#include "core/foundation/UnicodeText.hpp"

namespace quova::signatures {

namespace {
// One lasting null, so signFormsMember can return a reference even when there is nothing to refer
// to.
const Json& signFormsNull() {
  static const Json none;
  return none;
}
// The result refers into `j` or to the shared null, so `j` must outlive it. A `j` that is not an
// object gives null as well, which lets lookups be chained without checks.
const Json& signFormsMember(const Json& j, const char* key) {
  if (!j.is_object()) return signFormsNull();
  auto it = j.find(key);
  return it == j.end() ? signFormsNull() : *it;
}
// The engine may send a value as JSON text. Text that does not parse becomes an empty object; a
// value that is not a string passes through unchanged.
Json signFormsParsed(const Json& value) {
  if (value.is_string()) return json::parse(value.get<std::string>()).value_or(Json::object());
  return value;
}
}  // namespace

std::vector<std::string> signPlacements(bool pictureSelected) {
  std::vector<std::string> codes;
  if (pictureSelected) codes.emplace_back("picture");
  codes.emplace_back("box");
  codes.emplace_back("invisible");
  return codes;
}

std::string signPlacementTitle(const std::string& code) {
  if (code == "picture") return "Over the selected signature picture";
  if (code == "box") return "Box at the bottom right of this sheet";
  return "Invisible (no mark on the sheet)";
}

std::string signPlacementAt(const std::vector<std::string>& placements, std::optional<std::size_t> index) {
  // Must come first: with an empty list, size() - 1 below would wrap round to a huge index.
  if (placements.empty()) return "box";
  // With {"box", "invisible"}, index 5 becomes min(5, 1) = 1, "invisible".
  return placements[std::min(index.value_or(0), placements.size() - 1)];
}

SignPictureRule signPictureRule(const std::string& code, std::size_t pictureItems) {
  if (code != "box") return {false, "Pictures show in the box on the sheet: choose the box appearance"};
  // The count includes the "None" item, so 1 means that no picture is saved.
  if (pictureItems <= 1) return {false, "No signature pictures are saved: add one in the Tool Chest first"};
  return {true, "A saved signature picture to show in the box"};
}

std::string signLockTooltip(bool alreadySigned) {
  if (alreadySigned) return "Locks this signature\u2019s field: changing it afterwards invalidates the signature (FieldMDP).";
  return "Certifies the document with no changes allowed after signing (DocMDP, permission 1): any later change shows as "
         "invalidating it.";
}

std::size_t signRememberedIndex(const std::vector<std::string>& titles, const std::optional<std::string>& wanted) {
  if (!wanted) return 0;
  auto it = std::ranges::find(titles, *wanted);
  return it == titles.end() ? 0 : static_cast<std::size_t>(it - titles.begin());
}

Json signOptions(const SignForm& form) {
  Json options{{"reason", form.reason},   {"location", form.location},   {"contact", form.contact},
               {"lock", form.lock},       {"appearance", form.appearance}, {"page", form.page}};
  // The two picture sources exclude each other: a picture on the drawing is named by its id, while
  // a saved one for the box travels as its image. Without either, the key is left out rather than
  // sent as null.
  if (form.appearance == "picture") {
    const Json& id = signFormsMember(form.selectedPicture, "id");
    if (!id.is_null()) options["picture"] = id;
  } else if (form.appearance == "box") {
    if (auto image = json::str(signFormsMember(form.pictureEntry, "preset"), "image")) options["image"] = *image;
  }
  return options;
}

// The lock, the appearance and the page are not remembered, so they have to be chosen anew each
// time. An empty picture title is stored as "None", the title that signRememberedIndex can find
// again in the pop-up.
Json signRemembered(const std::string& identity, const SignForm& form, const std::string& pictureTitle) {
  return Json{{"identity", identity},
              {"reason", form.reason},
              {"location", form.location},
              {"contact", form.contact},
              {"picture", pictureTitle.empty() ? std::string("None") : pictureTitle}};
}

std::string signRememberedText(const Json& remembered, const std::string& key) {
  return json::str(remembered, key).value_or("");
}

SignOutcome signOutcome(const Json& result, const std::optional<std::string>& fileName) {
  SignOutcome out;
  if (json::boolean(result, "ok") == true) {
    const Json& field = signFormsMember(result, "field");
    // A field name is used as it is, without JSON quotes; an absent one leaves a gap, and another
    // kind of value is written as JSON.
    std::string fieldText = field.is_string() ? field.get<std::string>() : field.is_null() ? "" : field.dump();
    out.ok = true;
    out.line = "[sign] signed " + fieldText + " " + std::to_string(json::integer(result, "bytes").value_or(0)) + " bytes";
    return out;
  }
  out.title = "Couldn\u2019t sign \u201C" + fileName.value_or("the document") + "\u201D";
  out.text = json::str(result, "error").value_or("The signature could not be made.") + "\n\nThe file on disk has not been changed.";
  return out;
}

CanSignAnswer readCanSign(const std::optional<Json>& value, const std::optional<std::string>& error,
                          const std::optional<std::string>& fileName) {
  CanSignAnswer answer;
  // The answer is a list: first the verdict, then the selected picture. The list and its items may
  // each be JSON text. Whatever has the wrong shape is replaced by an empty list or object, which
  // has no "ok" and so ends in the alert.
  Json list = value ? signFormsParsed(*value) : Json::array();
  if (!list.is_array()) list = Json::array();
  Json first = list.empty() ? Json::object() : signFormsParsed(list[0]);
  if (!first.is_object()) first = Json::object();
  if (json::boolean(first, "ok") == true) {
    answer.ok = true;
    answer.alreadySigned = json::boolean(first, "signed").value_or(false);
    if (list.size() > 1) {
      Json picture = signFormsParsed(list[1]);
      // An empty object counts as no selection, and text that could not be parsed ends up here as
      // one.
      if (picture.is_object() && !picture.empty()) answer.selectedPicture = std::move(picture);
    }
    return answer;
  }
  answer.title = "Can\u2019t sign \u201C" + fileName.value_or("this document") + "\u201D";
  // The engine's own reason is the most precise, so it wins over the text of a failed call.
  if (auto reason = json::str(first, "reason")) answer.text = *reason;
  else if (error) answer.text = *error;
  else answer.text = "The document isn\u2019t ready.";
  return answer;
}

SignatureRowText signatureRow(const Json& record, const std::function<std::string(double millis)>& formatTime) {
  SignatureRowText row;
  // An unknown status is kept in `status` but gets the look and wording of "not valid", so a new
  // verdict never shows as a good one.
  row.status = json::str(record, "status").value_or("error");
  if (row.status == "valid") row.symbol = "checkmark.seal.fill", row.colour = "#2E9E4F", row.spoken = "valid";
  else if (row.status == "untrusted")
    row.symbol = "exclamationmark.triangle.fill", row.colour = "#FF7A1A", row.spoken = "signature intact, signer not trusted";
  else row.symbol = "xmark.seal.fill", row.colour = "#E00000", row.spoken = "not valid";

  auto signer = json::str(record, "signer");
  // The name from the certificate comes first; the record's own "name" serves only when that is
  // absent or empty.
  if (signer && !signer->empty()) row.name = *signer;
  else row.name = json::str(record, "name").value_or("Unknown signer");

  std::string date;
  std::optional<double> moment;
  // "signingTime" is the form sigCheckTime writes, such as "2024-05-01T09:30:00Z". If it is
  // missing or can't be parsed, the record's "date" text is shown as it stands.
  if (auto time = json::str(record, "signingTime")) moment = unicode::parseInternetTime(*time);
  if (moment) date = formatTime(*moment);
  else date = json::str(record, "date").value_or("");

  std::string place = json::str(record, "field").value_or("");
  // An invisible signature names no sheet. Pages count from 0, so page 0 reads "sheet 1".
  if (json::boolean(record, "invisible") == true) place += ", invisible";
  else if (auto page = json::integer(record, "page")) place += ", sheet " + std::to_string(*page + 1);

  row.lines.push_back("Signed " + date + " \u00B7 " + place);
  for (const auto& [key, label] : {std::pair{"reason", "Reason: "}, std::pair{"location", "Location: "}, std::pair{"contact", "Contact: "}})
    if (auto text = json::str(record, key); text && !text->empty()) row.lines.push_back(label + *text);
  const Json& lock = signFormsMember(record, "lock");
  if (lock.is_object())
    row.lines.push_back(json::str(lock, "method") == "DocMDP" ? "Certified: no changes allowed after signing" : "Locks its field after signing");
  // Added even when empty, so the message is the last line of every row.
  row.lines.push_back(json::str(record, "message").value_or(""));

  row.accessibleLabel = row.name + ", " + row.spoken;
  for (std::size_t i = 0; i < row.lines.size(); ++i) row.accessibleHelp += (i ? ". " : "") + row.lines[i];
  return row;
}

std::vector<Json> listedSignatures(const Json& result) {
  const Json& list = signFormsMember(result, "signatures");
  if (!list.is_array()) return {};
  return std::vector<Json>(list.begin(), list.end());
}

std::vector<std::string> signaturesNotes(const Json& result) {
  std::vector<std::string> notes;
  if (listedSignatures(result).empty())
    notes.emplace_back("This document has no digital signatures. Pictures of signatures placed from the Tool Chest are markups, not "
                       "digital signatures.");
  // An absent "docMDP" compares unequal to 1 and adds no note.
  if (json::integer(result, "docMDP") == 1) notes.emplace_back("The document is certified with no changes allowed after its first signature.");
  return notes;
}

}  // namespace quova::signatures
