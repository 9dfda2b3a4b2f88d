/* Runs the drawing engine in a real WebKit web view, outside the application, for checks during
 * development: serves the engine's files and one document the way the application's schemes do
 * (ranged GETs, PUTs that replace the document or add to it), prints every message the engine posts,
 * and once the engine is ready runs a script (an async function body) and prints its result.
 *
 *   harness <resources-dir> <document.pdf> <script.js> [<saved-dir>]
 *
 * Output lines: "[msg] <json>", "[result] <json>" or "[error] <text>". Exit status 0 when the script
 * returned, 1 when it threw or timed out. Each saved document goes whole to <saved-dir>/put-N.pdf.
 * With HARNESS_SNAPSHOT set to a path, a picture of the web view is written there after the script.
 */
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>
#include <stdio.h>
#include <string.h>

/* Serves the page and one in-memory document over two custom URI schemes, and lets the page's own
   messages decide when the script runs. The entry point fills the static state below, registers
   the callbacks and loads the page; from then on the main loop drives everything. A ready message
   starts the script, whose completion prints the outcome and ends the loop, directly or after a
   snapshot, while a timeout ends it otherwise. A save through the document scheme can replace the
   bytes that later reads are served from. */
static const char *resources;
/* Heap buffer owned here and swapped by a PUT. It changes together with doc_len, since the range
   arithmetic and the base check both trust that length. */
static char *doc_bytes;
static gsize doc_len;
static const char *saved_dir;
static char *script;
static int puts_count;
/* Starts as failure, so a script that throws or never finishes needs no code of its own; only a
   returned value sets it to 0. */
static int exit_code = 1;
static GMainLoop *loop;
static WebKitWebView *view;

/* Copies the body into the response, so the caller may free or replace its buffer as soon as this
   returns. A NULL range leaves out Content-Range; any status besides 200 and 206 gets the reason
   "Error". */
static void finish(WebKitURISchemeRequest *req, int status, const char *type, const char *body, gsize len,
                   const char *range) {
  GBytes *bytes = g_bytes_new(body, len);
  GInputStream *stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse *resp = webkit_uri_scheme_response_new(stream, (gint64)len);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(resp, status, status == 206 ? "Partial Content" : status == 200 ? "OK" : "Error");
  webkit_uri_scheme_response_set_content_type(resp, type);
  SoupMessageHeaders *h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  char n[32];
  g_snprintf(n, sizeof n, "%" G_GSIZE_FORMAT, len);
  soup_message_headers_replace(h, "Content-Length", n);
  soup_message_headers_replace(h, "Content-Type", type);
  soup_message_headers_replace(h, "Accept-Ranges", "bytes");
  soup_message_headers_replace(h, "Access-Control-Allow-Origin", "*");
  /* The page and the document have different schemes and so different origins: a script can read
     Content-Range on the reply only because it is exposed here. */
  soup_message_headers_replace(h, "Access-Control-Expose-Headers", "Content-Range, Accept-Ranges, Content-Length");
  if (range) soup_message_headers_replace(h, "Content-Range", range);
  /* The response takes over the headers, which is why h is not released here. */
  webkit_uri_scheme_response_set_http_headers(resp, h);
  webkit_uri_scheme_request_finish_with_response(req, resp);
  g_object_unref(resp);
}

/* The JavaScript type matters most: browsers refuse a module script served under a non-script
   type. Suffixes are matched case-sensitively, and unlisted ones become plain bytes. */
static const char *content_type(const char *path) {
  if (g_str_has_suffix(path, ".html")) return "text/html";
  if (g_str_has_suffix(path, ".css")) return "text/css";
  if (g_str_has_suffix(path, ".mjs") || g_str_has_suffix(path, ".js")) return "text/javascript";
  if (g_str_has_suffix(path, ".json")) return "application/json";
  return "application/octet-stream";
}

static void on_res(WebKitURISchemeRequest *req, gpointer data) {
  (void)data;
  const char *path = webkit_uri_scheme_request_get_path(req);
  char *file = g_build_filename(resources, path, NULL);
  char *body = NULL;
  gsize len = 0;
  /* Two dots anywhere in the path, even within a name such as a..b.js, give "not found" without
     touching the disk. */
  if (strstr(path, "..") || !g_file_get_contents(file, &body, &len, NULL)) {
    GError *e = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(req, e);
    g_error_free(e);
  } else {
    finish(req, 200, content_type(path), body, len, NULL);
  }
  g_free(body);
  g_free(file);
}

