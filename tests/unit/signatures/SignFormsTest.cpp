// The sign dialog's choices, options and answers, the signatures list's row texts, and the two
// Document menu items.
#include <gtest/gtest.h>

#include "core/signatures/DigitalSignMenu.hpp"
#include "core/signatures/SignForms.hpp"

namespace quova {
namespace {

using namespace signatures;

// The choices are codes, and signPlacementTitle turns a code into the text the user reads. The
// order matters, because the first item is the default.
TEST(SignFormsTest, TheAppearanceChoicesOfferThePictureOnlyWhenOneIsSelected) {
  EXPECT_EQ(signPlacements(false), (std::vector<std::string>{"box", "invisible"}));
  EXPECT_EQ(signPlacements(true), (std::vector<std::string>{"picture", "box", "invisible"}));
  EXPECT_EQ(signPlacementTitle("box"), "Box at the bottom right of this sheet");
  EXPECT_EQ(signPlacementTitle("invisible"), "Invisible (no mark on the sheet)");
  EXPECT_EQ(signPlacementTitle("picture"), "Over the selected signature picture");
  // A missing selection stands for the first item, which is the box here but the picture when one
  // is selected.
  EXPECT_EQ(signPlacementAt(signPlacements(false), std::nullopt), "box") << "nothing chosen sends the first item";
  EXPECT_EQ(signPlacementAt(signPlacements(true), 0), "picture");
}

// The rule depends on the appearance code and the number of items in the pop-up.
TEST(SignFormsTest, ThePicturePopUpServesOnlyTheBoxWithASavedPicture) {
  struct Case {
    std::string code;
    std::size_t items;
    bool enabled;
    std::string tooltip;
  };
  // The count includes the entry for no picture, so 1 means that nothing is saved. The appearance
  // is what the tooltip explains first: with three items but an invisible signature, it points to
  // the box choice.
  const std::vector<Case> cases = {
      {"box", 3, true, "A saved signature picture to show in the box"},
      {"box", 1, false, "No signature pictures are saved: add one in the Tool Chest first"},
      {"invisible", 3, false, "Pictures show in the box on the sheet: choose the box appearance"},
      {"picture", 3, false, "Pictures show in the box on the sheet: choose the box appearance"},
  };
  for (const auto& c : cases) {
    auto rule = signPictureRule(c.code, c.items);
    EXPECT_EQ(rule.enabled, c.enabled) << c.code << c.items;
    EXPECT_EQ(rule.tooltip, c.tooltip) << c.code << c.items;
  }
}

TEST(SignFormsTest, TheLockSpeaksOfTheFieldOnceSignedAndOfCertifyingBefore) {
  // The argument says whether the document is already signed. A later signature can lock its
  // field, while the first one can certify the whole document, and the tooltip names the matching
  // PDF term.
  EXPECT_NE(signLockTooltip(true).find("(FieldMDP)"), std::string::npos);
  EXPECT_NE(signLockTooltip(false).find("(DocMDP, permission 1)"), std::string::npos);
}

TEST(SignFormsTest, TheOptionsCarryThePictureOrTheImageOnlyForTheirAppearance) {
  // The description of the selected picture; its id is what goes into the options.
  const Json selected = {{"id", "sig-7"}, {"page", 0}};
  // A saved entry keeps its image inside "preset", so an entry without a preset has no image to
  // send.
  const Json saved = {{"name", "Ada"}, {"preset", {{"image", "data:image/png;base64,AAA"}}}};
  struct Case {
    std::string appearance;
    Json selected, entry;
    std::optional<Json> picture, image;
  };
  // The first case supplies both a selected picture and a saved one, and the appearance "picture"
  // sends just the first. The invisible case has a saved image too, yet sends neither.
  const std::vector<Case> cases = {
      {"picture", selected, saved, Json("sig-7"), std::nullopt},
      {"box", Json(), saved, std::nullopt, Json("data:image/png;base64,AAA")},
      {"box", Json(), Json(), std::nullopt, std::nullopt},
      {"invisible", Json(), saved, std::nullopt, std::nullopt},
      {"box", Json(), Json{{"name", "No preset"}}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Designated initializers must follow the order in which SignForm declares its fields.
    SignForm form{.reason = "Approved", .location = "", .contact = "a@b.c", .lock = true, .appearance = c.appearance,
                  .page = 2, .selectedPicture = c.selected, .pictureEntry = c.entry};
    Json options = signOptions(form);
    EXPECT_EQ(options["reason"], "Approved");
    // An empty text is still sent as an empty string, not left out.
    EXPECT_EQ(options["location"], "");
    EXPECT_EQ(options["lock"], true);
    EXPECT_EQ(options["page"], 2);
    EXPECT_EQ(options["appearance"], c.appearance);
    // Tells a missing key from a null value: the key must be absent when its appearance doesn't
    // use it, since a null would compare as a value here.
    EXPECT_EQ(options.contains("picture") ? std::optional<Json>(options["picture"]) : std::nullopt, c.picture) << c.appearance;
    EXPECT_EQ(options.contains("image") ? std::optional<Json>(options["image"]) : std::nullopt, c.image) << c.appearance;
  }
}

TEST(SignFormsTest, RememberedOptionsComeBackAndWhatIsGoneFallsToTheFirstItem) {
  SignForm form{.reason = "Approved", .location = "Site", .contact = ""};
  // The empty picture title is stored as "None", which matches the first item of the pop-up when
  // it is looked up again.
  Json kept = signRemembered("Ada Lane", form, "");
  EXPECT_EQ(kept, (Json{{"identity", "Ada Lane"}, {"reason", "Approved"}, {"location", "Site"}, {"contact", ""}, {"picture", "None"}}));
  EXPECT_EQ(signRememberedText(kept, "reason"), "Approved");
  // A stored value of the wrong type reads as an empty text, and so does a store that is not an
  // object, so damaged settings leave the field blank.
  EXPECT_EQ(signRememberedText(Json{{"reason", 4}}, "reason"), "");
  EXPECT_EQ(signRememberedText(Json("text"), "reason"), "");
  const std::vector<std::string> titles = {"None", "Ada", "Ada (Initials)"};
  // Items are found by title, not by a stored position, so the choice survives a changed order. A
  // title that no longer exists falls to index 0.
  EXPECT_EQ(signRememberedIndex(titles, "Ada (Initials)"), 2u);
  EXPECT_EQ(signRememberedIndex(titles, "Gone"), 0u);
  EXPECT_EQ(signRememberedIndex(titles, std::nullopt), 0u);
}

TEST(SignFormsTest, TheSignatureAnswerIsALineOrAnAlertThatSaysTheFileIsUntouched) {
  // Success gives one line for the log, and failure gives a title and text for the alert.
  auto ok = signOutcome(Json{{"ok", true}, {"field", "Signature1"}, {"bytes", 1234}}, "plan.pdf");
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.line, "[sign] signed Signature1 1234 bytes");
  // A missing field name becomes an empty text, which leaves two spaces in the line, and a missing
  // size becomes 0.
  EXPECT_EQ(signOutcome(Json{{"ok", true}}, "plan.pdf").line, "[sign] signed  0 bytes");
  auto failed = signOutcome(Json{{"ok", false}, {"error", "The key is locked."}}, "plan.pdf");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.title, "Couldn\u2019t sign \u201Cplan.pdf\u201D");
  EXPECT_EQ(failed.text, "The key is locked.\n\nThe file on disk has not been changed.");
  // An empty answer counts as a failure, because "ok" has to be present and true. With no error
  // text the general sentence is used, and the note about the file on disk still follows.
  auto nameless = signOutcome(Json::object(), std::nullopt);
  EXPECT_EQ(nameless.title, "Couldn\u2019t sign \u201Cthe document\u201D");
  EXPECT_EQ(nameless.text, "The signature could not be made.\n\nThe file on disk has not been changed.");
}

TEST(SignFormsTest, TheCanSignAnswerOpensTheDialogOrSaysWhyNot) {
  // The engine answers with a list of two JSON texts, not objects, so each one is parsed on its
  // own: first the verdict, then the selected picture.
  const Json yes = Json::array({R"({"ok":true,"signed":true})", R"({"id":"sig-1","page":0})"});
  auto a = readCanSign(yes, std::nullopt, "plan.pdf");
  EXPECT_TRUE(a.ok);
  EXPECT_TRUE(a.alreadySigned);
  EXPECT_EQ(a.selectedPicture, (Json{{"id", "sig-1"}, {"page", 0}}));
  // A missing "signed" counts as not signed.
  auto noPicture = readCanSign(Json::array({R"({"ok":true})", "{}"}), std::nullopt, "plan.pdf");
  EXPECT_TRUE(noPicture.ok);
  EXPECT_FALSE(noPicture.alreadySigned);
  EXPECT_TRUE(noPicture.selectedPicture.is_null()) << "an empty description means no picture is selected";

  struct Case {
    std::optional<Json> value;
    std::optional<std::string> error, file;
    std::string title, text;
  };
  // The reason from the engine is shown when there is one, and a call error is shown as it stands.
  // A value that is not a list, or a verdict without "ok", falls back to the sentence that the
  // document isn't ready. Without a file name the title says "this document".
  const std::vector<Case> refusals = {
      {Json::array({R"({"ok":false,"reason":"The file is encrypted."})"}), std::nullopt, "plan.pdf",
       "Can\u2019t sign \u201Cplan.pdf\u201D", "The file is encrypted."},
      {std::nullopt, "engine gone", "plan.pdf", "Can\u2019t sign \u201Cplan.pdf\u201D", "engine gone"},
      {Json("not a list"), std::nullopt, std::nullopt, "Can\u2019t sign \u201Cthis document\u201D", "The document isn\u2019t ready."},
      {Json::array({R"({"signed":true})"}), std::nullopt, "plan.pdf", "Can\u2019t sign \u201Cplan.pdf\u201D",
       "The document isn\u2019t ready."},
  };
  for (const auto& c : refusals) {
    auto r = readCanSign(c.value, c.error, c.file);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.text, c.text);
  }
}

