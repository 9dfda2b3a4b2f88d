/*
 * Presents one byte range of an open file as an input stream. Blocking and pollable reads share
 * one helper that reads at the stream's own offset and counts down what is left. The stream owns
 * the descriptor, which is released on close or at the latest in finalize.
 */
#include "platform/web/FileRangeStream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quova {

namespace {

struct QuovaFileRangeStream {
  GInputStream parent;
  int fd;
  std::int64_t offset;
  std::int64_t left;
};

struct QuovaFileRangeStreamClass {
  GInputStreamClass parent;
};

void quova_file_range_stream_pollable_init(GPollableInputStreamInterface* iface);

// Pollable, and always readable: WebKit's reads are answered on its own thread as they come, as from
// memory, instead of each going through a thread of GIO's pool.
G_DEFINE_TYPE_WITH_CODE(QuovaFileRangeStream, quova_file_range_stream, G_TYPE_INPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_INPUT_STREAM, quova_file_range_stream_pollable_init))

gssize fileRangeStreamPread(QuovaFileRangeStream* self, void* buffer, gsize count, GError** error) {
  // Capping at what is left keeps bytes past the range from being returned. With 100 left, a read
  // of 4096 asks for 100; once those are delivered, the next call returns 0, the end of the
  // stream.
  const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(count), self->left);
  if (want <= 0) return 0;
  for (;;) {
    const ssize_t n = ::pread(self->fd, buffer, static_cast<size_t>(want), static_cast<off_t>(self->offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      g_set_error(error, G_IO_ERROR, g_io_error_from_errno(code), "The file could not be read: %s", g_strerror(code));
      return -1;
    }
    // The range still has bytes due here, so 0 would pass for a normal end and the reader would
    // take a cut body as whole.
    if (n == 0) {
      g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, "The file grew shorter while it was read.");
      return -1;
    }
    // A short read is fine: the next call goes on from the moved offset.
    self->offset += n;
    self->left -= n;
    return n;
  }
}

gssize fileRangeStreamRead(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  return fileRangeStreamPread(reinterpret_cast<QuovaFileRangeStream*>(stream), buffer, count, error);
}

gboolean fileRangeStreamReadable(GPollableInputStream*) { return TRUE; }

GSource* fileRangeStreamSource(GPollableInputStream* stream, GCancellable* cancellable) {
  // A timeout of 0 is due at once, so the stream's source fires on the loop's next turn. The
  // stream's source keeps its own reference to it, hence the unref.
  GSource* ready = g_timeout_source_new(0);
  GSource* source = g_pollable_source_new_full(stream, ready, cancellable);
  g_source_unref(ready);
  return source;
}

gssize fileRangeStreamReadNow(GPollableInputStream* stream, void* buffer, gsize count, GError** error) {
  return fileRangeStreamPread(reinterpret_cast<QuovaFileRangeStream*>(stream), buffer, count, error);
}

void quova_file_range_stream_pollable_init(GPollableInputStreamInterface* iface) {
  iface->is_readable = fileRangeStreamReadable;
  iface->create_source = fileRangeStreamSource;
  iface->read_nonblocking = fileRangeStreamReadNow;
}

gboolean fileRangeStreamClose(GInputStream* stream, GCancellable*, GError**) {
  auto* self = reinterpret_cast<QuovaFileRangeStream*>(stream);
  if (self->fd >= 0) ::close(self->fd);
  // Marks the descriptor as closed, so finalize does not close a number the process may have
  // reused by then.
  self->fd = -1;
  return TRUE;
}

void fileRangeStreamFinalize(GObject* object) {
  auto* self = reinterpret_cast<QuovaFileRangeStream*>(object);
  if (self->fd >= 0) ::close(self->fd);
  self->fd = -1;
  G_OBJECT_CLASS(quova_file_range_stream_parent_class)->finalize(object);
}

void quova_file_range_stream_class_init(QuovaFileRangeStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = fileRangeStreamFinalize;
  auto* input = G_INPUT_STREAM_CLASS(klass);
  input->read_fn = fileRangeStreamRead;
  input->close_fn = fileRangeStreamClose;
}

// GObject zeroes new instances, and 0 is a valid descriptor; -1 keeps finalize from closing it if
// none is ever set.
void quova_file_range_stream_init(QuovaFileRangeStream* self) {
  self->fd = -1;
  self->offset = 0;
  self->left = 0;
}

}  // namespace

// Takes over `fd`, which the caller must not close afterwards. A negative length gives an empty
// stream.
GInputStream* fileRangeStreamNew(int fd, std::int64_t offset, std::int64_t length) {
  auto* self = static_cast<QuovaFileRangeStream*>(g_object_new(quova_file_range_stream_get_type(), nullptr));
  self->fd = fd;
  self->offset = offset;
  self->left = std::max<std::int64_t>(0, length);
  return G_INPUT_STREAM(self);
}

}  // namespace quova
