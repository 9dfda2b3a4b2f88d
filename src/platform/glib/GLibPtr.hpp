#pragma once
// Owning pointers for the GLib, GObject and GIO values we receive: each frees its value with the
// function GLib names for it, once, when the pointer goes. `outParam(p)` hands a pointer to a call that
// fills a `T**` (a GError, a string) and gives the result to `p` when the call returns.
// Single-threaded like the values they hold: move them, never share them.
#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace quova {

namespace glib_detail {
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct Free {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
struct VariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
struct DateTimeUnref {
  void operator()(GDateTime* time) const { g_date_time_unref(time); }
};
}  // namespace glib_detail

// A GObject (or a GIO, GTK, WebKit or Soup object) of which we hold one reference.
template <class T>
using GObjectPtr = std::unique_ptr<T, glib_detail::ObjectUnref>;
// A string GLib allocated for us (g_strdup, g_filename_to_uri, jsc_value_to_json ...).
using GCharPtr = std::unique_ptr<char, glib_detail::Free>;
using GErrorPtr = std::unique_ptr<GError, glib_detail::ErrorFree>;
using GBytesPtr = std::unique_ptr<GBytes, glib_detail::BytesUnref>;
// A variant we own a reference to; a floating one is sunk first (`g_variant_ref_sink`).
using GVariantPtr = std::unique_ptr<GVariant, glib_detail::VariantUnref>;
using GUriPtr = std::unique_ptr<GUri, glib_detail::UriUnref>;
using GDateTimePtr = std::unique_ptr<GDateTime, glib_detail::DateTimeUnref>;

template <class Ptr>
class OutParam {
 public:
  explicit OutParam(Ptr& owner) : owner_(owner) {}
  OutParam(const OutParam&) = delete;
  OutParam& operator=(const OutParam&) = delete;
  ~OutParam() { owner_.reset(raw_); }
  operator typename Ptr::pointer*() { return &raw_; }

 private:
  Ptr& owner_;
  typename Ptr::pointer raw_ = nullptr;
};

// For a call's `T**` argument: `GErrorPtr error; g_file_get_contents(path, &text, nullptr, outParam(error));`
template <class Ptr>
OutParam<Ptr> outParam(Ptr& owner) {
  return OutParam<Ptr>(owner);
}

}  // namespace quova