// Stands in for the date formatter, so the expected rows don't depend on locale or time zone. It
// takes milliseconds and prints whole seconds: 100,000 becomes "T100".
std::string signFormsTestTime(double millis) { return "T" + std::to_string(static_cast<long long>(millis / 1000)); }

// The formatter is passed in as an argument, and signatureRow turns one record into the texts, the
// colour and the spoken status of a row.
TEST(SignFormsTest, ARowTellsTheVerdictTheSignerWhenWhereAndWhy) {
  struct Case {
    Json record;
    std::string name, colour, spoken;
    std::vector<std::string> lines;
  };
  // The first time lies 100 seconds after the epoch, hence T100, and page 0 reads as sheet 1. In
  // the second case "yesterday" can't be parsed, so the raw date is shown; the empty signer gives
  // way to the name, and "invisible" replaces the sheet number. A DocMDP lock reads as certified,
  // and the other lock objects here as a field lock. The last case has no status and gets the same
  // verdict as an invalid one.
  const std::vector<Case> cases = {
      {{{"status", "valid"}, {"signer", "Ada Lane"}, {"signingTime", "1970-01-01T00:01:40Z"}, {"field", "Sig1"}, {"page", 0},
        {"reason", "Approved"}, {"location", ""}, {"contact", "ada@example.com"}, {"message", "Signed and unchanged."}},
       "Ada Lane", "#2E9E4F", "valid",
       {"Signed T100 \u00B7 Sig1, sheet 1", "Reason: Approved", "Contact: ada@example.com", "Signed and unchanged."}},
      {{{"status", "untrusted"}, {"signer", ""}, {"name", "From the list"}, {"signingTime", "yesterday"}, {"date", "D:2024"},
        {"field", "Sig2"}, {"invisible", true}, {"page", 3}, {"lock", {{"method", "DocMDP"}}}},
       "From the list", "#FF7A1A", "signature intact, signer not trusted",
       {"Signed D:2024 \u00B7 Sig2, invisible", "Certified: no changes allowed after signing", ""}},
      {{{"status", "invalid"}, {"lock", Json::object()}, {"message", "Changed after signing."}},
       "Unknown signer", "#E00000", "not valid",
       {"Signed  \u00B7 ", "Locks its field after signing", "Changed after signing."}},
      {{{"name", 7}, {"lock", {{"method", "FieldMDP"}}}}, "Unknown signer", "#E00000", "not valid",
       {"Signed  \u00B7 ", "Locks its field after signing", ""}},
  };
  for (const auto& c : cases) {
    auto row = signatureRow(c.record, signFormsTestTime);
    EXPECT_EQ(row.name, c.name) << c.record.dump();
    EXPECT_EQ(row.colour, c.colour) << c.record.dump();
    EXPECT_EQ(row.spoken, c.spoken) << c.record.dump();
    // The empty location adds no line, but the message line is there even when it is empty, so the
    // number of lines varies with the reason, contact and lock.
    EXPECT_EQ(row.lines, c.lines) << c.record.dump();
    EXPECT_EQ(row.accessibleLabel, c.name + ", " + c.spoken);
  }
  auto row = signatureRow(cases[0].record, signFormsTestTime);
  EXPECT_EQ(row.symbol, "checkmark.seal.fill");
  // The help text joins the row's lines with a full stop and a space; the final full stop comes
  // from the message itself.
  EXPECT_EQ(row.accessibleHelp, "Signed T100 \u00B7 Sig1, sheet 1. Reason: Approved. Contact: ada@example.com. Signed and unchanged.");
}

