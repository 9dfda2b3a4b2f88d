/*
 * Carries a document window's print choices through to the engine, the composer and the print
 * operation. A composed copy is a temporary file with one owner at a time: runPrintOperation hands
 * it to the operation, and the set path removes a copy that does not open, or all of them when
 * nothing is to be printed. A set goes from printSet to setPrintEnded, and then to a single job or
 * to printSetCopies, which sends one job after another. Later callbacks hold the document weakly,
 * so the Doc must be owned by a shared pointer.
 */
#include "app/print/DocPrint.hpp"

#include <poppler.h>

#include <algorithm>

#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/print/PrintSheet.hpp"
#include "app/shell/AppServices.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/sets/SetJobs.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/SetPrint.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/shell/ProductName.hpp"
#include "platform/files/PrivateTemp.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/MainLoopScheduler.hpp"
#include "platform/print/CupsPrinters.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

// Counted from the same moment as the capture delay below, so the sheet has 3600 - 1800 = 1800 ms
// before the first look at it.
constexpr unsigned kDocPrintAidOpenMs = 1800;
constexpr unsigned kDocPrintAidCaptureMs = 3600;

// Whether the file opens as a PDF with at least one page.
bool docPrintOpens(const fs::path& file) {
  // poppler opens files by URI. The conversion needs an absolute path and gives null for a
  // relative one, which then counts as a file that does not open.
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  if (!uri) return false;
  PopplerDocument* document = poppler_document_new_from_file(uri.get(), nullptr, nullptr);
  if (!document) return false;
  const bool pages = poppler_document_get_n_pages(document) > 0;
  g_object_unref(document);
  return pages;
}

void docPrintRemove(const fs::path& file) {
  // With an error code the removal does not throw for a file system error, and a copy that is
  // already gone is no error, so removing one twice does no harm.
  std::error_code ec;
  fs::remove(file, ec);
}

// The composer's clock, one for every window's composer.
MainLoopScheduler& docPrintScheduler() {
  // Made on the first call and kept until the program ends, so a composer can hold a reference to
  // it.
  static MainLoopScheduler scheduler;
  return scheduler;
}

}  // namespace

DocPrint::DocPrint(Doc& doc) : doc_(doc) {}

DocPrint::~DocPrint() {
  // The sheet is shared and may outlive this object, for example in the idle call that releases
  // it, so its preview callback is taken away first.
  if (sheet_) sheet_->onPreview = nullptr;
}

void DocPrint::showPrintSheet(const std::optional<Json>& preset, bool set) {
  if (!doc_.url() || doc_.pageCount() < 1 || sheet_) return;
  if (set && !doc_.set().folder()) return;
  // Stored before begin is called, since the closing callback takes the sheet out of this field.
  // While the field is set, a second call returns at the top.
  sheet_ = std::make_shared<PrintSheet>(doc_, preset, set);
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  sheet_->begin([weak] {
    auto doc = weak.lock();
    if (!doc) return;
    // Released on a later turn: the sheet is still on the stack that closes it.
    std::shared_ptr<PrintSheet> ended = std::move(doc->print().sheet_);
    Glib::signal_idle().connect_once([ended] {});
  });
}

