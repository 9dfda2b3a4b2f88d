/*
 * Finds the drawing index among the sheets of a document or a set, and applies its numbers, titles
 * and order. The work is a chain of asynchronous steps: list the sheets, have the page script
 * detect the index, then apply the rows, in the page for a single document or as a job over the
 * files for a set. Callbacks hold the document weakly, since its window may close between steps.
 * The same sheet list must go through detection and applying, because the rows are read against
 * it. Developer launches run the same steps without dialogs and report in lines.
 */
#include "app/sheetindex/SheetIndexFlow.hpp"

#include <cstdio>
#include <filesystem>
#include <map>

#include <gtkmm/messagedialog.h>
#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "app/sheetindex/SheetIndexSheet.hpp"
#include "core/sets/SetJobs.hpp"
#include "core/sets/SetJson.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/WindowSet.hpp"

namespace fs = std::filesystem;

namespace quova::SheetIndexFlow {

namespace {

// How often whenLoaded looks again while the document has no pages.
constexpr unsigned kIndexPollMs = 250;
// Extra wait once pages are there, before the work begins.
constexpr unsigned kIndexSettleMs = 400;
// Delay between the end of a developer run and the program's exit.
constexpr unsigned kIndexEndMs = 300;

void indexLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// The order step of a set: the index (and with `reorder` the files in index order) into the set's own
// file; the set is then opened again so that its list follows the stored order.
void indexOrderStep(Doc& doc, const std::vector<SheetIndexUI::IndexRow>& rows, const std::vector<Json>& sheets,
                    bool reorder, SheetIndexUI::Outcome& outcome) {
  // Without a folder there is no set file to write, so the outcome is left as it is.
  const auto folder = doc.set().folder();
  if (!folder) return;
  Json update{{"index", SheetIndexUI::indexRows(rows)}};
  if (!reorder) {
    // Only the index goes into the update here; the file order is neither sent nor changed, and
    // the set need not be opened again.
    SetOps::updateSetJSON(*folder, update);
    return;
  }
  // Copied before the set is reopened. The keys are made in the same order, so each number in
  // `order` is a position in both lists: files A, B, C with order 2, 0, 1 are stored as C, A, B.
  const std::vector<fs::path> files = doc.set().files();
  std::vector<std::string> keys;
  for (const fs::path& f : files) keys.push_back(SetOps::key(f));
  const auto order = SheetIndexUI::indexOrder(rows, sheets, keys);
  outcome.moved = SheetIndexUI::movedCount(order);
  Json relative = Json::array();
  for (std::size_t i : order) relative.push_back(SetOps::relative(files[i], *folder));
  update["order"] = relative;
  // Index and order go in with one update, and it must come before the reopening, which reads the
  // stored order.
  SetOps::updateSetJSON(*folder, update);
  doc.set().open(*folder);
}

// An alert on the window. A developer run writes it as a line, except one that takes a screenshot, which
// shows it so that the capture finds it on the window.
void indexAlert(Doc& doc, const std::string& message, const std::string& detail) {
  if (!doc.app().args().has("--screenshot")) return doc.alert(message, detail);
  static std::map<const Doc*, std::shared_ptr<Gtk::MessageDialog>> shown;
  auto dialog = std::make_shared<Gtk::MessageDialog>(doc.window(), message, false, Gtk::MessageType::WARNING,
                                                     Gtk::ButtonsType::OK, true);
  dialog->set_secondary_text(detail);
  const Doc* key = &doc;
  dialog->signal_response().connect([key, raw = dialog.get()](int) {
    raw->hide();
    // Let go once GTK is done with the button.
    Glib::signal_idle().connect_once([key, raw] {
      // By now a newer alert may have taken this document's place in the map; the pointer
      // comparison keeps the older dialog's answer from removing it.
      if (auto it = shown.find(key); it != shown.end() && it->second.get() == raw) shown.erase(it);
    });
  });
  // The map owns the dialog, one for each document, so a new alert replaces the one before.
  shown[key] = dialog;
  dialog->show();
  std::fprintf(stderr, "[alert] %s: %s\n", message.c_str(), detail.c_str());
}

}  // namespace

// A folder without files does not count as a set, and the document is then handled on its own.
bool isSet(Doc& doc) { return doc.set().folder().has_value() && !doc.set().files().empty(); }

// For a set the sheets come from the models its jobs hold, so loadModels must have finished first;
// start and devRun see to that. A single document's sheets come straight from its pages.
std::vector<Json> sheets(Doc& doc) {
  if (isSet(doc)) return SetOps::setSheets(doc.set().files(), doc.set().jobs().models());
  return SheetIndexUI::documentSheets(doc.pages());
}

// Returns at once; `then` gets either the rows or an error with an empty result. The list is kept
// in the callback because the page's answer is interpreted against the sheets that were sent.
void detect(Doc& doc, const std::vector<Json>& list, Read then) {
  doc.pageAsync(SheetIndexUI::detectBody, Json{{"sheets", list}},
                [list, then = std::move(then)](std::optional<Json> value, std::optional<std::string> error) {
                  if (error) return then(SheetIndexUI::Detected{}, std::move(error));
                  then(SheetIndexUI::detected(value, list), std::nullopt);
                });
}

// Names come in the set's order, so after a reordering they show the new one. A single document
// gives an empty list.
std::vector<std::string> fileNames(Doc& doc) {
  std::vector<std::string> out;
  if (!isSet(doc)) return out;
  for (const fs::path& f : doc.set().files()) out.push_back(f.filename().string());
  return out;
}

// `done` receives the outcome on every path: directly when no file of a set needs changing,
// otherwise from the page's or the job's callback. The outcome is prepared before anything runs
// and completed by the answers.
void apply(Doc& doc, const std::vector<SheetIndexUI::IndexRow>& rows, const std::vector<Json>& list, bool titles,
           bool reorder, Applied done) {
  const bool set = isSet(doc);
  auto outcome = SheetIndexUI::prepared(rows, list, set);
  if (!set) {
    doc.pageAsync(SheetIndexUI::applyBody, Json{{"o", SheetIndexUI::documentArgs(rows, list, titles, reorder)}},
                  [outcome, done = std::move(done)](std::optional<Json> value, std::optional<std::string> error) mutable {
                    SheetIndexUI::takeDocumentAnswer(outcome, value, error);
                    done(outcome);
                  });
    return;
  }
  const auto plans = SheetIndexUI::setPlans(rows, list, titles);
  std::vector<fs::path> updated;
  // Only files with a plan are opened by the job, and they keep the set's order.
  for (const fs::path& f : doc.set().files()) {
    const std::string key = SetOps::key(f);
    if (std::any_of(plans.begin(), plans.end(), [&](const SheetIndexUI::FilePlan& p) { return p.key == key; }))
      updated.push_back(f);
  }
  if (updated.empty()) {
    // Even when no file changes, the index and the order still have to reach the set's own file.
    indexOrderStep(doc, rows, list, reorder, outcome);
    return done(outcome);
  }
  Json files = doc.set().jobs().fileArgs(updated);
  for (Json& entry : files) {
    const std::string key = json::str(entry, "key").value_or("");
    // Each file starts with empty labels and titles, so the script always finds both objects; the
    // plan with the same key then replaces them.
    entry["args"] = Json{{"labels", Json::object()}, {"titles", Json::object()}};
    for (const auto& p : plans)
      if (p.key == key) entry["args"] = p.args;
  }
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.set().jobs().run("Applying the sheet index", "Updating", std::move(files), Json::object(), SheetIndexUI::setApplyBody,
                       [weak, rows, list, reorder, outcome, done = std::move(done)](std::vector<Json> results, Json info) mutable {
                         const bool ran = SheetIndexUI::takeSetResults(outcome, results, info);
                         auto doc = weak.lock();
                         // A job that failed as a whole leaves the files' order as it was.
                         if (doc && ran) indexOrderStep(*doc, rows, list, reorder, outcome);
                         // Reached even when the document has gone; only the order step needs it
                         // alive.
                         done(outcome);
                       });
}

// Always calls back on a later turn, never before returning. Pages first seen at the third look,
// after 500 ms, lead to a call at about 900 ms. If the document goes first, the waiting ends and
// `then` is not called.
void whenLoaded(Doc& doc, std::function<void(Doc&)> then) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  if (!doc.pages().empty()) {
    Glib::signal_timeout().connect_once(
        [weak, then = std::move(then)] {
          if (auto d = weak.lock()) then(*d);
        },
        kIndexSettleMs);
    return;
  }
  Glib::signal_timeout().connect_once(
      [weak, then = std::move(then)] {
        if (auto d = weak.lock()) whenLoaded(*d, then);
      },
      kIndexPollMs);
}

