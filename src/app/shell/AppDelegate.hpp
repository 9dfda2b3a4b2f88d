#pragma once
// The application: its launch arguments, its open documents and how it ends.
#include <gtkmm.h>

#include <memory>
#include <vector>

#include "core/shell/LaunchArgs.hpp"

namespace quova {

class Doc;

class AppDelegate {
 public:
  static AppDelegate& shared();

  // Runs the application until it ends; returns the process's exit status.
  int run(int argc, char** argv);

  const LaunchArgs& args() const { return args_; }
  // A developer or test launch: alerts become diagnostic lines and a hard timeout is armed.
  bool devMode() const { return args_.devMode(); }

  std::shared_ptr<Doc> newDoc();
  std::shared_ptr<Doc> focusedDoc() const;
  void docClosed(Doc& doc);
  const std::vector<std::shared_ptr<Doc>>& docs() const { return docs_; }

  // Ends the application with this exit status (the first status asked for wins).
  void terminate(int status = 0);

  static constexpr int hardTimeoutSeconds = 120;

 private:
  AppDelegate() = default;
  void launch();
  void armHardTimeout();

  LaunchArgs args_;
  Glib::RefPtr<Gtk::Application> app_;
  std::vector<std::shared_ptr<Doc>> docs_;
  std::optional<int> exitStatus_;
};

}  // namespace quova
