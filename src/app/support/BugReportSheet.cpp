/*
 * Shows the form for reporting a bug, keeps its preview, list and Send button in step with what is
 * entered, and hands the finished draft on. One static slot owns the open sheet, and showing it
 * again brings that one forward. Edits to the form lead to refresh, which works everything out
 * again from the controls. Send collects the draft on the main thread, writes it on a worker and,
 * back on the main thread, closes the sheet before delivery starts. Timers and the worker reach
 * the sheet through a weak handle that the destructor empties.
 */
#include "app/support/BugReportSheet.hpp"

#include <algorithm>
#include <thread>

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/ShortcutText.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/support/BugReportFacts.hpp"
#include "app/support/BugReportSend.hpp"
#include "app/support/PreviousReportsMenu.hpp"
#include "app/support/ScreenPicture.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/shell/DevMode.hpp"
#include "core/support/BugReport.hpp"
#include "core/support/BugReportForm.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {

constexpr int kBugSheetWidth = 580;
constexpr int kBugSheetFieldWidth = 404;
constexpr unsigned kBugSheetRetakeMs = 250;
constexpr unsigned kBugSheetReleaseMs = 500;

// The slot that owns the open sheet. It is empty when none is shown, and close empties it at once,
// before the old sheet is destroyed.
std::unique_ptr<BugReportSheet>& bugSheetCurrent() {
  static std::unique_ptr<BugReportSheet> sheet;
  return sheet;
}

std::string bugSheetText(Gtk::TextView& view) { return view.get_buffer()->get_text(); }

std::string bugSheetTrimmed(std::string_view text) { return std::string(unicode::trimmed(text, true)); }

// The window to picture when the report has no document. A panel does not count, so with a panel
// active there is no window picture.
Gtk::Window* bugSheetActiveWindow() {
  auto app = std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default());
  Gtk::Window* window = app ? app->get_active_window() : nullptr;
  if (window && Sheet::isPanel(*window)) return nullptr;
  return window;
}

std::string bugSheetFileDate(const fs::path& file) {
  std::error_code ec;
  auto written = fs::last_write_time(file, ec);
  if (ec) return "";
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before it is taken as milliseconds since 1970.
  auto since = std::chrono::file_clock::to_sys(written).time_since_epoch();
  return unicode::dateText(static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()),
                           unicode::DateStyle::mediumDate);
}

const ShortcutText::Binding kBugSheetSendKey{GDK_KEY_Return, GDK_CONTROL_MASK};

}  // namespace

// While a sheet is open, `doc` and `crash` are ignored: the open sheet comes forward with the
// document, crash and text it already has.
BugReportSheet& BugReportSheet::show(const std::shared_ptr<Doc>& doc, const std::optional<fs::path>& crash) {
  auto& current = bugSheetCurrent();
  if (current) {
    current->sheet_->present();
    return *current;
  }
  current.reset(new BugReportSheet(doc, crash));
  // The slot is filled before the sheet begins, because close does nothing for a sheet that is not
  // in the slot.
  current->sheet_->begin();
  current->sheet_->set_focus(current->title_);
  return *current;
}

BugReportSheet* BugReportSheet::current() { return bugSheetCurrent().get(); }

// `alive_` is a shared box holding this object's address. Late callbacks keep a weak pointer to
// the box and check both the box and the address before they use the sheet. `withDocument_`
// records how the sheet was opened and does not change if the document closes later.
BugReportSheet::BugReportSheet(const std::shared_ptr<Doc>& doc, const std::optional<fs::path>& crash)
    : doc_(doc), withDocument_(doc != nullptr), alive_(std::make_shared<BugReportSheet*>(this)) {
  auto& store = Settings::store();
  // A crash given by the caller wins; otherwise crashToInclude may pick one, judged by the time
  // now and the last report sent.
  crash_ = crash ? crash : BugReport::crashToInclude(BugReport::Clock::now(), BugReport::lastSent(store));
  parent_ = doc ? &doc->window() : bugSheetActiveWindow();
  // Both pictures are taken before the sheet shows, so that neither holds it.
  windowShot_ = ScreenPicture::window(parent_);
  if (ScreenPicture::screenAvailable()) screenShot_ = ScreenPicture::screen(parent_);
  build();
  // This tests the argument, not `crash_`: a crash that was picked up automatically goes with the
  // report but leaves the title and type to the user.
  if (crash) {
    title_.set_text(BugReportForm::crashTitle());
    kind_->choose(0);
  }
  refresh();
}

