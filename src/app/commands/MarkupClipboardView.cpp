/*
 * Carries markups to and from the display's clipboard under one MIME type, both ways ending in
 * callbacks. For a paste, the clipboard hands over a stream, readMore() takes it 64 KiB at a time,
 * and finish() checks the bytes and runs the paste script. One Reading travels along that chain,
 * owned either by a unique_ptr or by the pending call, so ending at any step frees it and its
 * stream.
 */
#include "app/commands/MarkupClipboardView.hpp"

#include <gtkmm.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "core/commands/MarkupClipboard.hpp"

namespace quova::MarkupClipboardView {

namespace {

const std::string& mime() {
  static const std::string type(markupclipboard::mimeType);
  return type;
}

// Reads a stream to its end in chunks, giving up past the largest payload.
struct Reading {
  std::weak_ptr<Doc> doc;
  GInputStream* stream = nullptr;
  std::string bytes;
  ~Reading() {
    if (stream) g_object_unref(stream);
  }
};

// A null `failure` means the stream was read to its end. Errors are logged and beeped; once the
// window has closed, nothing happens.
void finish(std::unique_ptr<Reading> reading, const char* failure) {
  auto doc = reading->doc.lock();
  if (!doc) return;
  auto fail = [&doc](const std::string& why) {
    std::fprintf(stderr, "[clipboard] %s\n", why.c_str());
    doc->commands().beep();
  };
  if (failure) return fail(failure);
  auto checked = markupclipboard::readPaste(reading->bytes);
  if (!checked) return fail(checked.error());
  doc->call(markupclipboard::pasteScript(*checked));
}

void readMore(std::unique_ptr<Reading> reading) {
  // Taken out first: the call's arguments are evaluated in no fixed order, and release() empties
  // `reading`.
  GInputStream* stream = reading->stream;
  g_input_stream_read_bytes_async(
      stream, 64 * 1024, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
        GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
        if (!chunk) return finish(std::move(reading), "The clipboard could not be read.");
        gsize size = 0;
        const auto* at = static_cast<const char*>(g_bytes_get_data(chunk, &size));
        if (size) reading->bytes.append(at, size);
        g_bytes_unref(chunk);
        // Checked after each chunk, so at most one chunk beyond the limit is held in memory.
        if (reading->bytes.size() > markupclipboard::maxBytes)
          return finish(std::move(reading), "The markups on the clipboard are too large to paste.");
        // An empty chunk marks the end of the stream.
        if (size == 0) return finish(std::move(reading), nullptr);
        readMore(std::move(reading));
      },
      reading.release());
}

}  // namespace

bool copy(Doc& doc) {
  if (doc.selection().empty()) return false;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.evaluateText(std::string(markupclipboard::copyScript), [weak](std::optional<std::string> payload) {
    auto d = weak.lock();
    if (!d || !payload || payload->empty()) return;
    auto bytes = Glib::Bytes::create(payload->data(), payload->size());
    d->window().get_clipboard()->set_content(Gdk::ContentProvider::create(mime(), bytes));
  });
  // True means the payload was asked for; the clipboard changes when the engine answers, and an
  // empty answer leaves it alone.
  return true;
}

bool paste(Doc& doc) {
  auto clipboard = doc.window().get_clipboard();
  auto formats = clipboard->get_formats();
  if (!formats || !formats->contain_mime_type(mime())) return false;
  auto* reading = new Reading{doc.weak_from_this()};
  const char* types[] = {mime().c_str(), nullptr};
  gdk_clipboard_read_async(
      clipboard->gobj(), types, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
        reading->stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
        if (!reading->stream) return finish(std::move(reading), "The clipboard could not be read.");
        readMore(std::move(reading));
      },
      reading);
  // True means that reading has begun; later failures are reported by finish().
  return true;
}

}  // namespace quova::MarkupClipboardView
