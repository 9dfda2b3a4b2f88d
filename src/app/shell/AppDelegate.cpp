#include "app/shell/AppDelegate.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/document/Doc.hpp"
#include "core/shell/DevMode.hpp"

namespace fs = std::filesystem;

namespace quova {

AppDelegate& AppDelegate::shared() {
  static AppDelegate instance;
  return instance;
}

int AppDelegate::run(int argc, char** argv) {
  args_ = LaunchArgs::fromMain(argc, argv);
  DevMode::install([this] { return devMode(); });
  auto flags = devMode() ? Gio::Application::Flags::NON_UNIQUE : Gio::Application::Flags::DEFAULT_FLAGS;
  app_ = Gtk::Application::create("com.brenmoor.quova", flags);
  app_->signal_activate().connect([this] { launch(); });
  if (devMode()) armHardTimeout();
  // The launch arguments are ours; GTK sees only the program name.
  char* gtkArgv[] = {argv[0], nullptr};
  int status = app_->run(1, gtkArgv);
  docs_.clear();
  return exitStatus_.value_or(status);
}

void AppDelegate::armHardTimeout() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(hardTimeoutSeconds));
    std::fputs("[app] hard timeout\n", stderr);
    std::fflush(stderr);
    _exit(2);
  }).detach();
}

void AppDelegate::launch() {
  auto paths = args_.paths();
  if (!paths.empty()) {
    fs::path file = paths.front();
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      std::fprintf(stderr, "[open] no such file: %s\n", file.c_str());
      if (devMode()) {
        terminate(2);
        return;
      }
    } else {
      auto doc = newDoc();
      doc->open(fs::absolute(file, ec));
      return;
    }
  }
  newDoc();
}

std::shared_ptr<Doc> AppDelegate::newDoc() {
  auto doc = Doc::create();
  doc->onClosed = [this](Doc& d) { docClosed(d); };
  app_->add_window(doc->window());
  docs_.push_back(doc);
  doc->window().present();
  return doc;
}

std::shared_ptr<Doc> AppDelegate::focusedDoc() const {
  for (const auto& d : docs_)
    if (d->window().is_active()) return d;
  return docs_.empty() ? nullptr : docs_.back();
}

void AppDelegate::docClosed(Doc& doc) {
  // Released on a later turn: the window's own signal handlers are still on the stack.
  auto it = std::find_if(docs_.begin(), docs_.end(), [&](const auto& d) { return d.get() == &doc; });
  if (it == docs_.end()) return;
  auto keep = *it;
  docs_.erase(it);
  Glib::signal_idle().connect_once([keep] {});
}

void AppDelegate::terminate(int status) {
  if (!exitStatus_) exitStatus_ = status;
  std::fflush(stderr);
  if (app_) app_->quit();
}

}  // namespace quova
