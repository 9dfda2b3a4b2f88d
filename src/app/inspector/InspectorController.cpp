/*
 * Shows the selected markups' properties, or the tool's style when nothing is selected, in one
 * form and turns edits into calls on the Host. The form is built late in two steps, makeControls
 * then build; show() before that only keeps its arguments and build() replays them. show() plans
 * the rows, fills the controls, applies locks and notes the text fields' contents as shown. While
 * it does so updating_ is set, so that filling is not taken for editing. Text fields commit when
 * editing ends, if they differ from the noted text.
 */
#include "app/inspector/InspectorController.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/CaptionField.hpp"
#include "app/foundation/ColourPill.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/PaneView.hpp"
#include "app/foundation/PillComboBox.hpp"
#include "app/foundation/PillField.hpp"
#include "app/foundation/PillPopUpButton.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/foundation/WrapLabel.hpp"
#include "app/inspector/HistoryPanel.hpp"
#include "app/inspector/PositionPanel.hpp"
#include "app/redaction/RedactionPanel.hpp"
#include "app/inspector/SectionHeaderView.hpp"
#include "app/inspector/SequenceCountRows.hpp"
#include "app/inspector/SlopeSegmentsTable.hpp"
#include "core/commands/ContextMenuModel.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/Tool.hpp"
#include "core/inspector/InspectorEdits.hpp"
#include "core/inspector/InspectorSections.hpp"
#include "core/inspector/InspectorTables.hpp"
#include "core/inspector/Legend.hpp"
#include "core/standards/Standards.hpp"
#include "platform/process/StartupTiming.hpp"

namespace quova {

namespace {

using inspector::Option;

// A null `colour` adds no colour at all, which leaves the caller free to choose one later, as the
// formula columns do.
Gtk::Label* makeLabel(double size = 11, std::optional<Theme::Token> colour = Theme::Token::textMuted) {
  auto* l = Gtk::make_managed<Gtk::Label>();
  l->set_xalign(0);
  AppCss::addFont(*l, size);
  if (colour) AppCss::addColour(*l, *colour);
  return l;
}

Gtk::Entry* makeField(const std::string& placeholder = "") {
  auto* e = Gtk::make_managed<Gtk::Entry>();
  if (!placeholder.empty()) e->set_placeholder_text(placeholder);
  AppCss::addFont(*e, 11);
  return e;
}

PillField* makePill() {
  auto* p = Gtk::make_managed<PillField>();
  p->pill();
  return p;
}

PillPopUpButton* makePopUp(const std::vector<std::string>& items) {
  auto* p = Gtk::make_managed<PillPopUpButton>();
  p->setFont(FormKit::font(FormKit::paneStyle()));
  p->setItems(items);
  return p;
}

Gtk::Button* makeButton(const std::string& title, const std::string& tip = "") {
  auto* b = Gtk::make_managed<Gtk::Button>(title);
  AppCss::addFont(*b, 11);
  // Set while the button has no parent yet, the cheap case of setTooltipText().
  if (!tip.empty()) setTooltipText(*b, tip);
  return b;
}

Gtk::CheckButton* makeCheck(const std::string& title, const std::string& tip = "") {
  auto* c = Gtk::make_managed<Gtk::CheckButton>(title);
  AppCss::addFont(*c, 11);
  if (!tip.empty()) setTooltipText(*c, tip);
  return c;
}

std::vector<std::string> entryTitles(const std::vector<Legend::Entry>& table) {
  std::vector<std::string> out;
  for (const auto& e : table) out.push_back(e.title);
  return out;
}

// The grid cell's widget a view sits in: the view itself or its ancestor that is a child of the grid.
Gtk::Widget* cellOf(Gtk::Widget* view, Gtk::Grid& grid) {
  while (view && view->get_parent() != &grid) view = view->get_parent();
  // Null when the view is not inside the grid, as for the link and spaces panels.
  return view;
}

}  // namespace

InspectorController::InspectorController() : historyPanel_(std::make_unique<HistoryPanel>()) {
  // Only the pane and its overlay now: the window's first frame shows the pane at its size with its
  // background only. The form is made once the pane is on screen, on idle turns after the second frame
  // that shows it has begun (a second after it is shown should it draw no frames), in steps so that input
  // and frames come between them; whatever reads or shows the form earlier makes it at once.
  view_ = std::make_unique<PaneView>(PaneEdge::left);
  overlay_ = Gtk::make_managed<Gtk::Overlay>();
  view_->setChild(overlay_);
  // The handler disconnects itself, so the form is scheduled on the first mapping only; the shared
  // pointer lets the lambda hold a connection that does not exist yet when it is made.
  auto mapped = std::make_shared<sigc::connection>();
  *mapped = view_->signal_map().connect([this, mapped, alive = lifetime_.witness()] {
    if (!alive) return;
    mapped->disconnect();
    // Both the frame callback and the one-second timer call this; `asked` lets the first one
    // through and ignores the other.
    auto build = std::make_shared<std::function<void()>>([this, alive, asked = false]() mutable {
      if (!alive || std::exchange(asked, true)) return;
      // One step per idle turn. A build forced meanwhile by need() leaves built_ set, and the
      // source then ends without doing anything.
      Glib::signal_idle().connect([this, alive] {
        if (!alive || built_) return false;
        if (!buildStep()) return true;
        StartupTiming::mark("layout: properties' form made");
        return false;
      });
    });
    view_->add_tick_callback([build, frames = 0](const Glib::RefPtr<Gdk::FrameClock>&) mutable {
      if (++frames < 2) return true;
      (*build)();
      return false;
    });
    Glib::signal_timeout().connect_once([build] { (*build)(); }, 1000);
  });
  settingsObserver_ = NotificationCenter::defaultCenter().observe(
      std::string(Settings::didChange), lifetime_.guard([this](const Notification&) {
        // An unbuilt form needs nothing: it reads these settings as it is made.
        if (!built_) return;
        comments_->set_input_hints(Settings::checkSpelling() ? Gtk::InputHints::SPELLCHECK
                                                             : Gtk::InputHints::NO_SPELLCHECK);
        applyPitch();
      }));
}

InspectorController::~InspectorController() {
  // The observer goes first, then the lifetime ends, after which guarded callbacks and witnesses
  // do nothing while the members are destroyed.
  settingsObserver_.reset();
  lifetime_.end();
}

Gtk::Widget& InspectorController::view() { return *view_; }

void InspectorController::scrollToHistory() {
  need();
  // Finds the section through its member row, so the section's id need not be known here; no match
  // does nothing.
  for (const auto& [id, keys] : members_)
    if (keys.contains("history")) return reveal(id);
}

// The const readers call this before touching a control, since the form may not exist yet; the
// cast lets them build it.
void InspectorController::need() const { const_cast<InspectorController*>(this)->ensureBuilt(); }

void InspectorController::ensureBuilt() {
  // Runs whatever steps are left at once, at most two: the controls, then the form.
  while (!buildStep()) {
  }
}

bool InspectorController::buildStep() {
  if (built_) return true;
  if (!controlsMade_) {
    controlsMade_ = true;
    makeControls();
    return false;
  }
  // Set before build(), which ends in show(): with the flag still down show() would only store its
  // arguments again and the controls would stay empty.
  built_ = true;
  build();
  return true;
}

void InspectorController::setHost(Host host) {
  host_ = std::move(host);
  // Before the form exists the host is only kept; build() wires it.
  if (built_) wireHost();
}

void InspectorController::wireHost() {
  // The parts get copies of the host's functions, so a new host means wiring them all again, as
  // setHost() does.
  SequenceCountRows::Host rows;
  rows.call = host_.call;
  rows.evaluateText = host_.evaluateText;
  rows.editSelection = host_.editSelection;
  rows.changeStyle = host_.changeStyle;
  rows.beep = host_.beep;
  seqRows_->setHost(std::move(rows));
  historyPanel_->setFetch([events = host_.historyEvents](const std::string& id, HistoryPanelModel::Answer answer) {
    // An absent function reads as a question not sent.
    return events && events(id, std::move(answer));
  });
  position_->setHost({host_.evaluateText, host_.beep});
}

void InspectorController::installSections() {
  // Derives each section's rows from order_, so it must run after the rows are added.
  members_ = inspector::sectionMembers(order_);
  for (auto it = headers_.begin(); it != headers_.end();) {
    // A header whose section has no member row is hidden and forgotten, but it is not taken out of
    // the grid.
    if (members_.contains(it->first)) {
      ++it;
      continue;
    }
    it->second->set_visible(false);
    // erase() returns the next iterator, so only the kept branch advances by itself.
    it = headers_.erase(it);
  }
  applyPitch();
}

void InspectorController::applyPitch() {
  form_->view().set_row_spacing(inspector::rowSpacing(Settings::store().string(SettingsKey::rowPitch)));
}

SectionHeaderView* InspectorController::header(const std::string& id) const {
  need();
  auto it = headers_.find(id);
  // Null for a section that has no header, or whose header installSections() dropped.
  return it == headers_.end() ? nullptr : it->second;
}

void InspectorController::follow(const std::vector<Json>& selection) {
  const auto target = inspector::focusFor(selection);
  // Only a change of section scrolls, so showing the markup again after an edit leaves the pane
  // where it is.
  const bool changed = target != lastFocus_;
  lastFocus_ = target;
  if (!target || !changed) return;
  const auto collapsed = Settings::store().stringArray(SettingsKey::propertiesCollapsed).value_or(std::vector<std::string>{});
  // A collapsed section is left alone, yet it is already noted as the last target, so expanding it
  // later does not cause a jump.
  if (std::find(collapsed.begin(), collapsed.end(), *target) != collapsed.end()) return;
  // Not while a field of the pane is being edited.
  if (auto* root = view_->get_root())
    for (auto* focus = root->get_focus(); focus; focus = focus->get_parent())
      if (focus == view_.get()) return;
  // Put off to an idle turn, as rows were only just shown or hidden and have not been laid out
  // again yet.
  Glib::signal_idle().connect_once(lifetime_.guard([this, id = *target] { reveal(id); }));
}

void InspectorController::reveal(const std::string& id) {
  need();
  const bool logging = logSections;
  auto* header = this->header(id);
  auto* child = scrollView_ ? scrollView_->get_child() : nullptr;
  if (!header || !child || !header->get_visible()) {
    if (logging) {
      const auto* section = inspector::sectionById(id);
      std::fprintf(stderr, "[properties] section %s not shown\n", section ? section->title.c_str() : id.c_str());
    }
    return;
  }
  graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0), at;
  if (!gtk_widget_compute_point(GTK_WIDGET(header->gobj()), child->gobj(), &zero, &at)) return logSection(id);
  auto adj = scrollView_->get_vadjustment();
  const double visibleTop = adj->get_value(), visibleBottom = visibleTop + adj->get_page_size();
  // Starts at the header's lower edge and is stretched below to the lowest visible row, so the
  // target covers the whole section.
  double targetBottom = at.y + header->get_height();
  for (const auto& key : members_[id]) {
    // The last view of a row is its control; the label, when there is one, comes first.
    auto* v = rowsByKey_[key].back();
    graphene_point_t p;
    if (v->get_visible() && v->get_root() && gtk_widget_compute_point(v->gobj(), child->gobj(), &zero, &p))
      targetBottom = std::max(targetBottom, static_cast<double>(p.y) + v->get_height());
  }
  double offset = visibleTop;
  // The outer max and inner min keep the offset between zero and the last full page: with upper
  // 1000 and a page of 400 it never passes 600.
  if (at.y < visibleTop || targetBottom > visibleBottom)
    offset = std::max(0.0, std::min(at.y - 4.0, adj->get_upper() - adj->get_page_size()));
  // Differences of half a point or less are left alone, so rounding does not stir the pane.
  if (std::fabs(offset - visibleTop) > 0.5) adj->set_value(offset);
  logSection(id);
}