/* Any method but PUT is answered as a read. A PUT is an autosave, which is recorded but never
   becomes the served document, an append when it carries a base, or else a full replacement. */
static void on_doc(WebKitURISchemeRequest *req, gpointer data) {
  (void)data;
  const char *method = webkit_uri_scheme_request_get_http_method(req);
  const char *uri = webkit_uri_scheme_request_get_uri(req);
  if (method && strcmp(method, "PUT") == 0) {
    GInputStream *in = webkit_uri_scheme_request_get_http_body(req);
    GByteArray *all = g_byte_array_new();
    if (in) {
      guint8 buf[65536];
      gssize n;
      while ((n = g_input_stream_read(in, buf, sizeof buf, NULL, NULL)) > 0) g_byte_array_append(all, buf, (guint)n);
      g_object_unref(in);
    }
    /* An appended save ("?…base=N"): the body follows the document of N bytes the page read. */
    const char *base = strstr(uri, "base=");
    const gboolean autosave = strstr(uri, "autosave") != NULL;
    if (base && !autosave) {
      guint64 length = g_ascii_strtoull(base + 5, NULL, 10);
      /* With 1000 bytes held, base=1000 and a 50-byte body make a 1050-byte document; a second
         save still naming 1000 is refused with 409, and the next must name 1050. */
      if (length != doc_len) {
        g_byte_array_unref(all);
        const char *why = "The file on disk is not the one the page read.";
        printf("[put] %s refused: base %" G_GUINT64_FORMAT " of a %" G_GSIZE_FORMAT "-byte document\n", uri, length, doc_len);
        finish(req, 409, "text/plain; charset=utf-8", why, strlen(why), NULL);
        return;
      }
      g_byte_array_prepend(all, (const guint8*)doc_bytes, (guint)doc_len);
    }
    char name[64];
    /* Refused saves have returned by now, so they use up no number; accepted ones count even
       without a folder to write to. */
    g_snprintf(name, sizeof name, "put-%d.pdf", ++puts_count);
    if (saved_dir) {
      char *out = g_build_filename(saved_dir, name, NULL);
      g_file_set_contents(out, (const char *)all->data, all->len, NULL);
      g_free(out);
    }
    printf("[put] %s %u bytes\n", uri, all->len);
    /* An empty body is still answered 200 but leaves the document as it was. */
    if (!autosave && all->len) {
      /* Freeing first is fine for an append too, as the array already holds its own copy of the
         old bytes. */
      g_free(doc_bytes);
      doc_len = all->len;
      doc_bytes = g_memdup2(all->data, all->len);
    }
    g_byte_array_unref(all);
    finish(req, 200, "text/plain; charset=utf-8", "", 0, NULL);
    return;
  }
  SoupMessageHeaders *h = webkit_uri_scheme_request_get_http_headers(req);
  const char *range = h ? soup_message_headers_get_one(h, "Range") : NULL;
  gsize start = 0, end = doc_len ? doc_len - 1 : 0;
  if (range && g_str_has_prefix(range, "bytes=")) {
    gchar **parts = g_strsplit(range + 6, "-", -1);
    /* A header listing several ranges splits into more than two parts and falls through to the
       whole document with 200. */
    if (g_strv_length(parts) == 2) {
      start = g_ascii_strtoull(parts[0], NULL, 10);
      /* The end is inclusive and capped at the last byte: of 1000 bytes, "bytes=900-" yields
         900-999, 100 bytes long, and "bytes=0-4999" yields 0-999. */
      if (*parts[1]) end = MIN(end, (gsize)g_ascii_strtoull(parts[1], NULL, 10));
      char cr[96];
      g_snprintf(cr, sizeof cr, "bytes %" G_GSIZE_FORMAT "-%" G_GSIZE_FORMAT "/%" G_GSIZE_FORMAT, start, end, doc_len);
      finish(req, 206, "application/pdf", doc_bytes + start, start <= end ? end - start + 1 : 0, cr);
      g_strfreev(parts);
      return;
    }
    g_strfreev(parts);
  }
  finish(req, 200, "application/pdf", doc_bytes, doc_len, NULL);
}

