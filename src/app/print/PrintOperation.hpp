#pragma once
// Prints a composed print copy (a PDF file) with GTK's print operation: each page drawn by poppler for
// printing, fitted into the paper's imageable area or at 1:1, centred, and turned with the paper where
// the choices auto-rotate. Through the print dialog (transient for the window, not blocking it), quietly
// to the job's printer, or exported to a PDF file. The copy is deleted when the operation is done with
// it, never while its dialog may still read it.
//
// Main thread only. A running dialog keeps the operation alive until it is done.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/print/PrintChoices.hpp"
#include "core/print/PrintJob.hpp"

namespace quova {

namespace PrintOperation {

struct Request {
  std::filesystem::path copy;
  PrintChoices choices;
  PrintInfo info;  // the job's settings (PrintJob::info)
  std::optional<std::filesystem::path> saveTo;
  std::string title;
  bool quiet = false;
};

// How the operation ended: printed (or written) pages, or the sentence of the failure; `cancelled`
// when the user closed the dialog without printing.
struct Outcome {
  bool ok = false;
  bool cancelled = false;
  int pages = 0;
  std::string error;
};

// The application's shared print settings and page setup, the base of every job.
Glib::RefPtr<Gtk::PrintSettings> sharedSettings();
Glib::RefPtr<Gtk::PageSetup> sharedPageSetup();
// The shared settings as our own value: the default printer and paper.
PrintInfo sharedInfo();

// A copy that does not open as a PDF is deleted and reported through `done` with "The print copy isn't a
// readable PDF.". `done` runs once, when the operation is over.
void run(const Request& request, Gtk::Window* parent, std::function<void(const Outcome&)> done);

inline constexpr std::string_view unreadableCopy = "The print copy isn't a readable PDF.";

}  // namespace PrintOperation

}  // namespace quova