void InspectorController::logSection(const std::string& id) const {
  if (!logSections) return;
  auto* header = this->header(id);
  auto* child = scrollView_ ? scrollView_->get_child() : nullptr;
  const auto* section = inspector::sectionById(id);
  if (!header || !child || !section) return;
  auto adj = scrollView_->get_vadjustment();
  // Half a point of slack on both sides, so that rounding does not make a row count as cut off.
  const double top = adj->get_value() - 0.5, bottom = adj->get_value() + adj->get_page_size() + 0.5;
  graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0), at;
  auto within = [&](Gtk::Widget& w) {
    return w.get_visible() && gtk_widget_compute_point(w.gobj(), child->gobj(), &zero, &at) && at.y >= top &&
           at.y + w.get_height() <= bottom;
  };
  const bool visible = within(*header);
  std::string rows;
  auto it = members_.find(id);
  if (it != members_.end())
    for (const auto& key : it->second) {
      auto views = rowsByKey_.find(key);
      if (views != rowsByKey_.end() && within(*views->second.back())) rows += (rows.empty() ? "" : ",") + key;
    }
  std::fprintf(stderr, "[properties] section %s %s rows %s\n", section->title.c_str(), visible ? "visible" : "not visible",
               rows.c_str());
}

Json InspectorController::devTextValues() const {
  need();
  Json out = Json::object();
  for (const auto& key : shownRows()) out[key] = text(key);
  // The sequence group's own values overwrite those read from the controls under the same key.
  for (const auto& [key, value] : seqRows_->devValues()) out[key] = value;
  return out;
}

// Puts a row in the form and files it under its key three ways: its views for showing and reading,
// its grid index for hiding the whole row, and its place in order_. The control is always the last
// view, which rowShown() and reveal() rely on.
void InspectorController::addRow(const std::string& key, const std::string& label, Gtk::Widget& control,
                                 FormWidth width, bool tall) {
  auto [labelView, row] = tall ? form_->tallRow(label, control, 16) : form_->row(label, control, width);
  std::vector<Gtk::Widget*> views;
  if (labelView) views.push_back(labelView);
  views.push_back(&control);
  rowsByKey_[key] = views;
  gridRows_[key] = row->index();
  order_.push_back(key);
}

// Makes the controls without placing them. build() puts them in the form afterwards, and
// connectEdits() connects the signals that are not connected here.
void InspectorController::makeControls() {
  // The controls.
  title_ = makeLabel(12, Theme::Token::text);
  AppCss::addFont(*title_, 12, 600);
  title_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  subtitle_ = makeLabel(11);
  subtitle_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  subject_ = makeField();
  // The standards' status values and the profile's own go in together; fill() computes the same
  // list again and resets the pull-down when it has changed.
  status_ = makePopUp(ContextMenuModel::statusChoices(
      Standards::statusValues(), Settings::store().stringArray(SettingsKey::profileStatuses).value_or(std::vector<std::string>{})));
  status_->signalChanged().connect([this](int index) { statusChosen(index); });
  comments_ = Gtk::make_managed<Gtk::TextView>();
  comments_->set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
  comments_->set_left_margin(2);
  comments_->set_right_margin(2);
  comments_->set_top_margin(4);
  comments_->set_bottom_margin(4);
  AppCss::addFont(*comments_, 11);
  // The settings observer repeats this when the settings change.
  comments_->set_input_hints(Settings::checkSpelling() ? Gtk::InputHints::SPELLCHECK : Gtk::InputHints::NO_SPELLCHECK);
  auto* commentsBox = Gtk::make_managed<Gtk::ScrolledWindow>();
  commentsBox->set_child(*comments_);
  commentsBox->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  commentsBox->set_has_frame(true);
  commentsBox->set_size_request(-1, 64);
  stroke_ = Gtk::make_managed<ColourPill>();
  fill_ = Gtk::make_managed<ColourPill>();
  fillOn_ = makeCheck("");
  axLabel(*fillOn_, "Fill on");
  width_ = makePill();
  opacity_ = Gtk::make_managed<Gtk::Scale>(Gtk::Orientation::HORIZONTAL);
  // Opacity runs from 0 to 1 here, while the label beside it shows a percentage.
  opacity_->set_range(0, 1);
  opacity_->set_draw_value(false);
  opacity_->set_hexpand(true);
  opacityLabel_ = makeLabel(10);
  opacityLabel_->add_css_class("numeric");
  // A minimum width keeps the slider from changing length as the text goes from 5% to 100%.
  opacityLabel_->set_size_request(34, -1);
  axElement(*opacityLabel_, false);
  fontSize_ = makePill();
  depth_ = makePill();
  setTooltipText(*depth_, "Depth of the volume (area \u00D7 depth)");
  depth_->set_placeholder_text("0");
  depthUnit_ = makePopUp(inspector::titles(inspector::depthUnits()));
  axLabel(*depthUnit_, "Depth unit");
  slope_ = makeField("1:12, 8 %, 4.5\u00B0 or a rise");
  axLabel(*slope_, "Slope");
  setTooltipText(*slope_, 
      "A slope (1:12, 8 %, 4.5\u00B0) or a rise (3'-6\"): the measurement shows its true 3D length too, and the list "
      "and totals use it");
  slopeTable_ = std::make_unique<SlopeSegmentsTable>();
  slopeTable_->onCommit = lifetime_.guard([this](const std::vector<std::string>& texts) { slopeSegmentsChanged(texts); });
  stampTitle_ = makeField();
  stampSubtitle_ = makeField("e.g. by {author}");
  setTooltipText(*stampSubtitle_, 
      "Second line; {date}, {time}, {author}, {file}, {sheet} and {page} are filled in when the stamp is placed");
  stampShape_ = makePopUp(inspector::titles(inspector::stampShapes()));
  restamp_ = makeButton("Update Fields", "Fill the stamp's date, time, author and other fields in again, now");
  lineStart_ = makePopUp(inspector::titles(inspector::endings()));
  lineEnd_ = makePopUp(inspector::titles(inspector::endings()));
  align_ = makePopUp(inspector::titles(inspector::aligns()));
  valign_ = makePopUp(inspector::titles(inspector::valigns()));
  setTooltipText(*valign_, "Where the text sits in the box: top, middle or bottom");
  margin_ = makePill();
  setTooltipText(*margin_, "Space between the box's edge and its text, in points (Revu's margin)");
  cloudy_ = makeCheck("Cloud border");
  locked_ = makeCheck("Locked");
  layer_ = makeField();
  label_ = makeField();
  space_ = Gtk::make_managed<PillComboBox>();
  space_->setFont(FormKit::font(FormKit::paneStyle()));
  space_->editor().set_placeholder_text("From where it is");
  setTooltipText(*space_, 
      "The space this markup is in: filled in from the sheet's spaces as it is drawn and moved, unless you choose or "
      "type one here (clear it to go back to automatic)");
  measure_ = makeLabel(13, Theme::Token::text);
  AppCss::addFont(*measure_, 13, 600);
  measure_->add_css_class("numeric");
  measure_->set_ellipsize(Pango::EllipsizeMode::END);
  scale_ = makeLabel();
  scale_->add_css_class("numeric");
  measureStyle_ = makePopUp(inspector::titles(inspector::measureStyles()));
  setTooltipText(*measureStyle_, 
      "Dimension: extension lines at both ends, ticks or arrows (Start / End), the value on or above the line");
  labelPlace_ = makePopUp(inspector::titles(inspector::labelPlaces()));
  dimOffset_ = makePill();
  setTooltipText(*dimOffset_, 
      "How far the dimension line sits from the measured points, in points (negative: the other side)");
  radiusShow_ = makePopUp(inspector::titles(inspector::radiusShows()));
  radiusPick_ = makePopUp(inspector::titles(inspector::radiusPicks()));
  setTooltipText(*radiusPick_, 
      "How the Radius tool takes its points: the centre then a point on the circle, or three points on an arc");
  arcCount_ = makeLabel();
  arcCount_->add_css_class("numeric");
  straighten_ = makeButton("Straighten", "Make every arc segment straight again (\u2325-click while drawing makes one)");
  calibrate_ = makeButton("Calibrate\u2026");
  setScale_ = makeButton("Set Scale\u2026");
  // host_ is read at the click, so a host set after this point still counts; without the function
  // the click does nothing.
  calibrate_->signal_clicked().connect([this] {
    if (host_.calibrate) host_.calibrate();
  });
  setScale_->signal_clicked().connect([this] {
    if (host_.setScale) host_.setScale();
  });
  author_ = makeLabel(10);
  author_->set_ellipsize(Pango::EllipsizeMode::END);
  author_->set_lines(2);
  dates_ = makeLabel(10);
  dates_->set_ellipsize(Pango::EllipsizeMode::END);
  dates_->set_lines(2);
  replies_ = WrapLabel::make("");
  AppCss::addFont(*replies_, 11);
  replies_->set_xalign(0);
  replyField_ = makeField("Write a reply");
  axLabel(*replyField_, "Reply");
  replyButton_ = makeButton("Reply");
  legendTitle_ = makeField();
  legendGroup_ = makePopUp(entryTitles(Legend::groups()));
  legendScope_ = makePopUp(entryTitles(Legend::scopes()));
  legendFont_ = makePill();
  legendLive_ = makeCheck("Live (follows the markups)");
  legendRefresh_ = makeButton("Refresh", "Recompute the rows from the markups now");
  // One check box per legend column, in the table's order; fill() and legendColumnsChanged() match
  // them by position.
  for (const auto& column : Legend::columns()) legendColumns_.push_back(makeCheck(column.title));
  // Starts empty: fillRevisions() puts the items in.
  revision_ = makePopUp({});
  setTooltipText(*revision_, "The revision this change belongs to (Markups \u25B8 Revision Schedule\u2026 lists them)");
  revDescription_ = makeField("What changed");
  revShape_ = makePopUp(inspector::titles(inspector::revisionShapes()));
  cutoutCount_ = makeLabel();
  cutoutCount_->add_css_class("numeric");
  cutoutAdd_ = makeButton("Cut Out",
                          "Draw a polygon to subtract from this area (Markups \u25B8 Cut Out from Area; \u2325 with the "
                          "Area tool)");
  cutoutAdd_->signal_clicked().connect([this] {
    if (host_.cutOut) host_.cutOut();
  });
  cutoutRemove_ = makeButton("Remove", "Remove this area's cut-outs");
  cutoutEdges_ = makeCheck("Cut-out edges in perimeter",
                           "Count the cut-outs' edges in the perimeter (length) as well as the outline");
  position_ = std::make_unique<PositionPanel>();
  // Changes from the redaction panel take the style route, so they are dropped while the form is
  // being filled.
  redaction_ = std::make_unique<RedactionPanel>([this](const Json& change) { changeStyle(change); });
  linkPanel_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
  spacesPanel_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
}