/* Quits the loop whether or not a picture came, and leaves the exit status as the script set it. */
static void on_snapshot(GObject *src, GAsyncResult *res, gpointer data) {
  (void)data;
  GError *error = NULL;
  GdkTexture *texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(src), res, &error);
  if (texture) {
    gdk_texture_save_to_png(texture, g_getenv("HARNESS_SNAPSHOT"));
    g_object_unref(texture);
  } else if (error) {
    printf("[error] snapshot: %s\n", error->message);
    g_error_free(error);
  }
  g_main_loop_quit(loop);
}

static void on_script_done(GObject *src, GAsyncResult *res, gpointer data) {
  (void)data;
  GError *error = NULL;
  JSCValue *value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(src), res, &error);
  if (error) {
    printf("[error] %s\n", error->message);
    g_error_free(error);
  } else {
    char *json = jsc_value_to_json(value, 0);
    printf("[result] %s\n", json ? json : "undefined");
    g_free(json);
    g_object_unref(value);
    exit_code = 0;
  }
  fflush(stdout);
  /* Also taken after a script that threw. The loop must keep running until the snapshot arrives,
     so quitting is left to its callback. */
  if (g_getenv("HARNESS_SNAPSHOT")) {
    webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, NULL, on_snapshot, NULL);
    return;
  }
  g_main_loop_quit(loop);
}

static void on_message(WebKitUserContentManager *m, JSCValue *value, gpointer data) {
  (void)m; (void)data;
  char *json = jsc_value_to_json(value, 0);
  printf("[msg] %s\n", json);
  fflush(stdout);
  /* The text match relies on the compact JSON that an indent of 0 produces, with no space after
     the colon. */
  if (json && strstr(json, "\"type\":\"ready\"")) {
    webkit_web_view_call_async_javascript_function(view, script, -1, NULL, NULL, NULL, NULL, on_script_done, NULL);
  }
  g_free(json);
}

static gboolean on_timeout(gpointer data) {
  (void)data;
  printf("[error] timed out\n");
  g_main_loop_quit(loop);
  return G_SOURCE_REMOVE;
}

/* Exits with 2 for wrong usage or unreadable input, apart from the script's own 0 and 1. */
int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: harness <resources> <doc.pdf> <script.js> [<saved-dir>]\n");
    return 2;
  }
  resources = argv[1];
  saved_dir = argc > 4 ? argv[4] : NULL;
  if (!g_file_get_contents(argv[2], &doc_bytes, &doc_len, NULL) || !g_file_get_contents(argv[3], &script, NULL, NULL)) {
    fprintf(stderr, "cannot read the document or the script\n");
    return 2;
  }
  gtk_init();
  WebKitWebContext *ctx = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(ctx, "quova-res", on_res, NULL, NULL);
  webkit_web_context_register_uri_scheme(ctx, "quova-doc", on_doc, NULL, NULL);
  WebKitSecurityManager *sec = webkit_web_context_get_security_manager(ctx);
  webkit_security_manager_register_uri_scheme_as_secure(sec, "quova-res");
  webkit_security_manager_register_uri_scheme_as_secure(sec, "quova-doc");
  /* Lets the page fetch across the two schemes, which WebKit otherwise refuses for custom ones. */
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sec, "quova-res");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sec, "quova-doc");
  WebKitUserContentManager *ucm = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(ucm, "quova", NULL);
  /* The detail after "::" must equal the handler name registered above; both are in place before
     the load, so no early message is missed. */
  g_signal_connect(ucm, "script-message-received::quova", G_CALLBACK(on_message), NULL);
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", ucm, NULL));
  GtkWidget *win = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(win), 1200, 900);
  gtk_window_set_child(GTK_WINDOW(win), GTK_WIDGET(view));
  gtk_window_present(GTK_WINDOW(win));
  /* Appended as it stands, so the value has to bring its own leading "?". */
  const char *query = g_getenv("HARNESS_QUERY");
  char *url = g_strconcat("quova-res://app/viewer.html", query ? query : "", NULL);
  webkit_web_view_load_uri(view, url);
  g_free(url);
  loop = g_main_loop_new(NULL, FALSE);
  g_timeout_add_seconds(90, on_timeout, NULL);
  g_main_loop_run(loop);
  return exit_code;
}
