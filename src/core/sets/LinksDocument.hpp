#pragma once
// What following links between sheets uses of its document window: the file it shows, saving before
// another file replaces it, opening that file and going to a sheet of it, the window's alerts and
// questions, and the desktop's program for web and mail addresses.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quova {

class LinksDocument {
 public:
  virtual ~LinksDocument() = default;

  // The file the window shows; none for an empty window.
  virtual std::optional<std::filesystem::path> file() const = 0;
  // The file has unsaved changes.
  virtual bool dirty() const = 0;
  // Saves the file when it has unsaved changes, then runs `work`; `work` does not run when there is
  // nothing to save to, the save fails or the window closes first.
  virtual void saveThen(std::function<void()> work) = 0;
  virtual void open(const std::filesystem::path& file) = 0;
  // Runs `work` once the file opened next shows its first sheet and its model has been read.
  virtual void afterNextOpen(std::function<void()> work) = 0;
  virtual void call(const std::string& js) = 0;
  // The engine changed the file itself: it counts as edited and the model is read again.
  virtual void engineEdited() = 0;

  virtual void alert(const std::string& title, const std::string& detail) = 0;
  // A question with buttons in order (the last answers Escape); `done` gets the index of the chosen
  // button, and does not run once the window has closed.
  virtual void ask(const std::string& title, const std::string& detail, const std::vector<std::string>& buttons,
                   std::function<void(std::size_t choice)> done) = 0;
  // Hands a web or mail address to the desktop's program for it.
  virtual void openAddress(const std::string& uri) = 0;
};

}  // namespace quova