// Emptying the box first turns callbacks still waiting into no-ops. `onEnd` is cleared before the
// window is destroyed, so that its ending cannot call close on an object being torn down.
BugReportSheet::~BugReportSheet() {
  *alive_ = nullptr;
  // The window goes before the controls it holds.
  if (sheet_) {
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

// Sets up one of the multi-line fields and returns the scroller that holds it, for the caller to
// place. Tab is not accepted as text, so it moves on to the next control.
Gtk::Widget& BugReportSheet::textArea(Gtk::TextView& view, int height, const std::string& name) {
  view.set_accepts_tab(false);
  view.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
  view.set_top_margin(3);
  view.set_bottom_margin(3);
  view.set_left_margin(4);
  view.set_right_margin(4);
  view.get_buffer()->set_enable_undo(true);
  axLabel(view, name);
  view.get_buffer()->signal_changed().connect([this] { refresh(); });
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  // There is no sideways scrolling: lines wrap at the field's width, and only the height scrolls
  // when the text outgrows it.
  scroll->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll->set_has_frame(true);
  scroll->set_child(view);
  scroll->set_size_request(kBugSheetFieldWidth, height);
  scroll->set_hexpand(false);
  scroll->set_halign(Gtk::Align::START);
  return *scroll;
}

// Makes the controls first and `sheet_` last. The controls' signals already call refresh while
// they are being filled, and refresh returns as long as `sheet_` is null, so it does not touch
// buttons that are not made yet.
void BugReportSheet::build() {
  FormStyle style = FormStyle::sheet();
  style.labelWidth = 140;
  grid_ = std::make_unique<FormGrid>(style, 2);

  std::vector<PopUpChoice::Item> kinds;
  for (const auto& kind : BugReport::kinds()) kinds.push_back({kind, kind});
  kind_ = Gtk::make_managed<PopUpChoice>(std::move(kinds), 0);
  kind_->setAccessibleLabel("Type");
  kind_->onChoose = [this] { refresh(); };

  title_.set_placeholder_text("One line: what went wrong");
  title_.signal_changed().connect([this] { refresh(); });
  email_.set_placeholder_text("So we can reply (optional)");
  email_.set_text(BugReport::email(Settings::store()));
  email_.signal_changed().connect([this] { refresh(); });

  grid_->row("Type:", *kind_);
  grid_->row("Title:", title_, FormWidth::fixed(kBugSheetFieldWidth));
  grid_->tallRow("What happened:", textArea(happened_, 72, "What happened"), 4);
  grid_->tallRow("What you expected:", textArea(expected_, 44, "What you expected"), 4);
  // The steps' placeholder, shown while the area is empty.
  auto* stepsOverlay = Gtk::make_managed<Gtk::Overlay>();
  stepsOverlay->set_child(textArea(steps_, 58, "Steps"));
  auto* stepsHint = Gtk::make_managed<Gtk::Label>("Optional: 1. Open\u2026 2. Click\u2026 3. \u2026");
  stepsHint->add_css_class("dim-label");
  stepsHint->set_halign(Gtk::Align::START);
  stepsHint->set_valign(Gtk::Align::START);
  stepsHint->set_margin_start(6);
  stepsHint->set_margin_top(4);
  // Clicks pass through the hint to the text area below it.
  stepsHint->set_can_target(false);
  stepsOverlay->add_overlay(*stepsHint);
  steps_.get_buffer()->signal_changed().connect(
      [this, stepsHint] { stepsHint->set_visible(steps_.get_buffer()->get_char_count() == 0); });
  grid_->tallRow("Steps:", *stepsOverlay, 4);
  grid_->row("Your email:", email_, FormWidth::fixed(kBugSheetFieldWidth));

  // The screenshot: which one, taken again, and its preview.
  const bool screenHere = ScreenPicture::screenAvailable();
  // Index 0 is the window and index 1 the screen, which chosenPicture, refresh and retake rely on.
  // An entry without a picture is disabled. The window is preselected unless only the screen was
  // taken: no window picture but a screen picture gives 1, and neither gives 0.
  shotSource_ = Gtk::make_managed<PopUpChoice>(
      std::vector<PopUpChoice::Item>{{"This window", "window", windowShot_.has_value()},
                                     {"Whole screen", "screen", screenHere && screenShot_.has_value()}},
      windowShot_ || !screenShot_ ? 0 : 1);
  shotSource_->setAccessibleLabel("Screenshot of");
  if (!screenHere) setTooltipText(*shotSource_, "The whole screen can be taken only on an X11 display.");
  shotSource_->onChoose = [this] { refresh(); };
  retake_ = FormKit::button(style, "Retake", [this] { retake(); });
  setTooltipText(*retake_, "Take the screenshot again, with this sheet out of the way");
  // Starts ticked only if there is a picture to include.
  shotBox_.set_active(windowShot_ || screenShot_);
  shotBox_.signal_toggled().connect([this] { refresh(); });
  preview_.set_size_request(132, 82);
  preview_.set_can_shrink(true);
  preview_.set_content_fit(Gtk::ContentFit::CONTAIN);
  preview_.add_css_class("frame");
  axLabel(preview_, "Screenshot preview");
  auto* shotRow = FormKit::line(style, {&shotBox_, shotSource_, retake_}, 8);
  auto* shotGroup = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
  shotGroup->append(*shotRow);
  // The preview keeps its own small size in the row.
  preview_.set_halign(Gtk::Align::START);
  preview_.set_valign(Gtk::Align::START);
  preview_.set_hexpand(false);
  preview_.set_vexpand(false);
  auto* previewBox = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
  previewBox->set_halign(Gtk::Align::START);
  previewBox->set_size_request(132, 82);
  previewBox->append(preview_);
  shotGroup->append(*previewBox);
  grid_->tallRow("Include:", *shotGroup, 4);

  diagBox_.set_active(true);
  setTooltipText(diagBox_, BugReportForm::diagnosticsTip());
  diagBox_.signal_toggled().connect([this] { refresh(); });
  grid_->value(diagBox_);
  docBox_.signal_toggled().connect([this] { refresh(); });
  docNote_.set_wrap(true);
  docNote_.set_xalign(0);
  docNote_.set_max_width_chars(60);
  docNote_.add_css_class("dim-label");
  grid_->value(docBox_);
  grid_->value(docNote_, FormWidth::fixed(kBugSheetFieldWidth));
  // Runs before `sheet_` exists, so the toggles it causes do not reach the rest of refresh.
  configureDocument();
  docBox_.set_visible(withDocument_);
  docNote_.set_visible(withDocument_);

  // The list of what is sent, behind its disclosure.
  disclose_.set_icon_name("pan-end-symbolic");
  disclose_.add_css_class("flat");
  axLabel(disclose_, "What is sent");
  // The toggle button alone holds whether the list is open; the caption beside it only flips that
  // button, so icon and list cannot disagree.
  disclose_.signal_toggled().connect([this] {
    disclose_.set_icon_name(disclose_.get_active() ? "pan-down-symbolic" : "pan-end-symbolic");
    sentList_.set_visible(disclose_.get_active());
  });
  auto* caption = Gtk::make_managed<Gtk::Button>("What is sent");
  caption->add_css_class("flat");
  caption->signal_clicked().connect([this] { toggleList(); });
  auto* discloseRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 2);
  discloseRow->append(disclose_);
  discloseRow->append(*caption);
  sentList_.set_wrap(true);
  sentList_.set_xalign(0);
  sentList_.set_selectable(true);
  sentList_.set_max_width_chars(70);
  sentList_.add_css_class("dim-label");
  axLabel(sentList_, "What is sent");
  sentList_.set_visible(false);

  status_.set_xalign(0);
  status_.set_ellipsize(Pango::EllipsizeMode::END);
  status_.add_css_class("dim-label");
  status_.set_hexpand(true);
  cancel_ = FormKit::button(style, "Cancel", [this] { close(); });
  send_ = FormKit::button(style, "Send", [this] { send(); });
  send_->add_css_class("suggested-action");
  setTooltipText(*send_, ShortcutText::tip("Send the report", kBugSheetSendKey));
  auto* buttons = FormKit::buttonRow(style, {&status_}, {cancel_, send_}, cancel_, nullptr);
  // Ctrl+Return sends from anywhere in the sheet, the text areas included.
  auto keys = Gtk::ShortcutController::create();
  keys->set_scope(Gtk::ShortcutScope::GLOBAL);
  // The capture phase sees the key before the focused text area can take Return as a new line.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  auto sendKey = Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
    send();
    return true;
  });
  // The main Return key and the keypad's Enter have different key values, so each needs its own
  // shortcut.
  for (guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter})
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(key, Gdk::ModifierType::CONTROL_MASK), sendKey));
  buttons->add_controller(keys);

  auto* heading = FormKit::title(style, "Report a Bug");
  auto* intro = FormKit::note(style, "It goes to Brenmoor support (" + std::string(BugReport::support()) +
                                         "). Tell us what you did and what went wrong; the screenshot and "
                                         "diagnostics do the rest.");
  auto* stack = FormKit::sheetStack(style, {heading, intro, &grid_->sized(), discloseRow, &sentList_, buttons},
                                    {intro, &sentList_, buttons});
  stack->set_size_request(kBugSheetWidth, -1);

  // Only a report about a document is attached to a window. Without one `parent_` may still be
  // set, but it serves the pictures alone.
  sheet_ = std::make_unique<Sheet>(withDocument_ ? parent_ : nullptr, "Report a Bug", *stack);
  // A window of its own can be closed by its title bar, which cancels.
  if (!withDocument_) sheet_->set_deletable(true);
  // The handler holds the weak handle and not `this`, because the window may end after the sheet
  // object has gone.
  sheet_->onEnd = [alive = std::weak_ptr<BugReportSheet*>(alive_)](int) {
    if (auto self = alive.lock(); self && *self) (*self)->close();
  };
}

