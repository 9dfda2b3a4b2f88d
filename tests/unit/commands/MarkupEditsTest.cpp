// Property edits sent back as whole records, totals in one evaluation, and revealing markups.
#include "core/commands/MarkupEdits.hpp"

#include "CommandFakes.hpp"

using namespace quova;
using test::CommandsTest;

namespace {
// Each edit is expected to reach the engine as one script call holding all its operations, so the
// tests read the operations back out of that call's text.
class MarkupEditsTest : public CommandsTest {
 protected:
  // The operations of the one applyEdits call sent.
  Json sentOperations() {
    EXPECT_EQ(doc.recorder.calls.size(), 1u);
    // EXPECT_EQ reports a wrong count but lets the function go on, so without this return an empty
    // list would be indexed below.
    if (doc.recorder.calls.empty()) return Json();
    const std::string& call = doc.recorder.calls[0];
    const std::string head = "window.quova.applyEdits(";
    EXPECT_EQ(call.rfind(head, 0), 0u) << call;
    // Takes what lies between the opening text and the closing parenthesis. For
    // "window.quova.applyEdits([])" that is 27 - 24 - 1 = 2 characters, the "[]".
    return Json::parse(call.substr(head.size(), call.size() - head.size() - 1));
  }
  static void setSubject(Json& record) { record["subject"] = "Checked"; }
};
}  // namespace

TEST_F(MarkupEditsTest, IdsWithoutARecordAreSkippedAndTheRestGoInOrder) {
  // The records stand in the opposite order to the ids asked for, so finding "a" first in the
  // operations proves that the id list sets the order, not the document.
  doc.markupRecords = {{{"id", "c"}, {"type", "line"}}, {{"id", "a"}, {"type", "cloud"}}};
  MarkupEdits::edit(doc, {"a", "missing", "c"}, setSubject);
  Json ops = sentOperations();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0], Json({{"op", "put"}, {"markup", {{"id", "a"}, {"type", "cloud"}, {"subject", "Checked"}}}}));
  EXPECT_EQ(ops[1]["markup"]["id"], "c");
  // The mirror is left as it was.
  EXPECT_FALSE(doc.markupRecords[1].contains("subject"));

  // Clears the earlier call so that the check below sees just these two edits. An edit with
  // nothing to change makes no call at all, not a call with an empty list.
  doc.recorder.calls.clear();
  MarkupEdits::edit(doc, {"missing", "also missing"}, setSubject);
  MarkupEdits::edit(doc, {}, setSubject);
  EXPECT_TRUE(doc.recorder.calls.empty());
}

TEST_F(MarkupEditsTest, DisplayTextsAreStrippedAndTheGeometryGoesBackAsAnObject) {
  // The display keys must be gone from the record that is sent, while geometryText, a string of
  // JSON, has to come back parsed under the key "geometry".
  doc.markupRecords = {{{"id", "m"},
                        {"type", "measureLength"},
                        {"measureText", "10'-6\""},
                        {"columnText", {{"Cost", "$4"}}},
                        {"length3dText", "11'"},
                        {"slopeText", "2%"},
                        {"slopeSegments", Json::array()},
                        {"geometryText", "{\"points\":[[0,0],[72,0]]}"}}};
  doc.selected = {"m"};
  MarkupEdits::editSelection(doc, [](Json& r) { r["locked"] = true; });
  Json ops = sentOperations();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0]["markup"], Json({{"id", "m"},
                                    {"type", "measureLength"},
                                    {"locked", true},
                                    {"geometry", {{"points", {{0, 0}, {72, 0}}}}}}));
}

TEST_F(MarkupEditsTest, ARefusalInTheMiddleSendsNothingAndTellsOnce) {
  // Only the third markup's status changes: the others already hold the value, which is never refused.
  for (const char* id : {"1", "2", "3", "4", "5"}) doc.markupRecords.push_back({{"id", id}, {"status", "Maybe"}});
  // Index 2 is the markup with id "3", so two markups pass before the refusal and two would follow
  // it.
  doc.markupRecords[2]["status"] = "Open";
  // With freeText false the list is closed, and "Maybe" is not one of its two values.
  Standards::setInstalled(Json{{"statuses", {{"values", {"Open", "Closed"}}, {"freeText", false}}}});
  auto maybe = [](Json& r) { r["status"] = "Maybe"; };

  testing::internal::CaptureStderr();
  MarkupEdits::edit(doc, {"1", "2", "3", "4", "5"}, maybe);
  std::string err = testing::internal::GetCapturedStderr();
  // Ids "1" and "2" were acceptable, yet they are not sent either: one refusal drops the whole
  // batch.
  EXPECT_TRUE(doc.recorder.calls.empty());
  ASSERT_EQ(doc.alerts.size(), 1u);
  EXPECT_EQ(doc.alerts[0].first, "Not on the firm's list");
  EXPECT_EQ(doc.alerts[0].second, "\u201CMaybe\u201D isn't on the Status list of the firm standard, which allows only: Open, Closed.");
  EXPECT_EQ(err, "[standards] edit refused: \u201CMaybe\u201D isn't on the Status list of the firm standard, which allows only: Open, Closed.\n");
  EXPECT_EQ(doc.beeps, 0);

  // With a sheet already shown the refusal is a beep.
  doc.sheetShown = true;
  // Captured just to keep the refusal line out of the test output; the text is thrown away below.
  testing::internal::CaptureStderr();
  MarkupEdits::edit(doc, {"3"}, maybe);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(doc.beeps, 1);
  EXPECT_EQ(doc.alerts.size(), 1u);
  EXPECT_TRUE(doc.recorder.calls.empty());

  // Both records already hold "Maybe", so setting it again passes although the value is off the
  // list. No call was recorded before this one, which sentOperations relies on.
  MarkupEdits::edit(doc, {"1", "2"}, maybe);
  EXPECT_EQ(sentOperations().size(), 2u);
}