namespace {

// Captures the Print sheet once its first preview is in (or the wait is over), then closes it.
void docPrintCaptureWhenPreviewed(std::weak_ptr<Doc> weak, std::string out, std::shared_ptr<bool> busy, int triesLeft) {
  auto doc = weak.lock();
  // Each way out of the polling clears busy; a way that did not would keep the screenshot run from
  // quitting.
  if (!doc) {
    *busy = false;
    return;
  }
  auto* sheet = doc->print().printSheet();
  // Looks again every 200 ms while a sheet is open without a preview. Starting at 300 tries, the
  // last look comes after 299 waits, about 60 s. With no Print sheet open there is nothing to wait
  // for and the code goes straight on.
  if (sheet && sheet->previewsComposed() == 0 && triesLeft > 1) {
    Glib::signal_timeout().connect_once(
        [weak, out, busy, triesLeft] { docPrintCaptureWhenPreviewed(weak, out, busy, triesLeft - 1); }, 200);
    return;
  }
  if (Gtk::Window* shown = Sheet::shownBy(doc->window())) {
    std::string path = out;
    // The search goes on 10 characters later, the length of "-sheet.png", so the ".png" just
    // written is not found again: "a.png" becomes "a-sheet.png" and the loop ends.
    for (auto at = path.find(".png"); at != std::string::npos; at = path.find(".png", at + 10))
      path.replace(at, 4, "-sheet.png");
    if (auto texture = WidgetCapture::texture(*shown)) {
      texture->save_to_png(path);
      std::string status = sheet ? sheet->statusText() : std::string();
      // Line breaks in the status become " / " to keep the report on one line; the step of 3 skips
      // the text just put in.
      for (auto at = status.find('\n'); at != std::string::npos; at = status.find('\n', at + 3)) status.replace(at, 1, " / ");
      std::fprintf(stderr, "[screenshot] %s %dx%d %s\n", path.c_str(), texture->get_width(), texture->get_height(),
                   status.c_str());
    }
  }
  if (sheet) sheet->close();
  *busy = false;
}

}  // namespace

void DocPrint::screenshotAid(const std::string& out) {
  const char* value = g_getenv("QUOVA_SCREENSHOT_PRINT");
  if (!value) return;
  std::optional<Json> preset;
  // Text that is no JSON, or JSON that is no object such as "1", still opens the sheet, only
  // without a preset.
  if (auto parsed = json::parse(value); parsed && parsed->is_object()) preset = *parsed;
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  // One flag shared by the quit hold and the capture: the run may not end until the capture sets
  // it to false.
  auto busy = std::make_shared<bool>(true);
  ScreenshotRun::holdQuitWhile([busy] { return *busy; });
  Glib::signal_timeout().connect_once(
      [weak, preset] {
        if (auto doc = weak.lock()) doc->print().showPrintSheet(preset);
      },
      kDocPrintAidOpenMs);
  // The sheet is captured with its preview: the engine's first composition may take a while on a busy
  // machine, so the capture waits for it (a minute at most) and holds the run's end meanwhile.
  Glib::signal_timeout().connect_once([weak, out, busy] { docPrintCaptureWhenPreviewed(weak, out, busy, 300); },
                                      kDocPrintAidCaptureMs);
}

PrintComposer& DocPrint::composer() {
  // Made on first use. Its callbacks hold the document weakly because the document's printing owns
  // the composer; a strong pointer here would form a cycle and neither would be released.
  if (!composer_) {
    std::weak_ptr<Doc> weak = doc_.weak_from_this();
    PrintComposer::Host host;
    host.exportForPrint = [weak](const Json& options, PrintComposer::EngineDone done) {
      auto doc = weak.lock();
      if (!doc) return;
      doc->pageAsync("return await window.quova.exportForPrint(options);", Json{{"options", options}},
                     [done = std::move(done)](std::optional<Json> value, std::optional<std::string> error) {
                       done(std::move(value), std::move(error));
                     });
    };
    host.setCopyHook = [weak](PrintComposer::CopyHook hook) {
      if (auto doc = weak.lock()) doc->printCopyReady = std::move(hook);
    };
    host.copyName = []() -> std::optional<fs::path> {
      // Without a private folder there is no name for the copy. With one, a random UUID keeps the
      // names of copies apart, so that one does not overwrite another.
      auto folder = PrivateTemp::folder();
      if (!folder) return std::nullopt;
      std::string id(GCharPtr(g_uuid_string_random()).get());
      // The parameter is unsigned char because toupper is undefined for negative character values.
      std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
      return *folder / ("Quova print " + id + ".pdf");
    };
    composer_ = std::make_unique<PrintComposer>(std::move(host), docPrintScheduler());
  }
  return *composer_;
}

