#pragma once
// A document window's printing: its queue of print copies, the sheets and engine options its choices
// give, the job's settings for a printer, and the print operation of a composed copy. The print copies
// the window's document scheme receives reach the composer through Doc::printCopyReady.
//
// Main thread only; made with the window's Doc and released with it.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/print/PrintOperation.hpp"
#include "core/print/PrintChoices.hpp"
#include "core/print/PrintComposer.hpp"
#include "core/print/PrintJob.hpp"

namespace quova {

class Doc;
class PrintSheet;

class DocPrint {
 public:
  explicit DocPrint(Doc& doc);
  ~DocPrint();
  DocPrint(const DocPrint&) = delete;
  DocPrint& operator=(const DocPrint&) = delete;

  PrintComposer& composer();

  // Opens the Print sheet (one per window): nothing happens, silently, for a document without a file
  // or sheets, or while the sheet is open, or for `set` in a window without a set. `preset`: choices to
  // open with instead of the remembered; `set`: the sheet prints the window's set.
  void showPrintSheet(const std::optional<Json>& preset = std::nullopt, bool set = false);
  // The Print sheet while it is open.
  PrintSheet* printSheet() const { return sheet_.get(); }
  // Under "--screenshot" with QUOVA_SCREENSHOT_PRINT (choices as JSON): opens the Print sheet with
  // them, captures it into OUT-sheet.png with a "[screenshot]" line that ends with its status, and
  // closes it.
  void screenshotAid(const std::string& out);

  // The choices remembered for the printer of that name in the user's defaults (the defaults for a
  // printer never used), remembering them (never in a developer run), and the last printer used.
  PrintChoices rememberedChoices(const std::string& printer) const;
  void remember(const PrintChoices& choices, const std::string& printer) const;
  std::optional<std::string> lastPrinter() const;

  // The sheets the choices select (the Sheets list's selection for "selected"); none for an invalid range.
  std::optional<std::vector<long long>> sheets(const PrintChoices& choices) const;
  // The engine's options for a copy of those sheets, with the paper and margin of `printer`.
  Json pageOptions(const PrintChoices& choices, const std::vector<long long>& sheets, const std::string& printer,
                   bool preview) const;
  // The job's settings for the printer of that name (the shared settings' when it is empty or unknown).
  static PrintInfo jobInfo(const std::string& printer, const PrintChoices& choices);

  // Prints the copy, which is the operation's from now on: quietly to the printer, into `saveTo`, or
  // through the print dialog. The job's title is `title`, else the document's name. A copy that is no
  // readable PDF is reported ("Couldn't print"). `done` (optional) hears how it ended.
  void runPrintOperation(const std::filesystem::path& copy, const PrintChoices& choices, const std::string& printer,
                         std::optional<std::filesystem::path> saveTo, std::optional<std::string> title, bool quiet,
                         std::function<void(const PrintOperation::Outcome&)> done = {});

  // Prints the set files with the engine's print `options` as the window's set job, into `pdf` or to
  // `printer`: the joined copy through the print dialog, or with `each` one quiet job per file titled
  // after it. Ends with the job's report: "Set printed to PDF", "Nothing to print", "Some files were
  // left out" (a copy that does not open among them), "Print Set stopped" (no copy is kept).
  void printSet(const Json& options, const std::vector<std::filesystem::path>& files, bool cover, bool each,
                const std::optional<std::filesystem::path>& pdf, const PrintChoices& choices, const std::string& printer);
  // Called with each job's title before a set file's own job is sent (for tests).
  std::function<void(const std::string& title)> onSetJob;

 private:
  Doc& doc_;
  std::unique_ptr<PrintComposer> composer_;
  std::shared_ptr<PrintSheet> sheet_;

  void setPrintEnded(std::vector<std::filesystem::path> copies, std::vector<Json> results, const Json& info,
                     const std::optional<std::filesystem::path>& pdf, const std::vector<std::filesystem::path>& files,
                     const PrintChoices& choices, const std::string& printer);
  void printSetCopies(std::vector<std::filesystem::path> copies, std::vector<std::string> titles, std::size_t next,
                      const PrintChoices& choices, const std::string& printer);
};

}  // namespace quova