// Assembles the form in an order that matters: composite rows, the table of row widgets, the grid
// with its headers and the panels' rows, the table of controls by name, the pane, then signals and
// host, and last the first show().
void InspectorController::build() {
  form_ = std::make_unique<FormGrid>(FormKit::paneStyle(), 2);
  // The comments row is the scrolled frame, not the text view itself, so the frame is fetched
  // through the parent.
  auto* commentsBox = comments_->get_parent();

  // Composite rows.
  auto line = [](std::vector<Gtk::Widget*> views, bool fill = false) {
    return FormKit::line(FormKit::paneStyle(), views, -1, fill);
  };
  FormKit::fit(FormKit::paneStyle(), *stroke_, FormWidth::number());
  FormKit::fit(FormKit::paneStyle(), *fill_, FormWidth::number());
  FormKit::fit(FormKit::paneStyle(), *fillOn_);
  auto* fillLine = line({fill_, fillOn_});
  auto* opacityLine = line({opacity_, opacityLabel_}, true);
  FormKit::fit(FormKit::paneStyle(), *depth_, FormWidth::number());
  FormKit::fit(FormKit::paneStyle(), *depthUnit_);
  auto* depthLine = line({depth_, depthUnit_});
  FormKit::fit(FormKit::paneStyle(), *calibrate_);
  FormKit::fit(FormKit::paneStyle(), *setScale_);
  auto* scaleLine = line({calibrate_, setScale_});
  FormKit::fit(FormKit::paneStyle(), *straighten_);
  auto* arcsLine = line({arcCount_, straighten_});
  FormKit::fit(FormKit::paneStyle(), *cutoutAdd_);
  FormKit::fit(FormKit::paneStyle(), *cutoutRemove_);
  auto* cutoutLine = line({cutoutCount_, cutoutAdd_, cutoutRemove_});
  FormKit::fit(FormKit::paneStyle(), *replyField_, FormWidth::full());
  FormKit::fit(FormKit::paneStyle(), *replyButton_);
  replyField_->set_hexpand(true);
  auto* replyLine = line({replyField_, replyButton_}, true);
  auto* columns = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(FormKit::paneStyle().rowSpacing));
  // Two boxes a line; an odd last one stands alone.
  for (size_t i = 0; i < legendColumns_.size(); i += 2) {
    std::vector<Gtk::Widget*> pair{legendColumns_[i]};
    if (i + 1 < legendColumns_.size()) pair.push_back(legendColumns_[i + 1]);
    columns->append(*line(pair));
  }

  // Gives each key of inspector::rows() the widget that fills its row. The lookup below uses at(),
  // which throws for a missing key, so a new row needs an entry here.
  const std::map<std::string, Gtk::Widget*> byKey{
      {"revision", revision_},       {"revDescription", revDescription_}, {"revShape", revShape_},
      {"subject", subject_},         {"status", status_},                 {"comments", commentsBox},
      {"legendTitle", legendTitle_}, {"legendGroup", legendGroup_},       {"legendScope", legendScope_},
      {"legendColumns", columns},    {"legendFont", legendFont_},         {"legendLive", legendLive_},
      {"legendRefresh", legendRefresh_}, {"stampTitle", stampTitle_},     {"stampSubtitle", stampSubtitle_},
      {"stampShape", stampShape_},   {"restamp", restamp_},               {"stroke", stroke_},
      {"fill", fillLine},            {"width", width_},                   {"opacity", opacityLine},
      {"fontSize", fontSize_},       {"lineStart", lineStart_},           {"lineEnd", lineEnd_},
      {"cloud", cloudy_},            {"align", align_},                   {"valign", valign_},
      {"margin", margin_},           {"measureStyle", measureStyle_},     {"labelPlace", labelPlace_},
      {"dimOffset", dimOffset_},     {"radiusShow", radiusShow_},         {"radiusPick", radiusPick_},
      {"depth", depthLine},          {"slope", slope_},                   {"slopeSegments", &slopeTable_->view()},
      {"cutouts", cutoutLine},       {"cutoutEdges", cutoutEdges_},       {"arcs", arcsLine},
      {"measure", measure_},         {"scale", scale_},                   {"scaleButtons", scaleLine},
      {"layer", layer_},             {"space", space_},                   {"label", label_},
      {"locked", locked_},           {"author", author_},                 {"dates", dates_},
      {"replies", replies_},         {"reply", replyLine},                {"history", &historyPanel_->view()},
  };
  std::map<std::string, Gtk::Widget*> panelRows;
  for (const auto& r : redaction_->rows()) panelRows[r.key] = r.view;
  seqRows_ = std::make_unique<SequenceCountRows>();
  // Adds the sequence rows from `from` up to but not including `to`; the second test stops early
  // when the list is shorter.
  auto addSeqRows = [this](std::size_t from, std::size_t to) {
    const auto& seqRows = seqRows_->rows();
    for (std::size_t i = from; i < to && i < seqRows.size(); ++i) {
      FormKit::fit(FormKit::paneStyle(), *seqRows[i].view, seqRows[i].width);
      addRow(seqRows[i].key, seqRows[i].title, *seqRows[i].view, seqRows[i].width);
    }
  };
  columnsHolder_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
  // Rows are appended in the order of inspector::rows(), and a panel's rows follow their anchor at
  // once, so order_ matches the order on screen.
  for (const auto& spec : inspector::rows()) {
    // Each section's header stands directly above its first row.
    for (const auto& section : inspector::sections())
      if (section.first == spec.key) {
        // The callback runs the last show() again, because collapsing a section changes which rows
        // pass the filter.
        auto* header = Gtk::make_managed<SectionHeaderView>(section, lifetime_.guard([this] {
          if (lastShown_) show(lastShown_->selection, lastShown_->tool, lastShown_->toolStyle, lastShown_->pageScale);
        }));
        form_->span(*header, true);
        // The margin goes on the grid's cell when the form wrapped the header in one, else on the
        // header itself.
        if (auto* cell = header->get_parent(); cell && cell != &form_->view()) cell->set_margin_top(4);
        else header->set_margin_top(4);
        headers_[section.id] = header;
      }
    // The custom columns' rows stand before the legend's title (after the comments).
    if (spec.key == "legendTitle") {
      form_->span(*columnsHolder_, true);
      columnsHolder_->set_visible(false);
    }
    addRow(spec.key, spec.label, *byKey.at(spec.key), spec.width, spec.tall);
    // Rows 0 to 7 of the group's list go here, and 8 to 11 after the count anchor.
    if (spec.key == inspector::sequenceAnchor) addSeqRows(0, 8);
    if (spec.key == inspector::countAnchor) addSeqRows(8, 12);
    if (spec.key == inspector::positionAnchor) {
      for (const auto& r : position_->rows(*form_)) addRow(r.key, r.label, *r.view, r.width);
      // One of the rows just added must have the key positionScaled, or at() throws.
      position_->setScaledRow(form_->rowAt(gridRows_.at("positionScaled")).cells());
    }
    if (spec.key == inspector::redactionAnchor)
      for (const auto& r : inspector::redactionRows()) addRow(r.key, r.label, *panelRows.at(r.key), r.width);
  }
  // The history's label stands beside its newest event, at the top of the list.
  if (const auto& views = rowsByKey_["history"]; views.size() > 1) views.front()->set_valign(Gtk::Align::START);
  installSections();
  // These two panels sit below the grid: they have views but no entry in gridRows_, which is how
  // show() tells them from grid rows.
  rowsByKey_[std::string(inspector::linkKey)] = {linkPanel_};
  rowsByKey_[std::string(inspector::spacesKey)] = {spacesPanel_};
  order_.push_back(std::string(inspector::linkKey));
  order_.push_back(std::string(inspector::spacesKey));

  // Controls by name, for control() and applyLocks(). The names differ from the row keys where a
  // row holds several controls: the row "fill" has the controls fill and fillOn.
  controls_ = {{"subject", subject_},       {"status", status_},         {"comments", comments_},
               {"stroke", stroke_},         {"fill", fill_},             {"fillOn", fillOn_},
               {"width", width_},           {"opacity", opacity_},       {"opacityLabel", opacityLabel_},
               {"fontSize", fontSize_},     {"depth", depth_},           {"depthUnit", depthUnit_},
               {"slope", slope_},           {"stampTitle", stampTitle_}, {"stampSubtitle", stampSubtitle_},
               {"stampShape", stampShape_}, {"restamp", restamp_},       {"lineStart", lineStart_},
               {"lineEnd", lineEnd_},       {"align", align_},           {"valign", valign_},
               {"margin", margin_},         {"cloudy", cloudy_},         {"locked", locked_},
               {"layer", layer_},           {"label", label_},           {"space", space_},
               {"measure", measure_},       {"scale", scale_},           {"measureStyle", measureStyle_},
               {"labelPlace", labelPlace_}, {"dimOffset", dimOffset_},   {"radiusShow", radiusShow_},
               {"radiusPick", radiusPick_}, {"arcCount", arcCount_},     {"straighten", straighten_},
               {"calibrate", calibrate_},   {"setScale", setScale_},     {"author", author_},
               {"dates", dates_},           {"replies", replies_},       {"replyField", replyField_}, {"replyButton", replyButton_},
               {"legendTitle", legendTitle_}, {"legendGroup", legendGroup_}, {"legendScope", legendScope_},
               {"legendFont", legendFont_}, {"legendLive", legendLive_}, {"legendRefresh", legendRefresh_},
               {"revision", revision_},     {"revDescription", revDescription_}, {"revShape", revShape_},
               {"cutoutCount", cutoutCount_}, {"cutoutAdd", cutoutAdd_}, {"cutoutRemove", cutoutRemove_},
               {"cutoutEdges", cutoutEdges_}, {"positionX", &position_->field("x")},
               {"positionY", &position_->field("y")}, {"positionW", &position_->field("w")},
               {"positionH", &position_->field("h")}, {"positionScaled", &position_->scaled()}};

  // The pane: caption, title, subtitle, the grid and the panels below it, scrolling as one.
  caption_ = Gtk::make_managed<CaptionField>("Properties");
  auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
  stack->set_margin_top(7);
  stack->set_margin_start(10);
  stack->set_margin_end(10);
  stack->set_margin_bottom(10);
  caption_->set_halign(Gtk::Align::START);
  stack->append(*caption_);
  title_->set_margin_top(-4);
  stack->append(*title_);
  subtitle_->set_margin_top(-5);
  stack->append(*subtitle_);
  auto& grid = form_->view();
  grid.set_halign(Gtk::Align::FILL);
  grid.set_hexpand(true);
  stack->append(grid);
  stack->append(*linkPanel_);
  stack->append(*spacesPanel_);
  auto* scroll = Gtk::make_managed<OverlayScrollView>();
  scroll->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll->set_child(*stack);
  scroll->set_vexpand(true);
  scrollView_ = scroll;
  // The overlay was empty until now; from here the form is in the pane.
  overlay_->set_child(*scroll);
  // Signals are connected once the controls exist and before the first show(), which raises
  // updating_ to keep its filling from reaching the host.
  connectEdits();
  wireHost();
  // What was asked to be shown before the form existed, or the selection tool's style.
  auto shown = std::exchange(lastShown_, std::nullopt);
  // The stored request was taken out of lastShown_ first, as show() writes there itself.
  if (shown)
    show(shown->selection, shown->tool, shown->toolStyle, shown->pageScale);
  else
    show({}, "select", Json::object(), "");
}

