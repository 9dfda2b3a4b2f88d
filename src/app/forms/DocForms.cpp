#include "app/forms/DocForms.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/document/Doc.hpp"
#include "app/forms/FormFieldPanel.hpp"
#include "app/shell/AppServices.hpp"
#include "core/forms/FieldSummary.hpp"
#include "core/foundation/WhileAlive.hpp"

namespace quova {

DocForms::DocForms(Doc& doc) : doc_(doc) {
  messages_.push_back(doc.messages().add({"form", "formField", "formAlert"}, [this](const Json& body, const std::string& type) {
    handleMessage(type, body);
  }));
  // After the window's own handler has taken the new selection.
  messages_.push_back(doc.messages().add({"selection"}, [this](const Json&, const std::string&) { updatePanel(); }));
}

DocForms::~DocForms() = default;

std::string DocForms::statusNote() const {
  return forms::statusText(state_.fieldCount, static_cast<long long>(state_.scriptsNotRun.size()));
}

void DocForms::handleMessage(const std::string& type, const Json& body) {
  if (std::getenv("QUOVA_FORM_DEBUG")) std::fprintf(stderr, "[form] message %s %s\n", type.c_str(), body.dump().c_str());
  if (type == "formAlert") {
    auto alert = forms::alertOf(body);
    if (doc_.app().devMode())
      std::fprintf(stderr, "%s\n", alert.devLine.c_str());
    else
      doc_.alert(alert.title, alert.text);
    return;
  }
  if (type == "form") {
    auto update = forms::applyForm(state_, body);
    if (update.loaded) {
      doc_.call(forms::highlightCall(forms::highlight(doc_.app().defaults())));
      if (doc_.app().args().has("--screenshot") && std::getenv("QUOVA_SCREENSHOT_FORM") && state_.fieldCount > 0)
        Glib::signal_timeout().connect_once(whileAlive(doc_.weak_from_this(), [](Doc& doc) { doc.forms().screenshotAid(); }),
                                            1200);
    }
    if (update.markDirty) doc_.setDirty(true);
    if (update.loaded) {
      formRead_ = true;
      if (auto run = std::exchange(pendingRun_, std::nullopt)) startDevRun(*run);
    }
    doc_.updateStatus();
    updatePanel();
    return;
  }
  forms::applyFormField(state_, body);
  updatePanel();
}

void DocForms::updatePanel() {
  bool shown = forms::panelShown(state_, doc_.selection().empty());
  if (shown && !panel_) {
    panel_ = Gtk::make_managed<FormFieldPanel>();
    panel_->set_halign(Gtk::Align::FILL);
    panel_->set_valign(Gtk::Align::FILL);
    doc_.inspector().overlay().add_overlay(*panel_);
  }
  if (!panel_) return;
  panel_->set_visible(shown);
  auto& pane = doc_.inspector().pane();
  panel_->fill = pane.translucent() ? ColourRef(Theme::Token::overlay) : pane.fill;
  panel_->queue_draw();
  if (!shown) return;
  const std::vector<Json>& pages = doc_.pages();
  panel_->show(*state_.focusedField, [&pages](long long index) { return forms::sheetLabelOf(pages, index); });
}

bool DocForms::runDevFlags() {
  auto run = forms::devRun(doc_.app().args());
  if (!run) return false;
  // The first sheet shows before the file's form is read: the run waits for the form.
  if (formRead_)
    startDevRun(*run);
  else
    pendingRun_ = std::move(run);
  return true;
}

void DocForms::startDevRun(const forms::DevRun& run) {
  AppServices* app = &doc_.app();
  doc_.pageAsync(forms::devRunScript(), forms::devRunArguments(run),
                 [app, run](std::optional<Json> value, std::optional<std::string> error) {
                   auto report = forms::devRunReport(run, value, error);
                   for (const auto& line : report.lines) std::fprintf(stderr, "%s\n", line.c_str());
                   if (report.end) app->terminate(error ? 1 : 0);
                 });
}

void DocForms::screenshotAid() {
  if (auto* web = doc_.web()) gtk_widget_grab_focus(GTK_WIDGET(web));
  doc_.pageAsync(forms::screenshotScript(), Json{{"values", forms::screenshotValues()}},
                 [](std::optional<Json>, std::optional<std::string> error) {
                   if (error) std::fprintf(stderr, "[form] %s\n", error->c_str());
                 });
}

}  // namespace quova
