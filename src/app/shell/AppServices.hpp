#pragma once
// What document windows and their features ask of the application: the launch arguments and whether
// this is a developer run, the open document windows, and ending the application with a status. The
// application outlives its windows.
#include <filesystem>
#include <memory>
#include <vector>

#include "core/shell/DefaultsAccess.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova {

class Doc;

class AppServices {
 public:
  virtual ~AppServices() = default;

  virtual const LaunchArgs& args() const = 0;
  // A developer or test launch: alerts become diagnostic lines, quitting saves no session.
  virtual bool devMode() const = 0;
  // Document windows, in the order they were made.
  virtual const std::vector<std::shared_ptr<Doc>>& docs() const = 0;
  // Hands a file to a document window and remembers it as the file that window is opening.
  virtual void openIn(Doc& doc, const std::filesystem::path& file) = 0;
  // Ends the application with this exit status (the first status asked for wins).
  virtual void terminate(int status) = 0;
  // The document whose window has the focus (else the one in front); none when no document is open.
  virtual std::shared_ptr<Doc> focusedDoc() const = 0;
  // Pops the floating tool palette out, or back in when it is out.
  virtual void toggleToolPalette() = 0;
  // View ▸ Show Markups, one state for every window.
  virtual bool markupsShown() const = 0;
  // The user's standard defaults (the keys kept outside the settings store).
  virtual const DefaultsAccess& defaults() const = 0;

  // The application of this process, for windows made without one.
  static AppServices& process();
};

}  // namespace quova