// A single document is read at once. A set first goes through saveFirst and then loads its models,
// because sheets() draws on them. Either an alert or the index sheet ends the chain.
void start(Doc& doc) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  auto read = [weak] {
    auto doc = weak.lock();
    if (!doc) return;
    const auto list = sheets(*doc);
    detect(*doc, list, [weak, list](SheetIndexUI::Detected d, std::optional<std::string> error) {
      auto doc = weak.lock();
      if (!doc) return;
      if (error) return indexAlert(*doc, "Couldn't read the sheets", *error);
      if (d.rows.empty()) return indexAlert(*doc, "No drawing index found", SheetIndexUI::noIndexText(isSet(*doc)));
      SheetIndexSheet::begin(*doc, std::move(d), list);
    });
  };
  if (!isSet(doc)) return read();
  // The document is looked up again after saving, as that step may finish after the window has
  // closed.
  doc.set().jobs().saveFirst("Sheet Index", [weak, read] {
    auto doc = weak.lock();
    if (!doc) return;
    doc->set().jobs().loadModels(nullptr, [read](SetListData) { read(); });
  });
}

// Writes its lines in a fixed order: pages, detect, applied and, for a single document, saved.
// `done` ends the run on each path once the pages have loaded, including those that stop early, so
// the program can exit.
void devRun(Doc& doc, const std::optional<std::string>& optionsText, std::function<void()> done) {
  const auto options = SheetIndexUI::runOptions(optionsText);
  whenLoaded(doc, [options, done](Doc& ready) {
    indexLine("[sheetindex] pages " + Doc::json(SheetIndexUI::pagesJSON(ready.pages())));
    std::weak_ptr<Doc> weak = ready.weak_from_this();
    auto read = [weak, options, done] {
      auto doc = weak.lock();
      if (!doc) return done();
      // Settled once here, so that detecting, applying and the choice to save all treat the
      // document the same way.
      const bool set = isSet(*doc);
      const auto list = sheets(*doc);
      detect(*doc, list, [weak, options, done, list, set](SheetIndexUI::Detected d, std::optional<std::string> error) {
        indexLine("[sheetindex] detect " + Doc::json(SheetIndexUI::detectJSON(d, error, list, set)));
        auto doc = weak.lock();
        // The run stops after detection unless applying was asked for and rows were found.
        if (!doc || !options.apply || d.rows.empty()) return done();
        apply(*doc, d.rows, list, options.titles, options.reorder, [weak, done, set](SheetIndexUI::Outcome outcome) {
          auto doc = weak.lock();
          indexLine("[sheetindex] applied " +
                    Doc::json(SheetIndexUI::outcomeJSON(outcome, doc ? fileNames(*doc) : std::vector<std::string>{})));
          // A set's files were changed by the job, so only a single document goes on to the save
          // script.
          if (!doc || set) return done();
          doc->pageAsync(SheetIndexUI::saveBody, Json::object(), [weak, done](std::optional<Json>, std::optional<std::string>) {
            if (auto doc = weak.lock()) indexLine("[sheetindex] saved " + Doc::json(SheetIndexUI::pagesJSON(doc->pages())));
            done();
          });
        });
      });
    };
    if (!isSet(ready)) return read();
    ready.set().jobs().loadModels(nullptr, [read](SetListData) { read(); });
  });
}