// Brings the whole form in line with a selection: the plan says which rows apply, the section
// filter thins them, then values, locks, custom columns and tooltips follow. Text the user is
// typing is picked up before anything changes and put back once the new texts are noted.
void InspectorController::show(const std::vector<Json>& selection, const std::string& tool, const Json& toolStyle,
                               const std::string& pageScale) {
  if (!built_) {
    // Kept for build(), which shows it once the controls exist.
    lastShown_ = Shown{selection, tool, toolStyle, pageScale};
    return;
  }
  // Must come before selection_ and the fields change, as it compares both with what is on screen
  // now.
  const auto typing = typingFor(selection);
  updating_ = true;
  lastShown_ = Shown{selection, tool, toolStyle, pageScale};
  selection_ = selection;
  inspector::ShowInput input;
  input.selection = selection_;
  input.tool = tool;
  // A style that is not an object counts as empty.
  input.toolStyle = toolStyle.is_object() ? toolStyle : Json::object();
  input.pageScale = pageScale;
  auto catalogued = Tool::by(tool);
  // A tool missing from the catalogue is titled by its raw name.
  input.toolTitle = catalogued ? catalogued->title : tool;
  input.sequenceKeys = seqRows_->keys(selection_, tool);
  if (host_.selectedLink) input.selectedLink = host_.selectedLink();
  if (host_.spaces) input.spaces = host_.spaces();
  auto plan = inspector::plan(input);

  historyPanel_->show(plan.historyId);
  // The sections leave out the rows of collapsed sections and the empty rows they do not show.
  auto& store = Settings::store();
  const auto sectioned = inspector::filterSections(
      plan.rows, selection_, members_, store.stringArray(SettingsKey::propertiesCollapsed).value_or(std::vector<std::string>{}),
      store.stringArray(SettingsKey::propertiesShowEmpty).value_or(std::vector<std::string>{}));
  for (auto& [id, header] : headers_) {
    auto it = sectioned.headers.find(id);
    const bool visible = it != sectioned.headers.end() && it->second.visible;
    if (it != sectioned.headers.end()) header->show(it->second);
    // Compared first, so a header already in the right state is not touched again.
    if (header->get_visible() != visible) header->set_visible(visible);
  }
  const auto shown = inspector::withCompanions(sectioned.keys);
  auto& grid = form_->view();
  // Views and their cells are switched together; a cell left visible would keep its place in the
  // grid.
  for (const auto& [key, views] : rowsByKey_) {
    const bool visible = shown.contains(key);
    for (auto* v : views) v->set_visible(visible);
    if (auto it = gridRows_.find(key); it != gridRows_.end())
      for (auto* cell : form_->rowAt(it->second).cells()) cell->set_visible(visible);
    else if (auto* cell = cellOf(views.back(), grid))
      cell->set_visible(visible);
  }
  bool empty = true;
  for (const auto& [key, index] : gridRows_)
    if (shown.contains(key)) empty = false;
  // With no row to show, the whole grid goes, so it takes no room in the stack.
  if (grid.get_visible() == empty) grid.set_visible(!empty);

  // Values first, locks after: fill() enables the controls again, and applyLocks() then takes away
  // those the standards lock.
  fill(plan, input);
  if (plan.linkPanel && input.selectedLink && host_.showLink) host_.showLink(*linkPanel_, *input.selectedLink);
  if (plan.spacesPanel && host_.showSpaces) host_.showSpaces(*spacesPanel_);
  seqRows_->show(selection_, plan.shownStyle);
  applyLocks(input);
  showColumns(selection_);
  // Notes what the fields now hold, then restores the typing: the difference between the two is
  // what makes endEditing() commit it later. In the other order the typing would be noted as
  // already shown and never be sent.
  rememberShownTexts();
  if (typing) putText(*typing);

  title_->set_text(plan.title);
  setTooltipText(*title_, plan.title);
  subtitle_->set_text(plan.subtitle);
  subtitle_->set_visible(!plan.subtitle.empty());
  if (plan.subtitle.empty())
    subtitle_->set_has_tooltip(false);
  else
    setTooltipText(*subtitle_, plan.subtitle);

  if (plan.rows.contains("position") && !plan.positionIds.empty()) position_->show(plan.positionIds);

  // With this variable set, the first shown of the four rows below becomes the target of a scroll
  // 300 ms later, with 150 points of room around it.
  if (g_getenv("QUOVA_SCREENSHOT_MEASURE")) {
    Gtk::Widget* target = nullptr;
    for (const char* key : {"arcs", "radiusShow", "measureStyle", "measure"})
      if (!target && shown.contains(key)) target = rowsByKey_[key].back();
    if (target)
      Glib::signal_timeout().connect_once(lifetime_.guard([this, target] {
                                            graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0), at;
                                            auto* child = scrollView_->get_child();
                                            if (!child || !gtk_widget_compute_point(target->gobj(), child->gobj(),
                                                                                    &zero, &at))
                                              return;
                                            auto adj = scrollView_->get_vadjustment();
                                            const double top = std::max(0.0, static_cast<double>(at.y) - 150);
                                            const double bottom = at.y + target->get_height() + 150;
                                            if (top < adj->get_value()) adj->set_value(top);
                                            else if (bottom > adj->get_value() + adj->get_page_size())
                                              adj->set_value(bottom - adj->get_page_size());
                                          }),
                                          300);
  }
  updating_ = false;
  follow(selection_);
}

