/*
 * Connects one document's sidebar and sheet strip to the code that acts on the user's choices.
 * Installing fills the sidebar's callbacks, builds the sheet commands over a table of host
 * functions, and subscribes those commands to two messages. A choice then runs from a callback
 * either straight to the document or through the commands, which come back through the host table
 * for questions, file panels and script calls. The callbacks reach the document through weak
 * pointers and do nothing once it is gone, while the callbacks themselves keep the commands and
 * the subscriptions alive.
 */
#include "app/sync/DocSync.hpp"
#include "app/navigation/SidebarWiring.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "app/compare/OverlaySheet.hpp"
#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/navigation/FilmstripController.hpp"
#include "app/navigation/SheetThumbnails.hpp"
#include "app/pagetools/ImagePages.hpp"
#include "app/sets/SheetQuestion.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/Autosave.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/navigation/SheetCommands.hpp"
#include "core/navigation/SheetNumberDetection.hpp"
#include "core/shell/MenuActions.hpp"

namespace fs = std::filesystem;

namespace quova::SidebarWiring {

namespace {
// Runs an engine call that may fail; its failure is told in the window, its success runs `then`.
void run(Doc& doc, const std::string& body, const std::string& failure, std::function<void(Doc&)> then = {}) {
  // The script may finish after the document has closed, so the handler is bound to the document's
  // lifetime and receives it as an argument instead of capturing a reference.
  doc.pageAsync(body, Json::object(),
                whileAlive(doc.weak_from_this(), [failure, then = std::move(then)](Doc& d, std::optional<Json>,
                                                                                     std::optional<std::string> error) {
                  if (!error) {
                    if (then) then(d);
                    return;
                  }
                  // The raw error goes to the log with a prefix; the alert pairs the caller's
                  // plain sentence as its title with the same error as its detail.
                  std::fprintf(stderr, "[sheets] %s\n", error->c_str());
                  d.alert(failure, *error);
                }));
}

// Asks first, then has the engine rename the sheets from their title blocks, and tells what it did.
void detectSheetNumbers(Doc& doc) {
  // A document without a file gets no question at all.
  if (!doc.url()) return;
  SheetQuestion::ask(doc, SheetNumberDetection::questionTitle, SheetNumberDetection::questionDetail,
                     SheetNumberDetection::buttons(), [weak = doc.weak_from_this()](std::size_t choice) {
                       auto d = weak.lock();
                       // Choice 0 is the first button and the only one that goes ahead. The
                       // document is looked up again because it may have closed while the question
                       // was up.
                       if (!d || choice != 0) return;
                       d->pageAsync(SheetNumberDetection::script, Json::object(),
                                    whileAlive(weak, [](Doc& asked, std::optional<Json> answer, std::optional<std::string> error) {
                                      // The answer and the error both go to one function that
                                      // words the result, so a failed run ends in an alert just as
                                      // a successful one does.
                                      const auto told = SheetNumberDetection::outcome(answer, error, asked.pageCount());
                                      asked.alert(told.title, told.detail);
                                    }));
                     });
}

// A question of the sheet commands as an alert on the window: Move To's places in a pop-up under the
// text. The alert is released on a later turn, once it has answered.
// The sheet question each window shows, while it is up.
std::map<const Doc*, std::weak_ptr<ListAlert>>& shownSheetQuestions() {
  // The map is shared by all windows and holds the alerts weakly, so it does not keep one alive.
  // The document pointer serves only as a key and is never followed.
  static std::map<const Doc*, std::weak_ptr<ListAlert>> shown;
  return shown;
}

// Gives the document's question only while its window is visible. An entry whose alert has been
// released or hidden is erased here, at lookup, since nothing removes it when the alert ends.
std::shared_ptr<ListAlert> shownSheetQuestion(const Doc& doc) {
  auto& shown = shownSheetQuestions();
  auto it = shown.find(&doc);
  if (it == shown.end()) return nullptr;
  auto alert = it->second.lock();
  if (!alert || !alert->window().get_visible()) {
    shown.erase(it);
    return nullptr;
  }
  return alert;
}

// Shows the question without blocking; `done` is called later, from the alert's end handler, with
// the button and the place chosen.
void askSheetQuestion(Doc& doc, const SheetCommands::Question& q, std::function<void(SheetCommands::Answer)> done) {
  Gtk::DropDown* places = nullptr;
  // Without places there is no pop-up, and the null pointer tells the end handler to leave the
  // answer's place at its default.
  if (!q.places.empty()) {
    std::vector<Glib::ustring> items(q.places.begin(), q.places.end());
    places = Gtk::make_managed<Gtk::DropDown>(Gtk::StringList::create(items));
    places->set_selected(static_cast<guint>(q.place));
    places->set_size_request(260, 26);
    places->set_halign(Gtk::Align::START);
  }
  // The last button's index is passed only when there are at least two: three buttons give 2, a
  // single one gives none.
  auto alert = std::make_shared<ListAlert>(&doc.window(), q.message, q.detail, places, q.buttons,
                                           q.buttons.size() > 1 ? std::optional<std::size_t>(q.buttons.size() - 1) : std::nullopt);
  if (q.warning && alert->buttonCount() > 0) alert->button(0).add_css_class("destructive-action");
  // The handler holds the alert it belongs to, a deliberate cycle that keeps the alert alive after
  // this function returns, as the map's reference is weak. The handler must break the cycle itself
  // when it runs.
  alert->onEnd = [alert, places, done = std::move(done)](int response) mutable {
    SheetCommands::Answer answer;
    // Responses count up from ListAlert::first, so first gives button 0 and first + 1 gives button
    // 1. A lower response names no button and leaves the answer's default.
    if (response >= ListAlert::first) answer.button = static_cast<std::size_t>(response - ListAlert::first);
    if (places && places->get_selected() != GTK_INVALID_LIST_POSITION) answer.place = places->get_selected();
    // This handler is stored inside the alert, so dropping the last reference now would destroy
    // the code being run, `done` included. The idle callback carries one reference past this call,
    // which lets the captured one be reset.
    auto keep = alert;
    Glib::signal_idle().connect_once([keep] {});
    alert.reset();
    done(answer);
  };
  // Registered before the alert begins, so a lookup finds it as soon as its window is visible. A
  // newer question for the same document replaces the entry.
  shownSheetQuestions()[&doc] = alert;
  alert->begin();
}

// A script of the page opens the delete question after a full read of the model ("open", with the
// sheets' indexes) and then answers it with its first button ("confirm"); only under --sheetops-stale.
void devSheetCommand(Doc& doc, SheetCommands& commands, const Json& message) {
  if (!doc.app().args().has("--sheetops-stale") || !message.is_object() || !message.contains("phase") ||
      !message["phase"].is_string())
    return;
  const std::string phase = message["phase"].get<std::string>();
  if (phase == "open") {
    std::vector<long long> indexes;
    const Json* given = message.contains("indexes") ? &message["indexes"] : nullptr;
    // One entry that is not an integer rejects the whole list: [2, 5] is taken as it is, while [2,
    // "5"] leaves no indexes.
    if (given && given->is_array() &&
        std::all_of(given->begin(), given->end(), [](const Json& i) { return i.is_number_integer(); }))
      for (const auto& i : *given) indexes.push_back(i.get<long long>());
    // The model is read asynchronously, so both the document and the commands are held weakly and
    // checked again when it arrives.
    doc.mirror().refreshModel(true, [weak = doc.weak_from_this(), held = commands.weak_from_this(), indexes] {
      auto d = weak.lock();
      auto c = held.lock();
      if (!d || !c) return;
      // The question must be asked before the log line below, which reports whether it is up.
      c->confirmDelete(indexes);
      std::string refs;
      for (const auto& ref : SheetCommands::sheetRefs(d->pages(), indexes))
        refs += (refs.empty() ? "" : ", ") + ref.dump();
      std::fprintf(stderr, "[pages] stale confirm open for [%s] (sheet up: %s)\n", refs.c_str(),
                   shownSheetQuestion(*d) ? "true" : "false");
      std::fflush(stderr);
      // The page is told last, once the question has been asked, and only if it has defined that
      // function.
      d->call("window.__devSheetOpened && window.__devSheetOpened()");
    });
  } else if (phase == "confirm") {
    // Answers with the response that the end handler turns into button 0.
    if (auto alert = shownSheetQuestion(doc)) alert->answer(ListAlert::first);
    else {
      std::fputs("[pages] stale confirm: no sheet up\n", stderr);
      std::fflush(stderr);
    }
  }
}

// The open and save panels of Insert and Extract, for PDF files only.
void chooseSheetFile(Doc& doc, const SheetCommands::FilePanel& p,
                     std::function<void(std::optional<std::filesystem::path>)> done) {
  // A native chooser is not kept alive by GTK while it shows, and this function returns before the
  // user answers, so the static reference holds it until the response.
  static Glib::RefPtr<Gtk::FileChooserNative> panel;
  panel = Gtk::FileChooserNative::create(p.message, doc.window(),
                                         p.save ? Gtk::FileChooser::Action::SAVE : Gtk::FileChooser::Action::OPEN, p.prompt,
                                         "Cancel");
  panel->set_modal(true);
  auto filter = Gtk::FileFilter::create();
  filter->set_name("PDF documents");
  filter->add_suffix("pdf");
  filter->add_mime_type("application/pdf");
  panel->add_filter(filter);
  if (p.folder) panel->set_current_folder(Gio::File::create_for_path(p.folder->string()));
  // GTK accepts a suggested name only for a save panel.
  if (p.save && !p.name.empty()) panel->set_current_name(p.name);
  panel->signal_response().connect([done = std::move(done)](int response) {
    // The static reference is cleared before `done` runs, so a panel that `done` opens is not
    // released by this handler. The local one keeps the chooser alive while its file is read.
    auto chosen = panel;
    panel.reset();
    std::optional<std::filesystem::path> file;
    // Cancelling, or choosing something without a local path, reports no file; `done` is called in
    // each case.
    if (response == Gtk::ResponseType::ACCEPT && chosen)
      if (auto f = chosen->get_file(); f && !f->get_path().empty()) file = f->get_path();
    done(file);
  });
  panel->show();
}

// Builds the commands' only access to the document. Each host function locks the weak pointer per
// call, because the sidebar's callbacks own the commands and a strong pointer here would tie the
// document to itself. With the document gone, queries give zero, none or an empty value.
std::shared_ptr<SheetCommands> makeSheetCommands(Doc& doc) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  SheetCommands::Host h;
  h.file = [weak] {
    auto d = weak.lock();
    return d ? d->url() : std::nullopt;
  };
  h.pageCount = [weak] {
    auto d = weak.lock();
    return d ? d->pageCount() : 0LL;
  };
  h.pageIndex = [weak] {
    auto d = weak.lock();
    return d ? d->pageIndex() : 0LL;
  };
  h.pages = [weak] {
    auto d = weak.lock();
    return d ? d->pages() : std::vector<Json>{};
  };
  h.markups = [weak] {
    auto d = weak.lock();
    return d ? d->markups() : std::vector<Json>{};
  };
  h.selectedSheets = [weak] {
    auto d = weak.lock();
    return d ? d->sidebar().selectedSheets() : std::vector<long long>{};
  };
  // The document's sync link decides which sheet edits may run.
  h.syncRefusal = [weak](const std::string& kind) {
    auto d = weak.lock();
    return d ? d->sync().sheetRefusal(kind) : std::nullopt;
  };
  h.syncProject = [weak] {
    auto d = weak.lock();
    // A project is named only while the document has a sync link.
    return d && d->sync().link() ? std::optional<std::string>(d->sync().link()->projectName) : std::nullopt;
  };
  h.beep = [weak] {
    if (auto d = weak.lock()) d->window().error_bell();
  };
  h.alert = [weak](const std::string& message, const std::string& detail) {
    if (auto d = weak.lock()) d->alert(message, detail);
  };
  // If the document is gone, `done` is dropped without being called, and the same holds for the
  // file panel and the script call below. Work that must happen in any case cannot wait on it.
  h.ask = [weak](const SheetCommands::Question& q, std::function<void(SheetCommands::Answer)> done) {
    if (auto d = weak.lock()) askSheetQuestion(*d, q, std::move(done));
  };
  h.chooseFile = [weak](const SheetCommands::FilePanel& p, std::function<void(std::optional<std::filesystem::path>)> done) {
    if (auto d = weak.lock()) chooseSheetFile(*d, p, std::move(done));
  };
  h.pageAsync = [weak](const std::string& body, const Json& arguments, SheetCommands::Done done) {
    if (auto d = weak.lock()) d->pageAsync(body, arguments, std::move(done));
  };
  h.registerInput = [weak](const std::filesystem::path& file) {
    auto d = weak.lock();
    return d ? d->schemes().registerFile(file) : std::string();
  };
  h.forgetInput = [weak](const std::string& url) {
    if (auto d = weak.lock()) d->schemes().forget(url);
  };
  h.setExportTarget = [weak](const std::optional<std::filesystem::path>& file) {
    if (auto d = weak.lock()) d->schemes().exportTarget = file;
  };
  // The selection is stored on the sidebar, to be made when the next rows arrive, so it has to be
  // set before the operation that changes the sheets.
  h.setPendingSelection = [weak](std::optional<std::vector<long long>> sheets) {
    if (auto d = weak.lock()) d->sidebar().pendingSelection = std::move(sheets);
  };
  h.pendingSelection = [weak] {
    auto d = weak.lock();
    return d ? d->sidebar().pendingSelection : std::nullopt;
  };
  h.markDirty = [weak] {
    if (auto d = weak.lock()) d->setDirty(true);
  };
  h.setCountAndCurrent = [weak](std::optional<long long> count, std::optional<long long> current) {
    if (auto d = weak.lock()) d->sheetsChanged(count, current);
  };
  h.clearSearch = [weak] {
    auto d = weak.lock();
    if (d && !d->sidebar().filter().get_text().empty()) d->sidebar().filter().set_text("");
  };
  h.goTo = [weak](long long index) {
    if (auto d = weak.lock()) d->call(MenuActions::goToScript(index));
  };
  return SheetCommands::make(std::move(h));
}
}  // namespace

