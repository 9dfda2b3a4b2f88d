/*
 * Builds the sequence and Count controls once, fills them from the selection's JSON records and
 * style on each showing, and turns what the user does into calls of the host. Showing and editing
 * meet in `updating_`: while it is set the change handlers and `commit` return at once, so filling
 * a control is not mistaken for an edit. `selection_` keeps the records last shown; the handlers
 * take their ids and sequence key from it and do not write new values back, so it changes only
 * with the next showing. Text entries all go through `commit`, which tells them apart by name.
 */
#include "app/inspector/SequenceCountRows.hpp"

#include <cmath>

#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/PillField.hpp"
#include "app/foundation/PillPopUpButton.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/inspector/SequenceCount.hpp"

namespace quova {

namespace {

// Widgets from these helpers are managed: the container they are put into owns them, and the raw
// pointers kept by the class own nothing.
PillPopUpButton* popUp(const std::vector<std::string>& items, bool pullsDown = false) {
  auto* p = Gtk::make_managed<PillPopUpButton>(pullsDown);
  p->setFont(FormKit::font(FormKit::paneStyle()));
  p->setItems(items);
  return p;
}

PillField* pill(const std::string& tip) {
  auto* p = Gtk::make_managed<PillField>();
  p->pill();
  p->set_alignment(Gtk::Align::START);
  if (!tip.empty()) setTooltipText(*p, tip);
  FormKit::fit(FormKit::paneStyle(), *p, FormWidth::number());
  return p;
}

Gtk::Entry* field(const std::string& placeholder) {
  auto* e = Gtk::make_managed<Gtk::Entry>();
  e->set_placeholder_text(placeholder);
  AppCss::addFont(*e, 11);
  return e;
}

Gtk::CheckButton* check(const std::string& title, const std::string& tip = "") {
  auto* c = Gtk::make_managed<Gtk::CheckButton>(title);
  AppCss::addFont(*c, 11);
  if (!tip.empty()) setTooltipText(*c, tip);
  return c;
}

}  // namespace

SequenceCountRows::SequenceCountRows() {
  using inspector::titles;
  // The toggled signal also fires when code changes the check, which is why the handler looks at
  // `updating_` before it calls the engine.
  seqOn_ = check("Numbered (sequence)",
                 "Number this box: it takes the next value of its sequence, and Renumber keeps the sequence in order");
  seqOn_->signal_toggled().connect([this] { seqOnChanged(); });
  seqPrefix_ = field("e.g. D-");
  seqSuffix_ = field("none");
  seqNext_ = pill("The value the next box of this sequence gets (a number, or letters for A, B, C)");
  seqStep_ = pill("How much each new box adds");
  seqPadding_ = pill("Digits, padded with zeros (2: 01, 02 \u2026)");
  seqFormat_ = popUp(titles(inspector::sequenceFormats()));
  seqFormat_->signalChanged().connect([this](int) { formatChanged(); });
  // In this pull-down item 0 is the button's own title and the choices start at 1.
  // `renumberChosen` depends on that order: 1 is in order, 2 is by position.
  renumber_ = popUp({"Renumber", "In Order (as placed)", "By Position (rows, left to right)"}, true);
  setTooltipText(*renumber_, 
      "Number the selected boxes again from the sequence's start (all of the sequence when one box is selected)");
  renumber_->signalChanged().connect([this](int index) { renumberChosen(index); });
  lineSpacing_ = popUp(titles(inspector::lineSpacings()));
  setTooltipText(*lineSpacing_, "Space between lines, as a multiple of the font size (Revu's line-height)");
  lineSpacing_->signalChanged().connect([this](int) { lineSpacingChanged(); });
  countShape_ = popUp(titles(inspector::countShapes()));
  countShape_->signalChanged().connect([this](int) { countShapeChanged(); });
  countSize_ = pill("The symbol's size in points (empty: from the line width)");
  countSize_->set_placeholder_text("Auto");
  countNumbers_ = check("Show numbers (1, 2, 3 \u2026)");
  countNumbers_->signal_toggled().connect([this] { countNumbersChanged(); });
  countTotal_ = Gtk::make_managed<Gtk::Label>();
  countTotal_->set_xalign(0);
  countTotal_->add_css_class("numeric");
  AppCss::addFont(*countTotal_, 13, 600);
  selectAll_ = Gtk::make_managed<Gtk::Button>("Select All");
  AppCss::addFont(*selectAll_, 11);
  setTooltipText(*selectAll_, "Select every point of this count");
  FormKit::fit(FormKit::paneStyle(), *selectAll_);
  selectAll_->signal_clicked().connect([this] { selectAllAction(); });
  // Each name must be a key of `controls_` below, because `commit` gets only the name and finds
  // its entry through `control`.
  for (auto [entry, name] : {std::pair<Gtk::Entry*, const char*>{seqPrefix_, "seqPrefix"}, {seqSuffix_, "seqSuffix"},
                             {seqNext_, "seqNext"}, {seqStep_, "seqStep"}, {seqPadding_, "seqPadding"},
                             {countSize_, "countSize"}})
    watch(*entry, name);

  // Step and padding share one row, as do the total and Select All. `seqPadding` and `selectAll`
  // therefore have no entry in `rows_` and can be reached only through `controls_`.
  auto* padding = FormKit::line(FormKit::paneStyle(), {FormKit::sublabel(FormKit::paneStyle(), "Padding"), seqPadding_});
  auto* step = FormKit::line(FormKit::paneStyle(), {seqStep_, padding}, FormKit::paneStyle().pairGap);
  auto* total = FormKit::line(FormKit::paneStyle(), {countTotal_, selectAll_}, FormKit::paneStyle().pairGap);
  // Row keys and control names are two separate sets: the row "seqRenumber" holds the control
  // "renumber", and the row "seqStep" holds a line of several widgets rather than the field alone.
  rows_ = {
      {"lineSpacing", "Spacing", lineSpacing_, FormWidth::full()},
      {"seqOn", "Sequence", seqOn_, FormWidth::natural()},
      {"seqPrefix", "Prefix", seqPrefix_, FormWidth::shortWidth()},
      {"seqSuffix", "Suffix", seqSuffix_, FormWidth::shortWidth()},
      {"seqFormat", "Format", seqFormat_, FormWidth::full()},
      {"seqNext", "Next", seqNext_, FormWidth::number()},
      {"seqStep", "Step", step, FormWidth::natural()},
      {"seqRenumber", "", renumber_, FormWidth::natural()},
      {"countShape", "Symbol", countShape_, FormWidth::full()},
      {"countSize", "Size", countSize_, FormWidth::number()},
      {"countNumbers", "", countNumbers_, FormWidth::natural()},
      {"countTotal", "Total", total, FormWidth::natural()},
  };
  // `show` looks names up here with `at`, which throws for an absent one, so a control named in
  // its list must be entered here too.
  controls_ = {{"seqOn", seqOn_},         {"seqPrefix", seqPrefix_},     {"seqSuffix", seqSuffix_},
               {"seqNext", seqNext_},     {"seqStep", seqStep_},         {"seqPadding", seqPadding_},
               {"seqFormat", seqFormat_}, {"renumber", renumber_},       {"lineSpacing", lineSpacing_},
               {"countShape", countShape_}, {"countSize", countSize_},   {"countNumbers", countNumbers_},
               {"countTotal", countTotal_}, {"selectAll", selectAll_}};
}

// An unknown name gives null rather than an exception; `commit` relies on this to ignore names
// that have no entry.
Gtk::Widget* SequenceCountRows::control(const std::string& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

std::vector<std::string> SequenceCountRows::keys(const std::vector<Json>& selection, const std::string& tool) const {
  return inspector::sequenceRowKeys(selection, tool);
}

// Both Return and leaving the field commit, so one edit can reach `commit` twice. The name is
// captured by value because the handlers run long after this call has returned.
void SequenceCountRows::watch(Gtk::Entry& entry, const std::string& name) {
  entry.signal_activate().connect([this, name] { commit(name); });
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_leave().connect([this, name] { commit(name); });
  entry.add_controller(focus);
}

void SequenceCountRows::show(const std::vector<Json>& selection, const Json& style) {
  // Set before the first control is touched and cleared on the last line, since setting a popup or
  // check can emit the same signal as a click, which would send the shown values back as edits.
  updating_ = true;
  selection_ = selection;
  // Line spacing: a listed one, or an extra sixth item for the style's own.
  const double height = json::num(style, "lineHeight").value_or(1.2);
  auto items = inspector::titles(inspector::lineSpacings());
  if (auto index = inspector::spacingIndex(height)) {
    // The items are replaced only when they differ, which is the case after an earlier showing
    // added an unlisted spacing; this takes that extra item out again.
    if (lineSpacing_->items() != items) lineSpacing_->setItems(items);
    lineSpacing_->selectIndex(static_cast<int>(*index));
  } else {
    items.push_back(inspector::extraSpacingTitle(height));
    lineSpacing_->setItems(items);
    // The extra item stands last, at an index equal to the number of listed spacings.
    // `lineSpacingChanged` ignores that index, so choosing it again changes nothing.
    lineSpacing_->selectIndex(static_cast<int>(items.size() - 1));
  }
  // The sequence.
  const auto state = inspector::numbered(selection);
  // A mixed selection is shown as inconsistent and not active; `seqOnChanged` reads both flags to
  // tell what a click on it means.
  seqOn_->set_inconsistent(state == inspector::Numbered::mixed);
  seqOn_->set_active(state == inspector::Numbered::on);
  // The fields show the first record that has a sequence, which need not be the first one
  // selected: with a plain box followed by a numbered one, the second fills them.
  const Json* first = nullptr;
  for (const auto& r : selection)
    if ((first = json::object(r, "sequence"))) break;
  if (first) {
    FormKit::setText(*seqPrefix_, json::str(*first, "prefix").value_or(""));
    FormKit::setText(*seqSuffix_, json::str(*first, "suffix").value_or(""));
    FormKit::setText(*seqStep_, std::to_string(json::integer(*first, "step").value_or(1)));
    FormKit::setText(*seqPadding_, std::to_string(json::integer(*first, "padding").value_or(0)));
    auto format = inspector::indexOf(inspector::sequenceFormats(), json::str(*first, "format").value_or("number"));
    seqFormat_->selectIndex(static_cast<int>(format.value_or(0)));
    FormKit::setText(*seqNext_, "");
    // Raised before asking, so that answers still on their way no longer match. If showing A makes
    // request 1 and showing B request 2, the late answer for A finds `asked_` at 2 and is dropped
    // instead of overwriting B's value.
    ++asked_;
    askNext(json::str(*first, "key").value_or("Sequence"));
    renumber_->set_sensitive(true);
  }
  // The Count.
  const std::string shape = json::str(style, "countShape").value_or("dot");
  countShape_->selectIndex(static_cast<int>(inspector::indexOf(inspector::countShapes(), shape).value_or(0)));
  // Row 8 is an item only while the style's shape is "group" or a selected record carries a
  // symbol, and a header otherwise. The 8 is a position in the list from `countShapes()`, so a
  // change of that list's order has to be followed here.
  bool drawing = shape == "group";
  for (const auto& r : selection) drawing = drawing || json::object(r, "symbol");
  countShape_->setRowKind(8, drawing ? PillPopUpButton::RowKind::item : PillPopUpButton::RowKind::header);
  FormKit::setText(*countSize_, inspector::countSizeText(style));
  countNumbers_->set_active(json::boolean(style, "countNumbers") == true);
  const auto total = inspector::countTotal(selection);
  countTotal_->set_text(std::to_string(total.total));
  setTooltipText(*countTotal_, total.tooltip);
  // Offered for a single record only, as `selectAllAction` passes the engine just one id.
  selectAll_->set_visible(selection.size() == 1);
  // Every showing makes these sensitive again, so a control disabled from elsewhere stays so only
  // until the next call.
  for (const char* name : {"seqOn", "seqPrefix", "seqSuffix", "seqNext", "seqStep", "seqPadding", "seqFormat",
                           "renumber", "lineSpacing", "countShape", "countSize", "countNumbers"})
    controls_.at(name)->set_sensitive(true);
  if (g_getenv("QUOVA_SCREENSHOT_SEQUENCE") && !selection.empty())
    Glib::signal_timeout().connect_once(lifetime_.guard([this] {
                                          for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(renumber_),
                                                                 static_cast<Gtk::Widget*>(countTotal_),
                                                                 static_cast<Gtk::Widget*>(lineSpacing_)})
                                            if (w->is_drawable()) {
                                              w->grab_focus();
                                              return;
                                            }
                                        }),
                                        300);
  updating_ = false;
}