// Writes the plan's values into the controls. It relies on show() having raised updating_, because
// setting a control fires the same signals as a user's edit.
void InspectorController::fill(const inspector::ShowPlan& plan, const inspector::ShowInput& input) {
  inspector::ValueInput settings;
  settings.volumeDepth = Settings::volumeDepth();
  settings.volumeDepthUnit = Settings::volumeDepthUnit();
  const auto v = inspector::values(plan, input, settings);

  FormKit::setText(*stampTitle_, v.stampTitle);
  FormKit::setText(*stampSubtitle_, v.stampSubtitle);
  stampShape_->selectIndex(static_cast<int>(v.stampShape));
  FormKit::setText(*subject_, v.subject);
  const auto statuses = ContextMenuModel::statusChoices(
      Standards::statusValues(), Settings::store().stringArray(SettingsKey::profileStatuses).value_or(std::vector<std::string>{}));
  if (status_->items() != statuses) status_->setItems(statuses);
  // -1 leaves nothing chosen when the status is not in the list.
  int statusIndex = -1;
  for (size_t i = 0; i < statuses.size(); ++i)
    if (statuses[i] == v.status) statusIndex = static_cast<int>(i);
  status_->selectIndex(statusIndex);
  // Setting the same text again would still move the cursor, so equal text is left alone.
  if (std::string(comments_->get_buffer()->get_text()) != v.comments) comments_->get_buffer()->set_text(v.comments);
  if (v.stroke) stroke_->setColour(*v.stroke);
  // Without a colour in the values the pill keeps the one it had; the box tells whether there is a
  // fill.
  if (v.fill) fill_->setColour(*v.fill);
  fillOn_->set_active(v.fillOn);
  FormKit::setText(*width_, v.width);
  opacity_->set_value(v.opacity);
  opacityLabel_->set_text(v.opacityLabel);
  FormKit::setText(*fontSize_, v.fontSize);
  align_->selectIndex(static_cast<int>(v.align));
  valign_->selectIndex(static_cast<int>(v.valign));
  FormKit::setText(*margin_, v.margin);
  lineStart_->selectIndex(static_cast<int>(v.lineStart));
  lineEnd_->selectIndex(static_cast<int>(v.lineEnd));
  measureStyle_->selectIndex(static_cast<int>(v.measureStyle));
  labelPlace_->selectIndex(static_cast<int>(v.labelPlace));
  FormKit::setText(*dimOffset_, v.dimOffset);
  radiusShow_->selectIndex(static_cast<int>(v.radiusShow));
  radiusPick_->selectIndex(static_cast<int>(v.radiusPick));
  arcCount_->set_text(v.arcCount);
  cloudy_->set_active(v.cloudy);
  locked_->set_active(v.locked);
  FormKit::setText(*layer_, v.layer);
  FormKit::setText(*label_, v.label);
  space_->setItems(v.spaceItems);
  space_->setText(v.space);
  measure_->set_text(v.measure);
  FormKit::setText(*depth_, v.depth);
  const auto units = inspector::titles(inspector::depthUnits());
  int unitIndex = -1;
  for (size_t i = 0; i < units.size(); ++i)
    if (units[i] == v.depthUnit) unitIndex = static_cast<int>(i);
  depthUnit_->selectIndex(unitIndex);
  FormKit::setText(*slope_, v.slope);
  scale_->set_text(v.scale.empty() ? "Not set" : v.scale);
  cutoutCount_->set_text(v.cutoutCount);
  cutoutRemove_->set_visible(!v.cutoutRemoveHidden);
  cutoutEdges_->set_active(v.cutoutEdges);
  FormKit::setText(*legendTitle_, v.legendTitle);
  legendGroup_->selectIndex(static_cast<int>(v.legendGroup));
  legendScope_->selectIndex(static_cast<int>(v.legendScope));
  // Both bounds are tested, as the values need not cover every box.
  for (size_t i = 0; i < legendColumns_.size() && i < v.legendColumns.size(); ++i)
    legendColumns_[i]->set_active(v.legendColumns[i]);
  FormKit::setText(*legendFont_, v.legendFont);
  legendLive_->set_active(v.legendLive);
  if (v.revisionNumber) {
    FormKit::setText(*revDescription_, v.revDescription);
    revShape_->selectIndex(static_cast<int>(v.revShape));
    // The tag's number at once; the schedule's entries join once the engine has answered.
    fillRevisions(Json::array(), *v.revisionNumber);
    if (host_.loadRevisions)
      host_.loadRevisions(lifetime_.guard([this, number = *v.revisionNumber, shown = selection_](Json object) {
        // The answer may come after another markup was selected. Whole records are compared, so an
        // edit of the same markup makes an earlier answer stale too.
        if (selection_ != shown) return;
        const Json* schedule = json::array(object, "schedule");
        fillRevisions(schedule ? *schedule : Json::array(), number);
      }));
  } else {
    FormKit::setText(*revDescription_, "");
    revShape_->selectIndex(0);
  }
  author_->set_text(v.author);
  dates_->set_text(v.dates);
  replies_->set_text(v.replies);
  FormKit::setText(*replyField_, "");
  if (plan.redaction) redaction_->show(plan.shownStyle, v.locked);

  // Every editable control is enabled again; the locks below are applied afresh.
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{
           stampTitle_, stampSubtitle_, stampShape_, restamp_, subject_, status_, stroke_, fill_, fillOn_, width_,
           opacity_, fontSize_, align_, valign_, margin_, depth_, depthUnit_, lineStart_, lineEnd_, cloudy_, locked_,
           layer_, space_, label_, calibrate_, setScale_, legendTitle_, legendGroup_, legendScope_, legendFont_,
           legendLive_, legendRefresh_, revision_, revDescription_, revShape_, measureStyle_, labelPlace_,
           dimOffset_, radiusShow_, radiusPick_})
    w->set_sensitive(true);
  // Comes after the loop above, as the cloud box has a condition of its own.
  cloudy_->set_sensitive(v.cloudyEnabled);
  comments_->set_editable(true);
  // The segment table gets a markup only for a single selection, else null.
  slopeTable_->show(plan.single ? plan.markup : nullptr, v.geometryEditable);
  // These change the geometry, so they follow whether it may be edited instead of simply being
  // enabled.
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{straighten_, slope_, cutoutAdd_,
                                                            cutoutRemove_, cutoutEdges_})
    w->set_sensitive(v.geometryEditable);
  for (auto* c : legendColumns_) c->set_sensitive(true);
}

// Disables the controls whose properties the standards lock and sees to their tooltips.
// lockedTips_ is given the tooltip now in place and decides whether it stays, is replaced or is
// taken off.
void InspectorController::applyLocks(const inspector::ShowInput& input) {
  const auto lockTip = Standards::lockTip();
  const auto keys = Standards::lockedKeys(inspector::lockTypes(input));
  for (const auto& [name, locked] : inspector::lockPlan(keys, Standards::isLocked(StandardItem::hotColours))) {
    Gtk::Widget* w = controls_.count(name) ? controls_.at(name) : nullptr;
    if (name == "cloudy") w = cloudy_;
    if (!w) continue;
    const std::string current = w->get_has_tooltip() ? std::string(w->get_tooltip_text()) : "";
    auto change = lockedTips_.apply(name, locked, current, lockTip);
    // Only ever disables: a control that fill() left disabled for another reason stays so.
    if (!change.enabled) w->set_sensitive(false);
    if (change.setTooltip) {
      if (change.tooltip)
        setTooltipText(*w, *change.tooltip);
      else
        w->set_has_tooltip(false);
    }
  }
  // No list in the standards counts as an empty one, which offers no completions.
  const auto subjects = Standards::list(StandardItem::subjects).value_or(Standards::List{});
  offerSubjects(subjects.values);
  if (auto tip = inspector::subjectTooltip(subjects.values, !subjects.freeText, lockTip))
    setTooltipText(*subject_, *tip);
  else
    subject_->set_has_tooltip(false);
}

void InspectorController::statusChosen(int index) {
  if (updating_ || index < 0 || index >= static_cast<int>(status_->items().size()) || !host_.editSelection) return;
  const Json value = inspector::statusValue(status_->items()[static_cast<size_t>(index)]);
  host_.editSelection([value](Json& record) {
    // A null value stands for no status, and the key is then removed rather than stored as null.
    if (value.is_null())
      record.erase("status");
    else
      record["status"] = value;
  });
}

std::string InspectorController::title() const { need(); return title_->get_text(); }
std::string InspectorController::subtitle() const { need(); return subtitle_->get_text(); }
bool InspectorController::subtitleShown() const { need(); return subtitle_->get_visible(); }

bool InspectorController::rowShown(const std::string& key) const {
  need();
  auto it = rowsByKey_.find(key);
  // get_visible() is the control's own flag, so a row counts as shown even while the pane itself
  // is hidden.
  return it != rowsByKey_.end() && it->second.back()->get_visible();
}

std::vector<std::string> InspectorController::shownRows() const {
  std::vector<std::string> out;
  for (const auto& key : order_)
    if (rowShown(key)) out.push_back(key);
  return out;
}

// Reads a control as text according to its type: a check box gives on or off, a colour its hex
// form, a slider its number. An unknown name or type gives an empty string.
std::string InspectorController::text(const std::string& key) const {
  // The sequence and Count rows' controls are their group's; the Renumber row shows its pull-down.
  Gtk::Widget* w = control(key == "seqRenumber" ? "renumber" : key);
  if (!w) return "";
  if (auto* e = dynamic_cast<Gtk::Editable*>(w)) return e->get_text();
  if (auto* l = dynamic_cast<Gtk::Label*>(w)) return l->get_text();
  if (auto* p = dynamic_cast<PillPopUpButton*>(w)) return p->title();
  if (auto* c = dynamic_cast<PillComboBox*>(w)) return c->text();
  if (auto* c = dynamic_cast<Gtk::CheckButton*>(w)) return c->get_active() ? "on" : "off";
  if (auto* t = dynamic_cast<Gtk::TextView*>(w)) return t->get_buffer()->get_text();
  if (auto* s = dynamic_cast<Gtk::Scale*>(w)) return inspector::wholeOrDecimal(s->get_value());
  if (auto* c = dynamic_cast<ColourPill*>(w)) return c->colour().hex();
  if (auto* m = dynamic_cast<Gtk::MenuButton*>(w)) return m->get_label();
  return "";
}

bool InspectorController::enabled(const std::string& name) const {
  Gtk::Widget* w = control(name);
  return w && w->get_sensitive();
}

std::optional<std::string> InspectorController::tooltip(const std::string& name) const {
  Gtk::Widget* w = control(name);
  // No such control and no tooltip both give nullopt.
  if (!w || !w->get_has_tooltip()) return std::nullopt;
  return std::string(w->get_tooltip_text());
}

const std::vector<Gtk::Widget*>& InspectorController::rowViews(const std::string& key) const {
  need();
  // A static empty list, so the returned reference stays valid for an unknown key.
  static const std::vector<Gtk::Widget*> none;
  auto it = rowsByKey_.find(key);
  return it == rowsByKey_.end() ? none : it->second;
}

Gtk::Widget* InspectorController::control(const std::string& name) const {
  need();
  auto it = controls_.find(name);
  if (it != controls_.end()) return it->second;
  // Names not in the table may belong to the sequence group's own controls.
  return seqRows_ ? seqRows_->control(name) : nullptr;
}

bool InspectorController::gridShown() const { need(); return form_->view().get_visible(); }