TEST(SignFormsTest, TheListNotesAnEmptyOrFailedListingAndACertifiedDocument) {
  const std::string none =
      "This document has no digital signatures. Pictures of signatures placed from the Tool Chest are markups, not digital signatures.";
  const std::string certified = "The document is certified with no changes allowed after its first signature.";
  // An empty listing and a broken one both give the plain note, and the error text is not shown.
  EXPECT_EQ(signaturesNotes(Json{{"signatures", Json::array()}, {"error", "no file"}}), std::vector<std::string>{none});
  EXPECT_EQ(signaturesNotes(Json{{"signatures", "broken"}}), std::vector<std::string>{none});
  // Two records without any fields still count as signatures, so the note about having none is
  // absent. Level 1 adds the certification note, and level 2 below adds nothing.
  EXPECT_EQ(signaturesNotes(Json{{"signatures", Json::array({Json::object(), Json::object()})}, {"docMDP", 1}}),
            std::vector<std::string>{certified});
  EXPECT_TRUE(signaturesNotes(Json{{"signatures", Json::array({Json::object()})}, {"docMDP", 2}}).empty());
  EXPECT_EQ(listedSignatures(Json{{"signatures", Json::array({Json{{"field", "A"}}})}}).size(), 1u);
}

TEST(SignFormsTest, TheMenuItemsEndTheDocumentMenuAndWaitForAReadyFileWithSheets) {
  // The smallest bar that has a Document menu; its one item shows that the new ones go after what
  // is already there.
  MenuNode bar = MenuNode::submenu("bar", {MenuNode::submenu("Document", {MenuNode::item("Rotate", "rotate")})});
  DigitalSignMenu::addDocumentItems(bar);
  const MenuNode* document = bar.findSubmenu("Document");
  ASSERT_NE(document, nullptr);
  // Rotate, a separator and the two signing items make four.
  ASSERT_EQ(document->children.size(), 4u);
  EXPECT_EQ(document->children[1].kind, MenuNode::Kind::Separator);
  EXPECT_EQ(document->children[2].title, "Sign Digitally\u2026");
  EXPECT_EQ(document->children[3].command, "showSignatures");
  MenuNode bare = MenuNode::submenu("bar", {MenuNode::submenu("Markups")});
  // A bar without a Document menu gets a new one. It holds two items and no separator, as there is
  // nothing above to set them apart from.
  DigitalSignMenu::addDocumentItems(bare);
  const MenuNode* made = bare.findSubmenu("Document");
  ASSERT_NE(made, nullptr) << "without a Document menu the items are not lost";
  EXPECT_EQ(made->children.size(), 2u);

  struct Case {
    std::string what;
    bool hasFile, ready;
    long long pages;
    bool enabled;
  };
  // The first row meets all three conditions, and every other row breaks exactly one of them, so a
  // check that is dropped makes its own row fail.
  const std::vector<Case> cases = {{"ready file with sheets", true, true, 3, true},
                                   {"no file", false, true, 3, false},
                                   {"engine not ready", true, false, 3, false},
                                   {"no sheets", true, true, 0, false}};
  for (const auto& c : cases) {
    MenuState state;
    // The document snapshot is optional, so it has to be created before its fields can be set.
    state.doc = DocSnapshot{};
    state.doc->hasFile = c.hasFile;
    state.doc->ready = c.ready;
    state.doc->pageCount = c.pages;
    EXPECT_EQ(DigitalSignMenu::validate(state).enabled, c.enabled) << c.what;
    // The command must follow the same rule as the shared validate function, or its menu item
    // could be enabled at the wrong time.
    EXPECT_EQ(DigitalSignMenu::signDigitally.validate(state).enabled, c.enabled) << c.what;
  }
  // A state without a snapshot must disable the items, not read through an empty optional.
  EXPECT_FALSE(DigitalSignMenu::validate(MenuState{}).enabled) << "no focused document";
}

}  // namespace
}  // namespace quova
