#pragma once
// A document window's PDF form: the engine's form messages ("form", "formField", "formAlert") and
// what they change: the field count and the scripts not run (the status band's form note), the field
// being edited on the sheet (shown in the field panel over the Properties pane while nothing is
// selected), the document's edited mark, the Highlight Fields setting sent to a form that loads, and
// the refusals shown to the user. Also the form's developer flags and screenshot aid,
// and the Forms menu's commands: clearing and flattening after a question, and the form's data exported
// to and imported from JSON or FDF files. One per document window, made and released with it; main
// thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/forms/FormData.hpp"
#include "core/forms/FormDevRun.hpp"
#include "core/forms/FormState.hpp"
#include "core/shell/CommandTarget.hpp"

namespace quova {

class AppServices;
class Doc;
class FormFieldPanel;

class DocForms {
 public:
  explicit DocForms(Doc& doc);
  ~DocForms();
  DocForms(const DocForms&) = delete;
  DocForms& operator=(const DocForms&) = delete;

  const forms::FormState& state() const { return state_; }
  // The form's part of the status band (empty without form fields).
  std::string statusNote() const;
  // One of the three form messages with its body.
  void handleMessage(const std::string& type, const Json& body);
  // Shows, hides and fills the field panel from the current state and selection.
  void updatePanel();
  // The panel, once a field has had the focus with nothing selected.
  FormFieldPanel* panel() const { return panel_; }
  // "--fillform", "--flattenform", "--readform": true when one of them is present and the run started.
  bool runDevFlags();
  // Under "--screenshot" with QUOVA_SCREENSHOT_FORM: fills a sample form and focuses a field.
  void screenshotAid();

  // A command of the Forms menu; nothing without form fields.
  void command(FormCommand command);
  // Highlight Fields turned over (kept unless a developer flag is active) and sent to every open
  // document; answers the setting now in force.
  static bool toggleHighlight(AppServices& app);

 private:
  void startDevRun(const forms::DevRun& run);
  void clear();
  void flatten();
  void runFlatten();
  void exportData();
  void writeData(const std::filesystem::path& file, forms::DataFormat format);
  void importData();
  void readData(const std::filesystem::path& file);

  Doc& doc_;
  forms::FormState state_;
  FormFieldPanel* panel_ = nullptr;  // owned by the Properties pane's overlay
  // The engine has reported the form of the file it read; a developer run waits for that.
  bool formRead_ = false;
  std::optional<forms::DevRun> pendingRun_;
  std::vector<Subscription> messages_;
};

}  // namespace quova