// Asks the engine for its list of sequences, a JSON object keyed by sequence name, and writes the
// named one's next value in that sequence's own format and padding. The field stays as it is when
// there is no answer, the text is no JSON object or the name is not in it.
void SequenceCountRows::askNext(const std::string& name) {
  if (!host_.evaluateText) return;
  const unsigned request = asked_;
  host_.evaluateText("window.quova.sequence.list()",
                     lifetime_.guard([this, request, name](std::optional<std::string> answer) {
                       if (request != asked_ || !answer) return;
                       auto list = json::parse(*answer);
                       if (!list || !list->is_object()) return;
                       const Json* entry = json::object(*list, name);
                       if (!entry || seqNext_->has_focus()) return;
                       FormKit::setText(*seqNext_, inspector::valueText(json::integer(*entry, "next").value_or(1),
                                                               json::str(*entry, "format").value_or("number"),
                                                               json::integer(*entry, "padding").value_or(0)));
                     }));
}

std::map<std::string, std::string> SequenceCountRows::devValues() const {
  return {{"lineSpacing", lineSpacing_->selectedIndex() >= 0 ? lineSpacing_->title() : ""}};
}

// Records with no id or an empty one are left out, so the list can be shorter than the selection
// and can be empty.
std::vector<std::string> SequenceCountRows::ids() const {
  std::vector<std::string> out;
  for (const auto& r : selection_)
    if (auto id = json::str(r, "id"); id && !id->empty()) out.push_back(*id);
  return out;
}

