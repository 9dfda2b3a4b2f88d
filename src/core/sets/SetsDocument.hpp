#pragma once
// What the set feature uses of its document window: the file it shows and opening another, saving, the
// engine, the window's alerts and questions, and, for the unattended batch of a developer run, ending
// the application.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quova {

class SetsDocument {
 public:
  virtual ~SetsDocument() = default;

  // The file the window shows or is opening; none for an empty window.
  virtual std::optional<std::filesystem::path> file() const = 0;
  virtual void open(const std::filesystem::path& file) = 0;
  // The window's set is (again) these files of `folder`, in set order: its sidebar lists them.
  virtual void setOpened(const std::vector<std::filesystem::path>& files, const std::filesystem::path& folder) = 0;
  // Starts saving the file; false when there is nothing to save.
  virtual bool save() = 0;
  // The engine changed the file itself: it counts as edited and the model is read again.
  virtual void engineEdited() = 0;

  virtual void call(const std::string& js) = 0;
  // The address at which the window's engine reads `file`.
  virtual std::string documentURL(const std::filesystem::path& file) = 0;

  virtual void alert(const std::string& title, const std::string& detail) = 0;
  // A question with buttons in order (the last answers Escape); `done` gets the index of the chosen
  // button, and does not run once the window has closed.
  virtual void ask(const std::string& title, const std::string& detail, const std::vector<std::string>& buttons,
                   std::function<void(std::size_t choice)> done) = 0;
  // Runs `work` `milliseconds` from now, while the window lives.
  virtual void later(unsigned milliseconds, std::function<void()> work) = 0;

  // "--batchslip": the batch runs unattended and its end ends the application with this status.
  virtual bool unattended() const = 0;
  virtual void endRun(int status) = 0;
};

}  // namespace quova