// Lists the natural width of each visible row's control beside its label, as in "Width=64". "/ro"
// follows for a control that is disabled or cannot be edited, and a middle dot stands in for a
// missing label.
std::string InspectorController::qaRowWidths() const {
  need();
  std::string out = "pane " + std::to_string(view_->get_width()) + ":";
  for (int i = 0; i < form_->rowCount(); ++i) {
    auto& row = form_->rowAt(i);
    const auto& cells = row.cells();
    // Rows with fewer than two cells, or with the second one hidden, have no control to measure.
    if (cells.size() < 2 || !cells[1]->get_visible()) continue;
    auto* label = dynamic_cast<Gtk::Label*>(cells[0]);
    std::string name = label && !label->get_text().empty() ? std::string(label->get_text()) : "\u00B7";
    int min = 0, nat = 0, mb = -1, nb = -1;
    cells[1]->measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, mb, nb);
    std::string entry = " " + name + "=" + std::to_string(nat);
    auto* editable = dynamic_cast<Gtk::Editable*>(cells[1]);
    if (!cells[1]->get_sensitive() || (editable && !editable->get_editable())) entry += "/ro";
    out += entry;
  }
  return out;
}

// ---- Edits ---------------------------------------------------------------------------------------------

namespace {

std::string trimmedText(const std::string& text) { return std::string(unicode::trimmed(text, true)); }

struct SubjectColumns : Gtk::TreeModel::ColumnRecord {
  Gtk::TreeModelColumn<Glib::ustring> text;
  SubjectColumns() { add(text); }
};

// The list store and its readers must use the same column record, so there is one, made at its
// first use.
const SubjectColumns& subjectColumns() {
  static const SubjectColumns columns;
  return columns;
}

// The first markup's style stands for the whole selection; null when nothing is selected or it has
// no style.
const Json* styleOf(const std::vector<Json>& selection) {
  return selection.empty() ? nullptr : json::object(selection.front(), "style");
}

// The option's value at a pop-up's index; no selected item counts as the first.
const Json& optionAt(const std::vector<inspector::Option>& table, int index) {
  // An index past the end falls back to entry 0 as well, so the table must have at least one
  // entry.
  return table[index >= 0 && static_cast<std::size_t>(index) < table.size() ? static_cast<std::size_t>(index) : 0].value;
}

}  // namespace

// Falls back to the display's bell when the host gives no beep.
void InspectorController::beep() {
  if (host_.beep)
    host_.beep();
  else if (auto display = view_->get_display())
    display->beep();
}

// The form's own style controls send through here, with or without a selection; updating_ stops
// the signals that filling sets off.
void InspectorController::changeStyle(const Json& change) {
  if (updating_ || !host_.changeStyle) return;
  host_.changeStyle(change);
}

// Unlike changeStyle() this does nothing without a selection. `body` changes the record it is
// given in place.
void InspectorController::editSelection(std::function<void(Json& record)> body) {
  if (updating_ || selection_.empty() || !host_.editSelection) return;
  host_.editSelection(std::move(body));
}

void InspectorController::field(const std::string& key, const Json& value) {
  // Key and value are captured by copy, so the function does not depend on how long the caller's
  // arguments live.
  editSelection([key, value](Json& record) { record[key] = value; });
}

void InspectorController::connectEdits() {
  // The style route.
  stroke_->signalColourChanged().connect([this](const Colour& colour) {
    // The colour is written under both keys, so the two stay equal.
    changeStyle({{"stroke", colour.hex()}, {"color", colour.hex()}});
  });
  fill_->signalColourChanged().connect([this](const Colour& colour) {
    Json change = {{"fill", colour.hex()}};
    // Choosing a fill colour also ticks the box. The flag is raised so that the box's own handler
    // does not send a second change, and then put back to what it was, since it may already have
    // been up.
    const bool was = updating_;
    updating_ = true;
    fillOn_->set_active(true);
    updating_ = was;
    changeStyle(change);
  });
  fillOn_->signal_toggled().connect([this] {
    // Ticking sends the pill's colour; unticking sends null for no fill.
    changeStyle({{"fill", fillOn_->get_active() ? Json(fill_->colour().hex()) : Json(nullptr)}});
  });
  opacity_->signal_value_changed().connect([this] {
    // The label is updated even while the form is being filled; only the change below is held back
    // then.
    opacityLabel_->set_text(inspector::nearestWhole(opacity_->get_value() * 100) + "%");
    changeStyle({{"opacity", opacity_->get_value()}});
  });
  auto popUp = [this](PillPopUpButton* control, const char* key, const std::vector<inspector::Option>& table) {
    // Captures the table by reference, so only a table that outlives the pane may be passed.
    control->signalChanged().connect([this, key, &table](int index) { changeStyle({{key, optionAt(table, index)}}); });
  };
  popUp(lineStart_, "lineStart", inspector::endings());
  popUp(lineEnd_, "lineEnd", inspector::endings());
  popUp(labelPlace_, "labelPlace", inspector::labelPlaces());
  // The key differs from the control's name here: this choice is stored as `diameter`.
  popUp(radiusShow_, "diameter", inspector::radiusShows());
  popUp(radiusPick_, "radiusPick", inspector::radiusPicks());
  popUp(align_, "align", inspector::aligns());
  popUp(valign_, "valign", inspector::valigns());
  measureStyle_->signalChanged().connect([this](int index) {
    // Compares the option's JSON value with true, so any other value means not a dimension.
    const bool dimension = optionAt(inspector::measureStyles(), index) == true;
    changeStyle(inspector::dimensionChange(dimension, styleOf(selection_)));
  });
  cloudy_->signal_toggled().connect([this] { changeStyle({{"cloud", cloudy_->get_active()}}); });

  // The markup route.
  locked_->signal_toggled().connect([this] { field("locked", locked_->get_active()); });
  cutoutEdges_->signal_toggled().connect([this] {
    if (updating_ || selection_.empty()) return;
    Json measure = json::object(selection_.front(), "measure") ? selection_.front()["measure"] : Json::object();
    measure["includeHolePerimeter"] = cutoutEdges_->get_active();
    field("measure", measure);
  });
  // Takes one key out of the geometry and leaves the rest. It works on the record it is given
  // rather than on selection_, so one markup's points are not copied to another.
  auto dropGeometryKey = [this](const char* key) {
    editSelection([key](Json& record) {
      Json geometry = json::object(record, "geometry") ? record["geometry"] : Json::object();
      geometry.erase(key);
      record["geometry"] = geometry;
    });
  };
  // Cut-outs are kept under `holes` and arc segments under `bulges`, so dropping the key removes
  // all of them at once.
  cutoutRemove_->signal_clicked().connect([dropGeometryKey] { dropGeometryKey("holes"); });
  straighten_->signal_clicked().connect([dropGeometryKey] { dropGeometryKey("bulges"); });
  replyButton_->signal_clicked().connect([this] { addReply(); });
  space_->signalChosen().connect([this] {
    // Noted as shown before it is sent, so that leaving the box afterwards does not commit the
    // same text again.
    shownTexts_["space"] = space_->text();
    setSpace(space_->text());
  });

  // Depth, revision tag, stamp and legend rows.
  depthUnit_->signalChanged().connect([this](int) { depthChanged(); });
  revision_->signalChanged().connect([this](int index) { revisionChosen(index); });
  revShape_->signalChanged().connect([this](int index) {
    // The guard is repeated here because this goes to its own host function and not through
    // editSelection().
    if (updating_ || !host_.setTagRevision) return;
    host_.setTagRevision({{"shape", optionAt(inspector::revisionShapes(), index)}});
  });
  stampShape_->signalChanged().connect([this](int index) {
    const Json& shape = optionAt(inspector::stampShapes(), index);
    // The border follows the shape: on for every shape but "none".
    stampField({{"shape", shape}, {"border", shape != "none"}});
  });
  restamp_->signal_clicked().connect([this] {
    if (host_.restamp) host_.restamp();
  });
  legendGroup_->signalChanged().connect([this](int index) {
    const auto& t = Legend::groups();
    // An index out of range falls back to the first group, as optionAt() does for options.
    legend("groupBy", t[index >= 0 && static_cast<std::size_t>(index) < t.size() ? index : 0].key);
  });
  legendScope_->signalChanged().connect([this](int index) {
    const auto& t = Legend::scopes();
    legend("scope", t[index >= 0 && static_cast<std::size_t>(index) < t.size() ? index : 0].key);
  });
  legendLive_->signal_toggled().connect([this] { legend("live", legendLive_->get_active()); });
  for (auto* box : legendColumns_) box->signal_toggled().connect([this] { legendColumnsChanged(); });
  legendRefresh_->signal_clicked().connect([this] {
    if (selection_.empty() || !host_.refreshLegend) return;
    // The host finds the legend by its id, so a record without one is passed over.
    if (auto id = json::str(selection_.front(), "id")) host_.refreshLegend(*id);
  });

  // The text controls commit at the end of editing.
  for (auto& [name, control] : std::initializer_list<std::pair<std::string, Gtk::Widget*>>{
           {"subject", subject_},           {"revDescription", revDescription_}, {"stampTitle", stampTitle_},
           {"stampSubtitle", stampSubtitle_}, {"width", width_},                 {"fontSize", fontSize_},
           {"dimOffset", dimOffset_},       {"depth", depth_},                   {"slope", slope_},
           {"margin", margin_},             {"layer", layer_},                   {"space", space_},
           {"label", label_},               {"legendTitle", legendTitle_},       {"legendFont", legendFont_},
           {"comments", comments_}})
    watchEditing(*control, name);
}

// Registers a text control and connects the ways its editing ends: Return and loss of focus commit
// through endEditing(), Escape takes the edit back.
void InspectorController::watchEditing(Gtk::Widget& control, const std::string& name) {
  textControls_[name] = &control;
  // Return in the space box chooses its text (its "chosen" signal); in an entry it ends the editing.
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&control))
    entry->signal_activate().connect([this, name] { endEditing(name); });
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_leave().connect([this, name] { endEditing(name); });
  control.add_controller(focus);
  auto keys = Gtk::EventControllerKey::create();
  // Capture sees Escape before the control itself does, and returning true stops the key there.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this, name](guint keyval, guint, Gdk::ModifierType) {
        if (keyval != GDK_KEY_Escape) return false;
        cancelEditing(name);
        return true;
      },
      false);
  control.add_controller(keys);
}

std::string InspectorController::editedText(const std::string& name) const {
  auto it = textControls_.find(name);
  if (it == textControls_.end()) return "";
  if (auto* e = dynamic_cast<Gtk::Editable*>(it->second)) return e->get_text();
  if (auto* c = dynamic_cast<PillComboBox*>(it->second)) return c->text();
  if (auto* t = dynamic_cast<Gtk::TextView*>(it->second)) return t->get_buffer()->get_text();
  return "";
}