// Returns true when it has taken the launch over; the program then ends by itself after the run.
// The sheet index comes first if both switches are given.
bool devLaunch(Doc& doc) {
  const auto& args = doc.app().args();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  auto end = [weak] {
    Glib::signal_timeout().connect_once(
        [weak] {
          if (auto d = weak.lock()) d->app().terminate(0);
        },
        kIndexEndMs);
  };
  if (args.has("--sheetindex")) {
    auto after = args.after("--sheetindex");
    // A following word that begins with "--" is the next switch, not options: "--sheetindex
    // --screenshot" runs with none.
    devRun(doc, after && !after->starts_with("--") ? after : std::nullopt, end);
    return true;
  }
  if (!args.has("--transmittal")) return false;
  auto out = args.after("--transmittal");
  if (!out) return false;
  // Made absolute at once, so a later change of the working folder cannot move the output.
  const fs::path path = fs::absolute(*out);
  whenLoaded(doc, [path, end](Doc& ready) {
    // The page is given a URL for the registered file, not the path itself.
    const std::string id = ready.schemes().registerFile(path);
    ready.schemes().exportTarget = path;
    const std::string project = ready.url() ? ready.url()->stem().string() : "";
    const Json arguments{{"url", DocumentSchemeHandler::url(id)}, {"project", project}, {"date", SetOps::today()}};
    ready.pageAsync(SheetIndexUI::transmittalBody, arguments,
                    [path, end](std::optional<Json> value, std::optional<std::string> error) {
                      std::string result = "0";
                      // A text answer is used as it stands, other JSON is written out, and a
                      // missing or null answer counts as 0: a number 48213 gives "48213 bytes".
                      if (value && !value->is_null()) result = value->is_string() ? value->get<std::string>() : value->dump();
                      indexLine("[set] transmittal " + path.string() + " " + result + " bytes" +
                                (error ? " error " + *error : ""));
                      end();
                    });
  });
  return true;
}

}  // namespace quova::SheetIndexFlow