// The document must already be owned by a shared pointer when this runs: otherwise the weak
// pointer taken here is empty and the callbacks silently do nothing.
void install(Doc& doc) {
  auto& sidebar = doc.sidebar();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  sidebar.onSelect = [weak](long long index) {
    if (auto d = weak.lock()) d->call(MenuActions::goToScript(index));
  };
  // As the strip does, the sheets scrolled into view have their thumbnails made first.
  sidebar.onVisibleSheets = [weak](const std::vector<long long>& sheets) {
    if (auto d = weak.lock()) d->thumbnails().requests().prioritize(sheets);
  };
  sidebar.onSelectFile = [weak](const fs::path& file) {
    auto d = weak.lock();
    if (!d) return;
    // Choosing the file already open does nothing. Both paths are standardized first, so two
    // spellings of one path can compare equal.
    if (d->url() && Autosave::standardized(*d->url()) == Autosave::standardized(file)) return;
    d->open(file);
  };
  sidebar.onRename = [weak](long long index, const std::optional<std::string>& sheet, const std::string& text) {
    auto d = weak.lock();
    if (!d) return;
    // The sheet's own key is used when the row has one; otherwise its index stands in, so index 3
    // without a key calls setPageLabel(3, ...).
    const std::string key = sheet ? engine::single(Json(*sheet)) : std::to_string(index);
    run(*d, "return window.quova.setPageLabel(" + key + ", " + engine::single(Json(text)) + ")",
        "The sheet could not be renamed.");
  };
  // The sheet commands: the list's context menu, its drags, the Sheets and File menus, and the engine's
  // "pages" message; held by the list's callbacks, so they go with the window.
  auto commands = makeSheetCommands(doc);
  // The handler holds the commands weakly, so the subscription does not keep them alive. The
  // commands see the message before the model is read again.
  auto pagesSeen = std::make_shared<Subscription>(
      doc.messages().add({"pages"}, [held = std::weak_ptr<SheetCommands>(commands), weak](const Json& body, const std::string&) {
        auto c = held.lock();
        auto d = weak.lock();
        if (!c || !d) return;
        c->pagesChanged(body);
        // The list fills again once the model is read, also when its rows read the same as before (sheets
        // known by their place that moved or turned), so that the selection to make is made.
        d->mirror().refreshModel(false, [weak] {
          auto again = weak.lock();
          if (again && again->sidebar().pendingSelection) again->sidebar().setRows(again->sidebar().rows());
        });
      }));
  auto devSeen = std::make_shared<Subscription>(doc.messages().add(
      {"devSheetCommand"}, [held = std::weak_ptr<SheetCommands>(commands), weak](const Json& body, const std::string&) {
        auto c = held.lock();
        auto d = weak.lock();
        if (c && d) devSheetCommand(*d, *c, body);
      }));
  // The two subscriptions are captured without being used: once installing returns, this callback
  // is their only owner, so assigning another function to it lets both go.
  sidebar.onMoveSheets = [commands, pagesSeen, devSeen](const std::vector<long long>& sheets, long long destination) {
    commands->moveSheets(sheets, destination);
  };
  sidebar.onSheetCommand = [commands](SheetCommand command) { commands->run(command); };
  sidebar.onDetectSheetNumbers = [weak] {
    if (auto d = weak.lock()) detectSheetNumbers(*d);
  };
  // Pictures dropped on the list become sheets where they were dropped.
  sidebar.onDropPictures = [weak](const std::vector<std::filesystem::path>& files, std::optional<long long> after) {
    auto d = weak.lock();
    // False, meaning the pictures were not taken, is also the answer when the document is gone.
    return d && ImagePages::dropped(*d, files, after);
  };
  // And so do pictures dropped on the sheet strip.
  doc.filmstrip().strip().onDropPictures = [weak](const std::vector<std::filesystem::path>& files,
                                                  std::optional<long long> after) {
    auto d = weak.lock();
    return d && ImagePages::dropped(*d, files, after);
  };
  sidebar.onOverlaySheets = [weak](const std::vector<long long>& sheets) {
    auto d = weak.lock();
    // An overlay needs exactly two sheets; any other number is ignored.
    if (!d || sheets.size() != 2) return;
    OverlaySheet::show(*d, OverlayPages::presetSources(sheets, d->pageIndex(), d->pageCount(), std::nullopt, d->url()));
  };
}

}  // namespace quova::SidebarWiring