PrintChoices DocPrint::rememberedChoices(const std::string& printer) const {
  return PrintMemory::choicesFor(doc_.app().defaults(), printer);
}

void DocPrint::remember(const PrintChoices& choices, const std::string& printer) const {
  PrintMemory::remember(doc_.app().defaults(), doc_.app().devMode(), choices, printer);
}

std::optional<std::string> DocPrint::lastPrinter() const { return PrintMemory::lastPrinter(doc_.app().defaults()); }

std::optional<std::vector<long long>> DocPrint::sheets(const PrintChoices& choices) const {
  return PrintJob::sheets(choices, doc_.pageCount(), doc_.pageIndex(), PrintJob::labels(doc_.pages()),
                          doc_.sidebar().selectedSheets());
}

Json DocPrint::pageOptions(const PrintChoices& choices, const std::vector<long long>& sheets, const std::string& printer,
                           bool preview) const {
  return PrintJob::pageOptions(choices, sheets, preview, jobInfo(printer, choices));
}

PrintInfo DocPrint::jobInfo(const std::string& printer, const PrintChoices& choices) {
  const auto known = CupsPrinters::list();
  // The papers are asked for only when the printer is in the list; otherwise info gets a null
  // pointer. The papers object stays in a local variable because info is given only its raw
  // pointer.
  const bool isKnown = std::ranges::find(known.names, printer) != known.names.end();
  auto papers = isKnown ? CupsPrinters::papers(printer) : nullptr;
  return PrintJob::info(PrintOperation::sharedInfo(), printer, isKnown, choices, papers.get());
}

void DocPrint::runPrintOperation(const fs::path& copy, const PrintChoices& choices, const std::string& printer,
                                 std::optional<fs::path> saveTo, std::optional<std::string> title, bool quiet,
                                 std::function<void(const PrintOperation::Outcome&)> done) {
  PrintOperation::Request request;
  request.copy = copy;
  request.choices = choices;
  // Worked out anew for each job from the printer list of that moment, not kept from when the copy
  // was composed.
  request.info = jobInfo(printer, choices);
  // A printer GTK knows that the print server does not list (its "Print to File") is still the job's.
  if (!printer.empty() && request.info.printer != printer) request.info.printer = printer;
  request.saveTo = std::move(saveTo);
  request.quiet = quiet;
  // The stem drops the last extension: "A-101.pdf" is titled "A-101". The product's name is left
  // for a document without a file.
  if (title) request.title = *title;
  else if (doc_.url()) request.title = doc_.url()->stem().string();
  else request.title = std::string(ProductName::display);
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  PrintOperation::run(request, &doc_.window(), [weak, done = std::move(done)](const PrintOperation::Outcome& outcome) {
    // Only an unreadable copy raises the alert here. Other failures and a cancelled job reach the
    // caller through done alone, which is called in every case, even when the window has gone.
    if (!outcome.ok && !outcome.cancelled && outcome.error == PrintOperation::unreadableCopy) {
      if (auto doc = weak.lock()) doc->alert("Couldn't print", outcome.error);
    }
    if (done) done(outcome);
  });
}

void DocPrint::printSet(const Json& options, const std::vector<fs::path>& files, bool cover, bool each,
                        const std::optional<fs::path>& pdf, const PrintChoices& choices, const std::string& printer) {
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  doc_.set().print(options, files, cover, each, pdf,
                   [weak, pdf, files, choices, printer](std::vector<fs::path> copies, std::vector<Json> results, Json info) {
                     auto doc = weak.lock();
                     // With the window gone there is nobody to hand the copies to, so they are
                     // removed here.
                     if (!doc) {
                       for (const auto& copy : copies) docPrintRemove(copy);
                       return;
                     }
                     doc->print().setPrintEnded(std::move(copies), std::move(results), info, pdf, files, choices, printer);
                   });
}