// Key and value are copied into the edit, so it does not depend on the caller's arguments still
// being there when the host runs it.
void SequenceCountRows::editSequence(const std::string& key, const Json& value) {
  if (!host_.editSelection) return;
  host_.editSelection([key, value](Json& record) {
    // Without this check the assignment below would create a sequence in a record that has none,
    // and changing a prefix would turn plain boxes of a mixed selection into numbered ones.
    if (!json::object(record, "sequence")) return;
    record["sequence"][key] = value;
  });
}

void SequenceCountRows::seqOnChanged() {
  if (updating_ || !host_.call) return;
  const std::string list = json::containerText(Json(ids()));
  // A click on a mixed check always attaches, whichever way the toggle went. With three boxes of
  // which one is numbered, all three ids go to `attach`.
  if (seqOn_->get_active() || seqOn_->get_inconsistent()) {
    // `set_active` can emit toggled again; the guard keeps that from attaching a second time.
    updating_ = true;
    seqOn_->set_inconsistent(false);
    seqOn_->set_active(true);
    updating_ = false;
    host_.call("window.quova.sequence.attach(" + list + ")");
  } else {
    host_.call("window.quova.sequence.detach(" + list + ")");
  }
}

void SequenceCountRows::formatChanged() {
  if (updating_) return;
  const auto& formats = inspector::sequenceFormats();
  const int index = seqFormat_->selectedIndex();
  // An index outside the list, such as -1 for no selection, falls back to the first format.
  editSequence("format", formats[index >= 0 && index < static_cast<int>(formats.size()) ? index : 0].value);
}