// Fills in the document's tick box. If the document is already gone, the box is only disabled.
void BugReportSheet::configureDocument() {
  auto doc = doc_.lock();
  if (!doc) {
    docBox_.set_sensitive(false);
    return;
  }
  auto option = BugReportForm::documentOption(doc->url(), BugReport::fileSize(doc->url()),
                                              BugReportConfig::maxDocumentBytes);
  docBox_.set_label(option.title);
  axLabel(docBox_, "Include this document");
  // Including the drawing is left to the user: the box starts unticked and can be ticked only when
  // the option allows it.
  docBox_.set_active(false);
  docBox_.set_sensitive(option.enabled);
  // Kept for send, which checks it again before it attaches the file.
  docTooBig_ = option.tooBig;
  docNote_.set_text(option.note);
}

std::optional<std::string> BugReportSheet::chosenPicture() const {
  // Can be empty even for the selected source, when that picture could not be taken.
  return shotSource_->selectedIndex() == 1 ? screenShot_ : windowShot_;
}

// Works out the preview, the list of what is sent and the state of Send from the controls as they
// stand. It keeps no record of what changed, so any handler can call it, and repeating it does no
// harm. It overwrites the status line, so a message of another method must be set after it.
void BugReportSheet::refresh() {
  if (!sheet_) return;
  auto picture = chosenPicture();
  std::optional<std::pair<int, int>> pictureSize;
  if (picture) {
    try {
      // The texture gives the full size for the list; the preview is decoded separately below.
      // Bytes that do not decode leave the preview empty.
      auto texture = Gdk::Texture::create_from_bytes(Glib::Bytes::create(picture->data(), picture->size()));
      pictureSize = std::pair{texture->get_width(), texture->get_height()};
      // The preview is the picture made small, so that the sheet keeps its size.
      auto loader = Gdk::PixbufLoader::create();
      loader->write(reinterpret_cast<const guint8*>(picture->data()), picture->size());
      loader->close();
      auto pixbuf = loader->get_pixbuf();
      // The smaller ratio keeps the whole picture inside 132 by 82. For 2112 x 1200 the ratios are
      // 0.0625 and about 0.068, so the preview is 132 x 75. A side that would round down to 0 is
      // raised to 1: a strip of 4000 x 10 gives a height of 0.33, drawn as 1.
      const double scale = std::min(132.0 / pixbuf->get_width(), 82.0 / pixbuf->get_height());
      auto small = pixbuf->scale_simple(std::max(1, static_cast<int>(pixbuf->get_width() * scale)),
                                        std::max(1, static_cast<int>(pixbuf->get_height() * scale)),
                                        Gdk::InterpType::BILINEAR);
      preview_.set_paintable(Gdk::Texture::create_for_pixbuf(small));
    } catch (const Glib::Error&) {
      preview_.set_paintable({});
    }
  } else {
    preview_.set_paintable({});
  }
  const bool shot = shotBox_.get_active();
  // An excluded picture stays visible but faded, so ticking the box again brings back the same
  // one.
  preview_.set_opacity(shot ? 1.0 : 0.35);
  shotSource_->set_sensitive(shot);
  retake_->set_sensitive(shot);

  BugReportForm::Contents contents;
  contents.email = email_.get_text();
  contents.screenshot = shot;
  contents.wholeScreen = shotSource_->selectedIndex() == 1;
  contents.picture = pictureSize;
  contents.diagnostics = diagBox_.get_active();
  auto doc = doc_.lock();
  contents.withDocument = doc != nullptr;
  if (crash_) {
    contents.crash = true;
    contents.crashDate = bugSheetFileDate(*crash_);
  }
  // The file is listed only while its document is open, the box is ticked and it has a path; a
  // size that cannot be read counts as 0.
  if (doc && docBox_.get_active() && doc->url())
    contents.document = BugReportForm::Contents::File{doc->url()->filename().string(),
                                                      BugReport::fileSize(doc->url()).value_or(0)};
  contents.upload = BugReportConfig::enabled();
  contents.host = BugReportForm::hostOf(BugReportConfig::endpoint());
  std::string list;
  // Lines are joined with a break between them and none at the end.
  for (const auto& line : BugReportForm::sentLines(contents, BugReport::support()))
    list += (list.empty() ? "" : "\n") + line;
  sentList_.set_text(list);

  // `sending_` is passed in so that an edit made while the report is being written cannot turn
  // Send back on.
  auto state = BugReportForm::sendState(std::string(title_.get_text()), bugSheetText(happened_), sending_);
  send_->set_sensitive(state.enabled);
  status_.set_text(state.status);
}