TEST_F(MarkupEditsTest, TotalsAnswerAtOnceWhenThereIsNothingToAsk) {
  std::vector<Json> answers;
  auto keep = [&](Json a) { answers.push_back(std::move(a)); };
  MarkupEdits::totals(doc, {}, keep);
  // From here on the engine can't be asked, so the second request must be answered without it.
  doc.engineReady = false;
  MarkupEdits::totals(doc, {{"a"}, {"b", "c"}}, keep);
  // A fallback answer has one empty array for each batch: zero batches give [], two batches give
  // [[],[]]. Callers can therefore index it by batch even when no totals came.
  EXPECT_EQ(answers, (std::vector<Json>{Json::array(), Json::array({Json::array(), Json::array()})}));
  EXPECT_TRUE(doc.recorder.evaluated.empty());
}

TEST_F(MarkupEditsTest, TotalsTakeOnlyAnAnswerOfTheRightShape) {
  // The accepted shape is an outer array with one entry per batch, each entry an array of objects.
  const Json good = Json::array({Json::array({{{"label", "Length"}, {"value", 12.5}}}), Json::array()});
  struct Case {
    const char* name;
    std::optional<std::string> text;
    Json expected;
  };
  const Json fallback = Json::array({Json::array(), Json::array()});
  const Case cases[] = {
      {"two batches", good.dump(), good},
      {"three entries for two batches", Json::array({Json::array(), Json::array(), Json::array()}).dump(), fallback},
      {"a row that is no dictionary", Json::array({Json::array({1}), Json::array()}).dump(), fallback},
      {"an entry that is no array", Json::array({Json::object(), Json::array()}).dump(), fallback},
      {"not JSON", std::string("totals failed"), fallback},
      {"no answer", std::nullopt, fallback},
  };
  for (const auto& c : cases) {
    // A new document for each case keeps the recorded requests apart, so evaluated[0] belongs to
    // this case.
    test::FakeDocument d;
    std::optional<Json> answer;
    MarkupEdits::totals(d, {{"a", "b"}, {"c"}}, [&](Json a) { answer = std::move(a); });
    // The callback must wait for the engine; it runs when the recorder hands over the text further
    // down.
    EXPECT_FALSE(answer.has_value()) << c.name;
    ASSERT_EQ(d.recorder.evaluated.size(), 1u);
    // The engine's totals come back as JSON text, so each is parsed before the whole is turned
    // into a single string. Two batches thus cost one evaluation.
    EXPECT_EQ(d.recorder.evaluated[0],
              "JSON.stringify([[\"a\",\"b\"],[\"c\"]].map(ids => JSON.parse(window.quova.totals(ids))))");
    EXPECT_TRUE(d.recorder.calls.empty());
    d.recorder.answer(c.text);
    EXPECT_EQ(answer, c.expected) << c.name;
  }
}

TEST_F(MarkupEditsTest, RevealGoesToTheSheetFirstOnlyWhenItIsNotShown) {
  doc.currentPage = 4;
  MarkupEdits::showAndSelect(doc, 4, {"m1"});
  // Sheet 2 is not the current one, so the reveal hangs on the promise of goTo and runs after it.
  // The odd id shows the escaping: its double quotes get backslashes, its apostrophe stays.
  MarkupEdits::showAndSelect(doc, 2, {"m1", "it's \"odd\""});
  EXPECT_EQ(doc.recorder.calls,
            (std::vector<std::string>{
                "window.quova.reveal([\"m1\"])",
                "window.quova.goTo(2).then(() => window.quova.reveal([\"m1\",\"it's \\\"odd\\\"\"]))",
            }));
}