// Finds unsaved typing to carry over a new show(): only when the same markups are shown again in
// the same order and the focused field differs from the text last shown there. For another
// selection it returns nullopt, so typing is not carried to a different markup.
std::optional<InspectorController::Typing> InspectorController::typingFor(const std::vector<Json>& next) const {
  auto ids = [](const std::vector<Json>& markups) {
    std::vector<std::string> out;
    for (const auto& m : markups) out.push_back(json::str(m, "id").value_or(""));
    return out;
  };
  if (selection_.empty() || ids(selection_) != ids(next)) return std::nullopt;
  auto* root = view_->get_root();
  auto* focus = root ? root->get_focus() : nullptr;
  if (!focus) return std::nullopt;
  for (const auto& [name, control] : textControls_) {
    // Focus may sit in a child, such as the entry inside a combo box, so being an ancestor of it
    // is enough.
    if (focus != control && !focus->is_ancestor(*control)) continue;
    auto shown = shownTexts_.find(name);
    const auto text = editedText(name);
    // Unchanged text is not typing, and the new value may replace it.
    if (shown == shownTexts_.end() || shown->second == text) return std::nullopt;
    int position = 0;
    if (auto* e = dynamic_cast<Gtk::Editable*>(control)) position = e->get_position();
    if (auto* t = dynamic_cast<Gtk::TextView*>(control))
      position = t->get_buffer()->get_insert()->get_iter().get_offset();
    return Typing{name, text, position};
  }
  return std::nullopt;
}

void InspectorController::putText(const Typing& typing) {
  // Equal text is left alone, which keeps the cursor where it is.
  if (editedText(typing.name) == typing.text) return;
  // at() throws for an unknown name, so the name must come from typingFor() or be checked first,
  // as endEditing() does.
  auto* control = textControls_.at(typing.name);
  if (auto* e = dynamic_cast<Gtk::Editable*>(control)) {
    e->set_text(typing.text);
    e->set_position(typing.position);
  } else if (auto* c = dynamic_cast<PillComboBox*>(control)) {
    c->setText(typing.text);
  } else if (auto* t = dynamic_cast<Gtk::TextView*>(control)) {
    auto buffer = t->get_buffer();
    buffer->set_text(typing.text);
    buffer->place_cursor(buffer->get_iter_at_offset(typing.position));
  }
}

// These notes are what endEditing() compares with to tell an edit from a mere visit to the field.
// Custom columns are noted under "col:" plus their key, so they cannot clash with the fixed names.
void InspectorController::rememberShownTexts() {
  for (const auto& [name, control] : textControls_) shownTexts_[name] = editedText(name);
  for (const auto& [key, control] : columnControls_)
    if (auto* e = dynamic_cast<Gtk::Editable*>(control)) shownTexts_["col:" + key] = e->get_text();
}

// Escape runs through endEditing() with the flag up, which restores instead of committing. The
// flag is used up there, so the loss of focus that follows finds the text unchanged and commits
// nothing.
void InspectorController::cancelEditing(const std::string& name) {
  cancellingEdit_ = true;
  endEditing(name);
  // The field gives up the keyboard, as when editing ends.
  if (auto* window = dynamic_cast<Gtk::Window*>(view_->get_root())) window->unset_focus();
}

void InspectorController::endEditing(const std::string& name) {
  // Showing can take the focus from a field, and its leave signal must not commit anything then.
  if (updating_) return;
  if (cancellingEdit_) {
    cancellingEdit_ = false;
    // The shown text goes back first, so that showing the selection again does not keep the typing.
    if (auto it = shownTexts_.find(name); it != shownTexts_.end() && textControls_.contains(name)) {
      updating_ = true;
      putText({name, it->second, static_cast<int>(it->second.size())});
      updating_ = false;
    }
    if (lastShown_) {
      // A copy, because show() assigns to lastShown_ while it runs.
      auto shown = *lastShown_;
      show(shown.selection, shown.tool, shown.toolStyle, shown.pageScale);
    }
    return;
  }
  const bool column = name.starts_with("col:");
  std::string text;
  Gtk::Editable* columnField = nullptr;
  if (column) {
    // The entry is looked up by key each time, since addColumnRows() makes new controls on every
    // show; none found means the row is gone.
    for (const auto& [key, control] : columnControls_)
      if ("col:" + key == name) columnField = dynamic_cast<Gtk::Editable*>(control);
    if (!columnField) return;
    text = columnField->get_text();
  } else {
    text = editedText(name);
  }
  // Leaving a field that was not changed commits nothing (Return and then Tab send one edit).
  if (auto it = shownTexts_.find(name); it != shownTexts_.end() && it->second == text) return;
  // Noted before committing: a commit may show the form again or be followed by a loss of focus,
  // and neither should send the text twice.
  shownTexts_[name] = text;
  // substr(4) takes off the "col:" prefix, so "col:cost" commits under "cost".
  if (column)
    commitColumn(name.substr(4), *columnField);
  else if (name == "comments")
    commitComments();
  else
    commitText(name, text);
}

// Sends one finished text by its own route: markup field, revision tag, stamp, style or legend.
// Where a parser returns nothing for the text, as styleNumber() may for a width, no edit is sent.
void InspectorController::commitText(const std::string& name, const std::string& text) {
  if (name == "subject") {
    // A subject the standards do not allow is refused with a beep. The stored one goes back and is
    // noted as shown, so leaving the field does not beep again.
    if (!Standards::subjectAllowed(text)) {
      beep();
      const std::string stored = selection_.empty() ? "" : json::str(selection_.front(), "subject").value_or("");
      updating_ = true;
      subject_->set_text(stored);
      updating_ = false;
      shownTexts_[name] = stored;
      return;
    }
    field("subject", text);
  } else if (name == "revDescription") {
    if (host_.setTagRevision) host_.setTagRevision({{"description", trimmedText(text)}});
  } else if (name == "stampTitle") {
    if (auto title = inspector::stampTitle(text)) stampField({{"title", *title}});
  } else if (name == "stampSubtitle") {
    stampField({{"subtitle", trimmedText(text)}});
  } else if (name == "width" || name == "fontSize" || name == "dimOffset" || name == "margin") {
    if (auto n = inspector::styleNumber(name, text)) changeStyle({{name, *n}});
  } else if (name == "depth") {
    depthChanged();
  } else if (name == "slope") {
    slopeChanged();
  } else if (name == "layer" || name == "label") {
    // Clearing the field stores null rather than an empty string.
    field(name, text.empty() ? Json(nullptr) : Json(text));
  } else if (name == "space") {
    setSpace(text);
  } else if (name == "legendTitle") {
    legend("title", inspector::legendTitle(text));
  } else if (name == "legendFont") {
    if (auto size = inspector::legendFontSize(text)) legend("fontSize", *size);
  }
}

void InspectorController::offerSubjects(const std::vector<std::string>& values) {
  // Cheap on the repeated calls from applyLocks(): the same list needs no work once the completion
  // exists.
  if (values == subjectList_ && subjectCompletion_) return;
  subjectList_ = values;
  if (!subjectCompletion_) {
    subjectValues_ = Gtk::ListStore::create(subjectColumns());
    subjectCompletion_ = Gtk::EntryCompletion::create();
    subjectCompletion_->set_model(subjectValues_);
    subjectCompletion_->set_text_column(subjectColumns().text);
    // Zero sets no least number of typed characters for matching.
    subjectCompletion_->set_minimum_key_length(0);
    // The values whose lower-cased form begins with what is typed up to the cursor, in the list's order.
    subjectCompletion_->set_match_func([this](const Glib::ustring&, const Gtk::TreeModel::const_iterator& row) {
      const std::string typed = subject_->get_text();
      const int cursor = subject_->get_position();
      // get_position() counts characters, so the cut is made on a Glib::ustring; cutting the
      // std::string by that number could split a UTF-8 letter.
      const std::string prefix = Glib::ustring(typed).substr(0, static_cast<Glib::ustring::size_type>(std::max(0, cursor)));
      const std::string value = Glib::ustring((*row)[subjectColumns().text]);
      // Asks the shared rule about this one value; a non-empty answer is a match.
      return !inspector::subjectCompletions({value}, prefix).empty();
    });
  }
  subjectValues_->clear();
  for (const auto& v : values) (*subjectValues_->append())[subjectColumns().text] = v;
  // An empty list takes the completion off the field but keeps the object for later.
  subject_->set_completion(values.empty() ? Glib::RefPtr<Gtk::EntryCompletion>() : subjectCompletion_);
}

void InspectorController::commitComments() {
  const std::string text = comments_->get_buffer()->get_text();
  // Comments are stored under `contents`, not under the control's name.
  field("contents", text);
}

void InspectorController::setSpace(const std::string& text) {
  if (updating_ || selection_.empty()) return;
  const std::string name = trimmedText(text);
  // Both the chosen signal and leaving the box come here, so an unchanged name is dropped before
  // it makes an edit.
  if (inspector::spaceUnchanged(selection_, name)) return;
  editSelection([name](Json& record) { inspector::setSpace(record, name); });
}

void InspectorController::addReply() {
  const std::string text = trimmedText(replyField_->get_text());
  // A reply needs some text and exactly one markup.
  if (updating_ || text.empty() || selection_.size() != 1) return;
  // GLib returns a new string that has to be freed with g_free().
  gchar* uuid = g_uuid_string_random();
  Json reply = inspector::reply(text, Standards::author(Settings::authorName()), inspector::internetTimeNow(), uuid);
  g_free(uuid);
  editSelection([reply](Json& record) {
    // A missing or malformed list starts as an empty one; the new reply goes last.
    Json replies = record.contains("replies") && record["replies"].is_array() ? record["replies"] : Json::array();
    replies.push_back(reply);
    record["replies"] = replies;
  });
  replyField_->set_text("");
}

// Number and unit are read together, so changing either one sends both. Text that is no number
// stops here.
void InspectorController::depthChanged() {
  if (updating_) return;
  const auto& units = inspector::depthUnits();
  const std::string unit = optionAt(units, depthUnit_->selectedIndex()).get<std::string>();
  auto depth = inspector::depthNumber(std::string(depth_->get_text()));
  if (!depth) return;
  const double value = *depth;
  if (!selection_.empty()) editSelection([value, unit](Json& record) { inspector::setDepth(record, value, unit); });
  // A depth above zero becomes the default too, even with nothing selected.
  if (value > 0 && host_.setDefaultDepth) host_.setDefaultDepth(value, unit);
}