void DocPrint::setPrintEnded(std::vector<fs::path> copies, std::vector<Json> results, const Json& info,
                             const std::optional<fs::path>& pdf, const std::vector<fs::path>& files,
                             const PrintChoices& choices, const std::string& printer) {
  // Each copy's title: the set file it was composed from. The copies come in the order of the files
  // that gave pages; when that can't be told, the set file at the copy's position.
  std::vector<std::string> composed;
  // A result without a page count is taken to have given a page; one with 0 pages is left out. If
  // A and C gave pages and B failed, the list is A, C, which matches two copies one to one. A
  // single joined copy does not match it, and takes the name of the first file instead.
  for (const Json& r : results)
    if (json::boolean(r, "ok") == true && json::integer(r.value("result", Json::object()), "pages").value_or(1) > 0)
      composed.push_back(fs::path(json::str(r, "name").value_or("")).stem().string());
  auto titleAt = [&](std::size_t i) {
    if (composed.size() == copies.size() && !composed[i].empty()) return composed[i];
    if (i < files.size()) return files[i].stem().string();
    if (doc_.url()) return doc_.url()->stem().string();
    return std::string(ProductName::display);
  };
  std::vector<fs::path> readable;
  std::vector<std::string> titles;
  std::vector<std::string> unreadable;
  // For a PDF target or a stopped job no copy is opened, and the three lists stay empty.
  if (!pdf && !SetOps::cancelled(results))
    for (std::size_t i = 0; i < copies.size(); ++i) {
      if (docPrintOpens(copies[i])) {
        readable.push_back(copies[i]);
        titles.push_back(titleAt(i));
      } else {
        unreadable.push_back(titleAt(i) + ".pdf");
        // The path stays in copies, so the removal further down may meet it again, which
        // docPrintRemove allows.
        docPrintRemove(copies[i]);
      }
    }
  // results is moved away here, so the titles and the check for a stopped job have to be read from
  // it before. The count covers all copies, the unreadable ones included.
  const auto end = SetPrint::ending(std::move(results), info,
                                    pdf ? std::optional<std::string>(pdf->filename().string()) : std::nullopt,
                                    copies.size(), unreadable);
  if (!end.title.empty()) doc_.set().jobs().report(end.title, end.message);
  // No operation will take the copies over, so they are removed here.
  if (!end.print) {
    for (const auto& copy : copies) docPrintRemove(copy);
    return;
  }
  // One readable copy is not sent quietly: it goes through the print dialog under the set folder's
  // name. This depends on the readable count alone: three copies of which two do not open end up
  // here as well.
  if (readable.size() == 1) {
    std::optional<std::string> title;
    if (doc_.set().folder()) title = doc_.set().folder()->filename().string();
    runPrintOperation(readable.front(), choices, printer, std::nullopt, title, false);
    return;
  }
  printSetCopies(std::move(readable), std::move(titles), 0, choices, printer);
}

// One quiet job per copy, each sent when the one before has ended.
void DocPrint::printSetCopies(std::vector<fs::path> copies, std::vector<std::string> titles, std::size_t next,
                              const PrintChoices& choices, const std::string& printer) {
  // Ends the chain after the last copy, and at once when no copy was readable.
  if (next >= copies.size()) return;
  if (onSetJob) onSetJob(titles[next]);
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  // Copied out before the call, because the callback's capture moves both lists away and the order
  // in which arguments are evaluated is not fixed.
  const fs::path copy = copies[next];
  const std::string title = titles[next];
  // The outcome is not looked at: a job that fails or is cancelled does not hold back the ones
  // after it.
  runPrintOperation(copy, choices, printer, std::nullopt, title, true,
                    [weak, copies = std::move(copies), titles = std::move(titles), next, choices, printer](const PrintOperation::Outcome&) {
                      auto doc = weak.lock();
                      if (!doc) {
                        // Starts after the current copy, which the operation has already removed
                        // by the time it calls back.
                        for (std::size_t i = next + 1; i < copies.size(); ++i) docPrintRemove(copies[i]);
                        return;
                      }
                      doc->print().printSetCopies(copies, titles, next + 1, choices, printer);
                    });
}

}  // namespace quova