void BugReportSheet::toggleList() { disclose_.set_active(!disclose_.get_active()); }

// Fills in a sample report for the screenshots. An email already filled in from the settings is
// kept, and the list is opened only if it is still closed.
void BugReportSheet::fillForScreenshot(bool open) {
  kind_->choose(1);
  title_.set_text("Callout leader jumps after rotating the sheet");
  happened_.get_buffer()->set_text(
      "I rotated A-101 by 90\u00B0 and the leader of every callout moved off its arrow point.");
  expected_.get_buffer()->set_text("The leaders stay on the points they were drawn to.");
  if (email_.get_text().empty()) email_.set_text("pat.reviewer@example.com");
  if (open && !disclose_.get_active()) toggleList();
  refresh();
}

// Safe to repeat: once the slot has been emptied, further calls for the same sheet return at once,
// such as one from the window's own ending. Since the slot is free straight away, a new sheet can
// open while the old one waits out its 500 ms.
void BugReportSheet::close() {
  auto& current = bugSheetCurrent();
  if (current.get() != this) return;
  sheet_->hide();
  // The sheet goes once its hidden window has drawn its last frame: this may run inside one of its own
  // handlers, and a window destroyed before that frame is still laid out by it.
  Glib::signal_timeout().connect_once([gone = std::shared_ptr<BugReportSheet>(std::move(current))] {},
                                      kBugSheetReleaseMs);
}