void SequenceCountRows::renumberChosen(int index) {
  if (updating_) return;
  // The pull-down goes back to its title after each choice, so the same command can be chosen
  // again. The guard stops the handler from answering this change, and the choice itself survives
  // in `index`.
  updating_ = true;
  renumber_->selectIndex(0);
  updating_ = false;
  if (index <= 0 || !host_.call) return;
  const std::string mode = index == 2 ? "position" : "order";
  const auto list = ids();
  const Json* seq = selection_.empty() ? nullptr : json::object(selection_.front(), "sequence");
  auto key = seq ? json::str(*seq, "key") : std::nullopt;
  // One numbered box stands for its whole sequence: the engine is asked for all members of its
  // key, which come as JSON text and are parsed within the script. Two or more boxes are
  // renumbered by themselves, for example `renumber(["a","b"], 'position')` for index 2.
  if (list.size() == 1 && key)
    host_.call("window.quova.renumber(JSON.parse(window.quova.sequence.members(" + engine::single(*key) + ")), '" +
               mode + "')");
  else
    host_.call("window.quova.renumber(" + json::containerText(Json(list)) + ", '" + mode + "')");
}

void SequenceCountRows::lineSpacingChanged() {
  if (updating_ || !host_.changeStyle) return;
  const int index = lineSpacing_->selectedIndex();
  // Drops both no selection and the extra unlisted item: with five listed spacings the extra one
  // has index 5, which has no value to send.
  if (index < 0 || index >= static_cast<int>(inspector::lineSpacings().size())) return;
  host_.changeStyle(Json{{"lineHeight", inspector::lineSpacings()[static_cast<size_t>(index)].value}});
}

