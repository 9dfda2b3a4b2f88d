#pragma once
// The frame every whole-file tool of a document window runs in: one engine operation at a time under
// a progress panel (DocToolsProgress), the files handed to the engine as document addresses, failures
// reported to the user, and waits for the engine page and for an open document.
//
// The panel of the operation that runs on a document is that document's entry in `running`; the
// engine's "docToolsProgress" messages reach it. The frame registers that message on the window's
// router the first time it serves the window, and lets go of it with the window.
//
// Main thread only. Nothing here keeps a document alive: waits and answers hold it weakly and end when
// its window has gone.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/doctools/DocToolsProgress.hpp"
#include "core/doctools/DocTools.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace DocTools {

using Done = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;

// Runs an asynchronous engine function `body` (each key of `args` a named variable in it) under a
// progress panel titled `title`; Cancel runs the engine script `cancel`. `done` gets exactly what the
// engine answered, the value (JSON text, read with parse()) or the error text, also after the window
// has closed. An operation that answers within 0.25 s never shows its panel.
void withProgress(Doc& doc, const std::string& title, const std::string& cancel, const std::string& body, const Json& args,
                  Done done);

// For an operation that waits for more than one answer (the combine run, the reduce check): enters a
// new panel for the document in `running` (replacing the one there) and schedules it; finish() ends it
// once the engine has answered.
std::shared_ptr<DocToolsProgress> start(Doc& doc, const std::string& title, const std::string& cancel);
void finish(const std::shared_ptr<Doc>& doc, DocToolsProgress& panel);
// The panel of the operation running on the document, if any.
std::shared_ptr<DocToolsProgress> running(Doc& doc);

// A "docToolsProgress" message of the document's engine: onto its running panel, and as a
// "[reduce] step" line under "--report".
void progress(Doc& doc, const Json& message);

// Registers `file` with the window's document scheme under a fresh identifier (every call anew) and
// answers its address for the engine. The engine reads the file there; what it writes there whole
// (with the query item "file") goes through the safe replace: checked as a PDF with pages before it
// replaces anything, an earlier file kept as the backup in ".quova".
std::string docURL(Doc& doc, const std::filesystem::path& file);

// Reports a failure: an alert on the window, or on its own (application-modal) while the window shows
// a sheet; under the document tools' command-line flags a "[doctools] <title>: <message>" line instead.
void alert(Doc& doc, const std::string& title, const std::string& message);

// Runs `then` once the document's engine page is ready (at once when it is), or never when the window
// goes first.
void whenReady(Doc& doc, std::function<void()> then);
// Runs `then` once the engine has a document with sheets open, asking it again every 0.15 s until then
// or until the window goes.
void whenOpened(Doc& doc, std::function<void()> then);

}  // namespace DocTools
}  // namespace quova