// Hides the sheet, waits 250 ms so that it is off the screen, takes the picture and brings the
// sheet back with its text untouched. The sheet may be closed during the wait, which the weak
// handle catches.
void BugReportSheet::retake() {
  sheet_->hide();
  std::weak_ptr<BugReportSheet*> alive = alive_;
  Glib::signal_timeout().connect_once(
      [alive] {
        auto self = alive.lock();
        if (!self || !*self) return;
        BugReportSheet& sheet = **self;
        // Only the selected source is taken again; the other picture stays as it was.
        if (sheet.shotSource_->selectedIndex() == 1)
          sheet.screenShot_ = ScreenPicture::screen(sheet.parent_);
        else
          sheet.windowShot_ = ScreenPicture::window(sheet.parent_);
        sheet.sheet_->present();
        sheet.refresh();
      },
      kBugSheetRetakeMs);
}

void BugReportSheet::send() {
  // The keyboard shortcut calls this method directly and so gets past a disabled button; this
  // check covers both that and a report already being written.
  if (!send_->is_sensitive()) {
    sheet_->error_bell();
    return;
  }
  const std::string typed = email_.get_text();
  if (!BugReportForm::emailLooksRight(typed)) {
    // The message lasts until the next refresh, so it goes as soon as the user edits a field.
    status_.set_text(std::string(BugReportForm::kBadEmail));
    sheet_->set_focus(email_);
    sheet_->error_bell();
    return;
  }
  const std::string address = BugReportForm::trimmedEmail(typed);
  const bool devMode = DevMode::active();
  // The address is passed to the settings before the report is written, so it does not depend on
  // the write succeeding.
  BugReport::setEmail(Settings::store(), address, devMode);

  auto doc = doc_.lock();
  BugReport::Draft draft;
  draft.kind = kind_->selectedTitle().empty() ? "Bug" : kind_->selectedTitle();
  draft.title = bugSheetTrimmed(std::string(title_.get_text()));
  draft.happened = bugSheetTrimmed(bugSheetText(happened_));
  draft.expected = bugSheetTrimmed(bugSheetText(expected_));
  draft.steps = bugSheetTrimmed(bugSheetText(steps_));
  draft.email = address;
  // The picture travels as bytes in the draft, so a later retake cannot change what is sent.
  if (shotBox_.get_active()) draft.screenshot = chosenPicture();
  draft.diagnostics = diagBox_.get_active();
  if (doc && docBox_.get_active() && !docTooBig_) draft.document = doc->url();
  draft.crash = crash_;
  // Facts and sources are read here, because the document and the settings belong to the main
  // thread. The worker gets finished values.
  auto facts = BugReportFacts::document(doc.get());
  auto sources = BugReportFacts::sources();
  std::weak_ptr<Doc> from = doc_;

  // Send stays off until the write has answered, whatever is edited meanwhile.
  sending_ = true;
  refresh();
  std::weak_ptr<BugReportSheet*> alive = alive_;
  // The worker owns the draft, facts and sources it was given and only passes the weak handles
  // along. They are locked again on the main thread, where the sheet and the document live.
  std::thread([draft = std::move(draft), facts = std::move(facts), sources = std::move(sources), alive, from,
               devMode]() mutable {
    auto written = BugReport::write(draft, facts, sources);
    runOnMain([written = std::move(written), alive, from, devMode] {
      // Once the sheet has been destroyed, the answer of the write is dropped and no delivery
      // starts.
      auto self = alive.lock();
      if (!self || !*self) return;
      BugReportSheet& sheet = **self;
      sheet.sending_ = false;
      if (!written) {
        // Refresh comes first: it turns Send on again for another try, but also rewrites the
        // status line, which would wipe out the error set below.
        sheet.refresh();
        sheet.status_.set_text(std::string(BugReportForm::kWriteFailed) + written.error());
        return;
      }
      // The sheet is closed before delivery, because an alert gets no parent while the window
      // still shows a sheet. The object itself lasts until its release timer fires.
      sheet.close();
      auto doc = from.lock();
      // The window is looked up again through the document, which may have closed during the
      // write; the alerts then stand on their own. The menu of earlier reports is refreshed when
      // the delivery has ended.
      BugReportSend::deliver(*written, doc ? &doc->window() : nullptr, devMode,
                             [](const std::string&) { PreviousReportsMenu::refresh(); });
    });
  }).detach();
}

}  // namespace quova