void SequenceCountRows::countShapeChanged() {
  if (updating_ || !host_.changeStyle) return;
  const int index = countShape_->selectedIndex();
  host_.changeStyle(Json{{"countShape", inspector::countShapes()[static_cast<size_t>(index >= 0 ? index : 0)].value}});
}

void SequenceCountRows::countNumbersChanged() {
  if (updating_ || !host_.changeStyle) return;
  host_.changeStyle(Json{{"countNumbers", countNumbers_->get_active()}});
}

void SequenceCountRows::selectAllAction() {
  const auto list = ids();
  if (list.empty() || !host_.call) return;
  host_.call("window.quova.count.selectAll(" + engine::single(list.front()) + ")");
}

void SequenceCountRows::commit(const std::string& name) {
  if (updating_) return;
  // The cast gives null for an unknown name and also for a control that is no entry, such as
  // "seqOn", so both are ignored.
  auto* entry = dynamic_cast<Gtk::Entry*>(control(name));
  if (!entry) return;
  const std::string text = entry->get_text();
  const std::string t(unicode::trimmed(text, true));
  auto beep = [this] {
    if (host_.beep) host_.beep();
  };
  // Prefix and suffix take the text as typed, not the trimmed one, so a prefix like "D- " keeps
  // its space. The other fields use the trimmed text.
  if (name == "seqPrefix" || name == "seqSuffix") {
    const Json* seq = selection_.empty() ? nullptr : json::object(selection_.front(), "sequence");
    const std::string key = name == "seqPrefix" ? "prefix" : "suffix";
    if (seq && json::str(*seq, key).value_or("") == text) return;  // nothing changed
    editSequence(key, text);
  } else if (name == "seqStep" || name == "seqPadding") {
    const Json* seq = selection_.empty() ? nullptr : json::object(selection_.front(), "sequence");
    const std::string key = name == "seqStep" ? "step" : "padding";
    auto value = name == "seqStep" ? inspector::stepCommit(t) : inspector::paddingCommit(t);
    // No value means the text was not accepted: it beeps, sends nothing and leaves the typed text
    // in the field.
    if (!value) return beep();
    if (seq && json::integer(*seq, key) == *value) return;
    editSequence(key, *value);
  } else if (name == "seqNext") {
    const Json* seq = selection_.empty() ? nullptr : json::object(selection_.front(), "sequence");
    auto key = seq ? json::str(*seq, "key") : std::nullopt;
    // The next value belongs to the sequence, not to a box, so it is set by key instead of through
    // `editSequence`. It is sent as text because it can be letters. An empty field is ignored,
    // since `show` empties it until the engine answers.
    if (!key || t.empty() || !host_.call) return;
    host_.call("window.quova.sequence.set(" + engine::single(*key) + ", " + json::containerText(Json{{"next", t}}) + ")");
  } else if (name == "countSize") {
    auto value = inspector::countSizeCommit(t);
    if (!value) return beep();
    if (host_.changeStyle) host_.changeStyle(Json{{"countSize", *value}});
  }
}

}  // namespace quova