void InspectorController::slopeChanged() {
  if (selection_.empty()) return;
  const std::string text = trimmedText(slope_->get_text());
  // The word "mixed" is not a slope and is never written to the markup.
  if (text == "mixed") return;
  editSelection([text](Json& record) { inspector::setSlope(record, text); });
}

void InspectorController::slopeSegmentsChanged(const std::vector<std::string>& texts) {
  // The texts belong to the segments of one markup, hence the exact count.
  if (selection_.size() != 1) return;
  editSelection([texts](Json& record) { inspector::setSegmentSlopes(record, texts); });
}

void InspectorController::fillRevisions(const Json& schedule, const std::string& number) {
  // Saved and put back rather than simply cleared: fill() calls this with the flag up, the
  // engine's later answer with it down.
  const bool was = updating_;
  updating_ = true;
  auto items = inspector::revisionItems(schedule, number);
  revision_->setItems(items.titles);
  revision_->setRowKind(static_cast<int>(items.separator), PillPopUpButton::RowKind::separator);
  revision_->selectIndex(static_cast<int>(items.selected));
  // Kept in step with the pull-down's rows, so revisionChosen() can turn an index into a number.
  revisionNumbers_ = items.numbers;
  updating_ = was;
}

void InspectorController::revisionChosen(int index) {
  if (updating_ || index < 0 || static_cast<std::size_t>(index) >= revisionNumbers_.size()) return;
  const std::string& number = revisionNumbers_[static_cast<std::size_t>(index)];
  // The entry "+new" asks the host for a new revision; an entry without a number does nothing.
  if (number == "+new") {
    if (host_.newRevision) host_.newRevision();
  } else if (!number.empty() && host_.setTagRevision) {
    host_.setTagRevision({{"number", number}});
  }
}

void InspectorController::stampField(const Json& fields) {
  // Stamp fields are written only to a single selected stamp.
  if (updating_ || selection_.size() != 1 || json::str(selection_.front(), "type") != "stamp") return;
  editSelection([fields](Json& record) { inspector::setStampFields(record, fields); });
}

void InspectorController::legend(const std::string& key, const Json& value) {
  editSelection([key, value](Json& record) { inspector::setLegend(record, key, value); });
}

void InspectorController::legendColumnsChanged() {
  if (updating_ || selection_.empty()) return;
  // All the boxes are read, not just the one clicked, since the legend stores its columns under
  // one key.
  std::vector<bool> boxes;
  for (auto* box : legendColumns_) boxes.push_back(box->get_active());
  const Json* current = json::object(selection_.front(), "legend");
  legend("columns", inspector::legendColumns(boxes, current));
}

// ---- Custom columns ------------------------------------------------------------------------------------

void InspectorController::showColumns(const std::vector<Json>& selection) {
  addColumnRows(selection);
  // Needs the variable and at least one column row, and runs once, as the flag is not lowered
  // again here.
  if (columnControls_.empty() || qaGridProbing_ || !g_getenv("QUOVA_QA_GRIDVIEWS")) return;
  // A developer check that rebuilding the rows leaves no views behind.
  qaGridProbing_ = true;
  const int before = gridViewCount();
  addColumnRows(selection);
  const int again = gridViewCount();
  std::printf("[qa-grid] columns=%zu subviews=%d again=%d\n", columnDefs.is_array() ? columnDefs.size() : 0, before,
              again);
  std::fflush(stdout);
}

// Rebuilds the custom columns' rows from scratch with the first selected markup's values; edits
// then go to the selection through setColumn().
void InspectorController::addColumnRows(const std::vector<Json>& selection) {
  // Cleared before the form is removed, because it holds plain pointers to the form's widgets.
  columnControls_.clear();
  if (columnForm_) {
    columnsHolder_->remove(columnForm_->view());
    columnForm_.reset();
  }
  columnsHolder_->set_visible(false);
  // With no selection or no definitions the holder stays hidden and empty.
  if (selection.empty() || !columnDefs.is_array() || columnDefs.empty()) return;
  const Json& first = selection.front();
  const Json values = json::object(first, "columns") ? first["columns"] : Json::object();
  const Json texts = json::object(first, "columnText") ? first["columnText"] : Json::object();
  columnForm_ = std::make_unique<FormGrid>(FormKit::paneStyle(), 2);
  for (const auto& def : columnDefs) {
    auto key = json::str(def, "key");
    // A definition without a key has nowhere to store a value and is passed over.
    if (!key) continue;
    const std::string name = json::str(def, "name").value_or(*key);
    const std::string type = json::str(def, "type").value_or("text");
    const std::string value = json::str(values, *key).value_or("");
    Gtk::Widget* control = nullptr;
    FormWidth width = FormWidth::full();
    if (type == "formula") {
      auto* label = makeLabel(11, std::nullopt);
      // A formula shows its text from `columnText`, not the value under `columns`.
      const std::string text = json::str(texts, *key).value_or("");
      label->set_text(text);
      label->add_css_class("numeric");
      AppCss::addFont(*label, 11, 600);
      // The theme's error colour, the system red, for a formula the engine cannot work out.
      if (text == "#ERR")
        label->add_css_class("error");
      else
        AppCss::addColour(*label, Theme::Token::text);
      label->set_ellipsize(Pango::EllipsizeMode::END);
      setTooltipText(*label, "= " + json::str(def, "formula").value_or("") + " (computed)");
      control = label;
      width = FormWidth::natural();
    } else if (type == "choice") {
      // Index 0 is the dash that stands for no value. A stored value that is not among the options
      // is added at the end, so the row can still show it.
      std::vector<std::string> items{"\u2014"};
      for (const auto& option : json::strings(def, "options").value_or(std::vector<std::string>{})) items.push_back(option);
      if (!value.empty() && std::find(items.begin() + 1, items.end(), value) == items.end()) items.push_back(value);
      auto* popUp = makePopUp(items);
      int selected = 0;
      for (std::size_t i = 1; i < items.size(); ++i)
        if (!value.empty() && items[i] == value) selected = static_cast<int>(i);
      // Selected before the handler is connected, so no edit results.
      popUp->selectIndex(selected);
      popUp->signalChanged().connect([this, key = *key, popUp](int index) {
        // Index 0 and no choice both store an empty text.
        setColumn(key, index > 0 ? popUp->items()[static_cast<std::size_t>(index)] : "");
      });
      control = popUp;
    } else if (type == "checkbox") {
      auto* box = makeCheck("");
      box->set_active(inspector::columnChecked(value));
      // Ticked is stored as "yes", unticked as an empty text.
      box->signal_toggled().connect([this, key = *key, box] { setColumn(key, box->get_active() ? "yes" : ""); });
      axLabel(*box, name);
      control = box;
      width = FormWidth::natural();
    } else {
      auto* entry = makeField();
      entry->set_text(value);
      if (type == "number") {
        const std::string unit = json::str(def, "unit").value_or("");
        // A unit of "m" gives the hint "m 0".
        entry->set_placeholder_text(unit.empty() ? "0" : unit + " 0");
        setTooltipText(*entry, unit.empty() ? "A number" : "A number (" + unit + ")");
      }
      axLabel(*entry, name);
      control = entry;
    }
    control->set_name("col:" + *key);
    columnForm_->row(name, *control, width);
    columnControls_.emplace_back(*key, control);
    // Only entries hold text to commit later; pull-downs and boxes send their change at once.
    if (dynamic_cast<Gtk::Entry*>(control)) {
      const std::string fieldName = "col:" + *key;
      auto* entry = static_cast<Gtk::Entry*>(control);
      // These entries come and go with the rows, so they are connected here instead of through
      // watchEditing(), whose textControls_ would keep pointers to removed ones.
      entry->signal_activate().connect([this, fieldName] { endEditing(fieldName); });
      auto focus = Gtk::EventControllerFocus::create();
      focus->signal_leave().connect([this, fieldName] { endEditing(fieldName); });
      entry->add_controller(focus);
      auto keys = Gtk::EventControllerKey::create();
      keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
      keys->signal_key_pressed().connect(
          [this, fieldName](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape) return false;
            cancelEditing(fieldName);
            return true;
          },
          false);
      entry->add_controller(keys);
      shownTexts_[fieldName] = value;
    }
  }
  // When no definition had a key the form is empty and is dropped.
  if (columnControls_.empty()) {
    columnForm_.reset();
    return;
  }
  auto& grid = columnForm_->view();
  grid.set_halign(Gtk::Align::FILL);
  grid.set_hexpand(true);
  columnsHolder_->append(grid);
  columnsHolder_->set_visible(true);
}

void InspectorController::setColumn(const std::string& key, const std::string& value) {
  editSelection([key, value](Json& record) { inspector::setColumn(record, key, value); });
}

void InspectorController::commitColumn(const std::string& key, Gtk::Editable& field) {
  const std::string text = trimmedText(field.get_text());
  const Json* def = inspector::columnDefinition(columnDefs, key);
  // Only a number column with some text is parsed; an unknown column's text and a cleared number
  // are stored as they are.
  if (!def || json::str(*def, "type") != "number" || text.empty()) {
    setColumn(key, text);
    return;
  }
  if (auto stored = inspector::columnNumberText(text)) {
    setColumn(key, *stored);
    return;
  }
  // Text that is no number is refused: a beep, the first markup's stored value back in the field,
  // and that value noted as shown so that leaving the field does not try again.
  beep();
  const Json* columns = selection_.empty() ? nullptr : json::object(selection_.front(), "columns");
  const std::string stored = columns ? json::str(*columns, key).value_or("") : "";
  field.set_text(stored);
  shownTexts_["col:" + key] = stored;
}

std::vector<std::pair<std::string, Gtk::Widget*>> InspectorController::columnControls() const { need(); return columnControls_; }

// Counts descendants at every depth, without the grid itself: a grid holding one box of two labels
// gives 3.
int InspectorController::gridViewCount() const {
  need();
  std::function<int(Gtk::Widget&)> count = [&](Gtk::Widget& w) {
    int n = 0;
    for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) n += 1 + count(*child);
    return n;
  };
  return count(form_->view());
}

}  // namespace quova
