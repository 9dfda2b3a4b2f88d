#include "app/print/DocPrint.hpp"

#include <algorithm>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/shell/ProductName.hpp"
#include "platform/files/PrivateTemp.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/MainLoopScheduler.hpp"
#include "platform/print/CupsPrinters.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

// The composer's clock, one for every window's composer.
MainLoopScheduler& docPrintScheduler() {
  static MainLoopScheduler scheduler;
  return scheduler;
}

}  // namespace

DocPrint::DocPrint(Doc& doc) : doc_(doc) {}

DocPrint::~DocPrint() = default;

PrintComposer& DocPrint::composer() {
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
      auto folder = PrivateTemp::folder();
      if (!folder) return std::nullopt;
      std::string id(GCharPtr(g_uuid_string_random()).get());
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
  request.info = jobInfo(printer, choices);
  // A printer GTK knows that the print server does not list (its "Print to File") is still the job's.
  if (!printer.empty() && request.info.printer != printer) request.info.printer = printer;
  request.saveTo = std::move(saveTo);
  request.quiet = quiet;
  if (title) request.title = *title;
  else if (doc_.url()) request.title = doc_.url()->stem().string();
  else request.title = std::string(ProductName::display);
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  PrintOperation::run(request, &doc_.window(), [weak, done = std::move(done)](const PrintOperation::Outcome& outcome) {
    if (!outcome.ok && !outcome.cancelled && outcome.error == PrintOperation::unreadableCopy) {
      if (auto doc = weak.lock()) doc->alert("Couldn't print", outcome.error);
    }
    if (done) done(outcome);
  });
}

}  // namespace quova
