// The two private schemes in a real web view: the page is served from a resources folder, reads a
// registered document in ranges across origins, and sends saves, autosaves, exports and signing
// requests back.
#include <gtest/gtest.h>

#include <set>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

#include "core/document/Autosave.hpp"
#include "core/document/DocumentRequest.hpp"
#include "core/foundation/Json.hpp"
#include "core/signatures/SignedRanges.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/pdf/PdfProbe.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"
#include "platform/web/EngineWebContext.hpp"
#include "platform/web/JsonVariant.hpp"
#include "platform/web/RequestBody.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TempFolder.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"
#include "platform/web/SplitDocumentSchemeHandler.hpp"

#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace quova;

namespace {
// Runs one web view for the whole suite, whose page sends fetches through the two scheme handlers;
// a test then compares what the page saw with the files on disk and with the reports the callbacks
// recorded. `request` builds on `page`, which starts a script and waits for its result through
// `runUntil`. SetUp gives a test its own folder and puts the shared document handler back to its
// defaults, while the handlers, the view and the gate outlive single tests. A test that closes the
// gate must therefore open it again itself.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// The temporary stream is closed at the end of the statement, so the bytes can be read back on
// return. An existing file is emptied and rewritten in place, unlike a rename, which puts another
// file at the path; the tests of files as read depend on that difference.
void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Lets a save wait inside its PDF check until the test opens the gate.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  // Read and changed under `m`.
  bool closed = false;
  // Atomic because the test polls it without taking the mutex.
  std::atomic<bool> waiting{false};
  // Returns at once while the gate is open. Otherwise it raises `waiting` and sleeps until
  // `set(false)`; the condition given to `wait` keeps a spurious wakeup from letting the save
  // through. It must not run on the test's own thread while the gate is closed, since that thread
  // is the one that opens it.
  void pass() {
    std::unique_lock lock(m);
    if (!closed) return;
    waiting = true;
    cv.wait(lock, [&] { return !closed; });
    waiting = false;
  }
  // The inner block releases the mutex before the notification, so a woken save can take it
  // straight away.
  void set(bool shut) {
    {
      std::lock_guard lock(m);
      closed = shut;
    }
    cv.notify_all();
  }
};

// The static members serve the whole suite and the others belong to one test. The callbacks
// installed by SetUp write into the current test object, so a test has to wait for the reports it
// causes before it ends.
class Schemes : public ::testing::Test {
 protected:
  // The order matters: GTK is started before any widget, the folder is filled before the page asks
  // for it, and the handlers are attached before the first load, because the page itself comes
  // through the resource scheme.
  static void SetUpTestSuite() {
    gtk_init();
    temp.emplace("quova-schemes");
    base = temp->path();
    root = base / "app";
    fs::create_directories(root / "src");
    writeFile(root / "test.html", "<!doctype html><html><body>schemes</body></html>");
    // The capital extension checks that the content type is found whatever the case of the
    // letters: the page must get it as text/javascript.
    writeFile(root / "src" / "tool.JS", "export const x = 1;");
    writeFile(base / "secret.txt", "outside");
    // The link's own path lies inside the served folder but its target lies outside, so a check of
    // the path's text alone would let it through.
    fs::create_symlink(base / "secret.txt", root / "leak.txt");
    fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "tests/fixtures/outline.pdf", root / "outline.pdf");

    resources = new ResourceSchemeHandler(root);
    // The check a save makes of its bytes stops at the gate first and then does the real probe.
    // With the gate open it behaves as the probe alone.
    documents = new DocumentSchemeHandler([](const fs::path& file) {
      gate.pass();
      return PdfProbe::hasPages(file);
    });
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", EngineWebContext::shared().context(), nullptr));
    window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    gtk_window_present(GTK_WINDOW(window));
    EngineWebContext::shared().attach(view, resources, documents);

    // A lambda turned into a C callback with the unary plus cannot capture, so the flag it sets
    // has to be static.
    static bool loaded = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                       if (event == WEBKIT_LOAD_FINISHED) loaded = true;
                     }),
                     nullptr);
    webkit_web_view_load_uri(view, "quova-res://app/test.html");
    test::runUntil([] { return loaded; }, 120);
  }

  // The view is detached and its window destroyed before the handlers are deleted, so that nothing
  // still asks a deleted handler. The folder goes last because both handlers serve files from it.
  static void TearDownTestSuite() {
    EngineWebContext::shared().detach(view);
    gtk_window_destroy(GTK_WINDOW(window));
    delete documents;
    delete resources;
    temp.reset();
  }

  void SetUp() override {
    // The test's name is unique in the suite, so files with the same name, such as A-101.pdf, do
    // not meet between tests.
    folder = base / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    ::setenv("QUOVA_AUTOSAVE_DIR", (folder / "Support").c_str(), 1);
    // The handler is shared, so a save target, an armed signer or the small body limit left by one
    // test would otherwise change the answers of the next.
    documents->saveTargets.clear();
    documents->exportTarget.reset();
    documents->signer = nullptr;
    documents->signerFor.reset();
    documents->maxBodyBytes = RequestBody::kMaxBytes;
    saved.clear();
    autosaved.clear();
    printed.clear();
    // The three callbacks only record what they are given. A test that wants other behaviour, such
    // as no receiver for print copies, replaces one, and the next SetUp puts it back.
    documents->onSaved = [this](const fs::path& p) { saved.push_back(p); };
    documents->onAutosaved = [this](const std::optional<fs::path>& p, const std::optional<std::string>& m) {
      autosaved.emplace_back(p, m);
    };
    documents->onPrintCopy = [this](const fs::path& p) { printed.push_back(p); };
  }

  // Runs an async function body in the page with named arguments and returns its JSON result.
  static Json page(const std::string& body, const Json& arguments = Json::object(), WebKitWebView* on = nullptr) {
    struct Result {
      bool done = false;
      Json value;
    } result;
    webkit_web_view_call_async_javascript_function(
        on ? on : view, body.c_str(), -1, namedArguments(arguments), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer data) {
          auto* r = static_cast<Result*>(data);
          GErrorPtr error;
          GObjectPtr<JSCValue> value(
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, outParam(error)));
          // A script that throws comes back as an object with `scriptError` and no `status`, so a
          // comparison with an expected status fails instead of the exception going unnoticed.
          if (error) r->value = Json{{"scriptError", error->message}};
          else r->value = fromScriptValue(value.get()).value_or(Json());
          value.reset();
          r->done = true;
        },
        &result);
    test::runUntil([&] { return result.done; }, 120);
    return result.value;
  }

  // A fetch from the page: status, the headers it can see and the body (text, or its size and ends).
  static Json request(const std::string& url, const Json& options = Json::object(), const std::string& bodyFrom = "",
                      WebKitWebView* on = nullptr) {
    // `bodyFrom` picks the body: '' sends none, 'empty' zero bytes, 'text:' the rest as UTF-8,
    // 'pdf of N' a generated body, and anything else is a URL whose bytes are fetched first. For
    // 'pdf of 1048575', `slice(7)` leaves the number, the first 9 bytes are the header, the last 6
    // the trailer, and blanks fill the middle. A failed fetch of `url` is returned as `rejected`,
    // which tells it from an answer with an error status; a failed fetch of the body lies outside
    // the `try` and surfaces as `scriptError`.
    return page(R"JS(
      const init = Object.assign({}, options);
      if (bodyFrom === 'empty') init.body = new Uint8Array(0);
      else if (bodyFrom.startsWith('pdf of ')) {
        // A whole PDF of the given size: its header, blanks and its trailer.
        const text = new TextEncoder();
        init.body = new Uint8Array(Number(bodyFrom.slice(7))).fill(32);
        init.body.set(text.encode('%PDF-1.4\n'), 0);
        init.body.set(text.encode('%%EOF\n'), init.body.length - 6);
      }
      else if (bodyFrom.startsWith('text:')) init.body = new TextEncoder().encode(bodyFrom.slice(5));
      else if (bodyFrom) init.body = new Uint8Array(await (await fetch(bodyFrom)).arrayBuffer());
      try {
        const r = await fetch(url, init);
        const bytes = new Uint8Array(await r.arrayBuffer());
        const headers = {};
        for (const name of ['Content-Type', 'Content-Length', 'Content-Range', 'Accept-Ranges'])
          if (r.headers.has(name)) headers[name] = r.headers.get(name);
        return { status: r.status, headers, size: bytes.length, first: bytes[0] ?? null,
                 last: bytes.length ? bytes[bytes.length - 1] : null,
                 text: new TextDecoder().decode(bytes) };
      } catch (e) {
        return { rejected: String(e) };
      }
    )JS",
                Json{{"url", url}, {"options", options}, {"bodyFrom", bodyFrom}}, on);
  }

  // The query is given without its question mark, and an empty one adds none: `docURL(id,
  // "print=1")` ends in "?print=1".
  static std::string docURL(const std::string& id, const std::string& query = "") {
    return DocumentSchemeHandler::url(id) + (query.empty() ? "" : "?" + query);
  }

  // `copy_file` throws when the target exists, so a name can be used once per test unless the file
  // is removed first.
  fs::path pdfCopy(const std::string& name) {
    fs::path file = folder / name;
    fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "tests/fixtures/outline.pdf", file);
    return file;
  }

  // Optional so that the folder is made in SetUpTestSuite and removed in TearDownTestSuite, not at
  // the program's start and end.
  static inline std::optional<test::TempFolder> temp;
  static inline fs::path base, root;
  static inline ResourceSchemeHandler* resources = nullptr;
  static inline DocumentSchemeHandler* documents = nullptr;
  static inline WebKitWebView* view = nullptr;
  static inline GtkWidget* window = nullptr;
  // Static because the handler's PDF check, a lambda without captures, reaches it. SetUp does not
  // reset it.
  static inline Gate gate;

  fs::path folder;
  std::vector<fs::path> saved, printed;
  // One entry per autosave report: the path when the autosave was written, the sentence for the
  // user when it was not.
  std::vector<std::pair<std::optional<fs::path>, std::optional<std::string>>> autosaved;
};
}  // namespace

TEST_F(Schemes, ResourcesComeOnlyFromInsideTheFolder) {
  Json js = request("quova-res://app/src/tool.JS");
  EXPECT_EQ(js["status"], 200);
  EXPECT_EQ(js["headers"]["Content-Type"], "text/javascript; charset=utf-8");
  EXPECT_EQ(js["text"], "export const x = 1;");
  Json other = request("quova-res://elsewhere/test.html?x=1#y");
  EXPECT_EQ(other["status"], 200) << "the host, query and fragment do not matter";
  // A link leading outside, the folder itself, a folder inside it and a missing file all make the
  // fetch fail, so the page gets no status to read.
  for (const char* refused : {"quova-res://app/leak.txt", "quova-res://app/", "quova-res://app/src",
                              "quova-res://app/missing.js"})
    EXPECT_TRUE(request(refused).contains("rejected")) << refused;
}

// The engine's files are read for each answer, not kept in the program: a file changed on disk (a new
// build of the engine while the program runs) is served as it is now, shorter or longer.
TEST_F(Schemes, EachResourceAnswerIsTheFileAsItIsNow) {
  const fs::path file = root / "src" / "changing.js";
  // Without "no-store" the web view could answer from its own cache, and the test would not reach
  // the file at all.
  const Json fresh{{"cache", "no-store"}};
  // The lengths are 19, 300000, 20 and 0 bytes, so the file grows, shrinks and ends empty; a
  // length remembered from an earlier answer would show as a wrong size or text.
  const std::vector<std::string> versions{"export const y = 1;", std::string(300000, 'a'), "export const y = 22;", ""};
  for (const std::string& text : versions) {
    writeFile(file, text);
    Json js = request("quova-res://app/src/changing.js", fresh);
    EXPECT_EQ(js["status"], 200);
    EXPECT_EQ(js["size"], text.size());
    EXPECT_EQ(js["text"], text);
  }
}

TEST_F(Schemes, DocumentsAreReadWholeOrInRanges) {
  std::string bytes(10000, '\0');
  // The pattern repeats after 251 bytes, which does not divide 1024 or 1000, so a range that
  // starts at the wrong block is noticed.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  writeFile(folder / "range.pdf", bytes);
  const std::string id = documents->registerFile(folder / "range.pdf");

  // Both ends of a range are included: 0-1023 is 1024 bytes, and its last byte is 1023 % 251 = 19.
  Json first = request(docURL(id), {{"headers", {{"Range", "bytes=0-1023"}}}});
  EXPECT_EQ(first["status"], 206);
  EXPECT_EQ(first["headers"]["Content-Range"], "bytes 0-1023/10000");
  EXPECT_EQ(first["headers"]["Content-Length"], "1024");
  EXPECT_EQ(first["size"], 1024);
  EXPECT_EQ(first["last"], 1023 % 251);

  // A range without an end runs to the file's last byte: 9000 to 9999 is 1000 bytes, and the first
  // of them is 9000 % 251 = 215.
  Json tail = request(docURL(id), {{"headers", {{"Range", "bytes=9000-"}}}});
  EXPECT_EQ(tail["status"], 206);
  EXPECT_EQ(tail["size"], 1000);
  EXPECT_EQ(tail["first"], 9000 % 251);
  EXPECT_EQ(tail["headers"]["Content-Range"], "bytes 9000-9999/10000");

  // Several ranges in one header are not split into parts: the answer is the whole file with
  // status 200 and no Content-Range.
  Json whole = request(docURL(id), {{"headers", {{"Range", "bytes=0-1,5-6"}}}});
  EXPECT_EQ(whole["status"], 200);
  EXPECT_EQ(whole["size"], 10000);
  EXPECT_EQ(whole["headers"]["Accept-Ranges"], "bytes");
  EXPECT_EQ(whole["headers"]["Content-Type"], "application/pdf");
  EXPECT_FALSE(whole["headers"].contains("Content-Range"));

  // The id has the right form but was not registered. Reading, saving and signing under it all
  // fail as fetches, and no file is created for it.
  const std::string unknown = "00000000-0000-0000-0000-000000000000";
  EXPECT_TRUE(request(docURL(unknown)).contains("rejected"));
  EXPECT_TRUE(request(docURL(unknown), {{"method", "PUT"}}, "quova-res://app/outline.pdf").contains("rejected"));
  EXPECT_TRUE(request(docURL(unknown, "sign=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf").contains("rejected"));
}

// The document stays open across its reads; each read answers from the file the path names at that
// moment: after a save, after another program put a new file in its place, and not once it is gone.
TEST_F(Schemes, ReadsFollowTheFileThatIsThereNow) {
  const fs::path doc = folder / "kept.pdf";
  writeFile(doc, "%PDF-1.4 first\n%%EOF\n");
  const std::string id = documents->registerFile(doc);
  const Json range = {{"headers", {{"Range", "bytes=0-13"}}}};
  EXPECT_EQ(request(docURL(id), range)["text"], "%PDF-1.4 first");
  // The same read again, now that the handler has had the file open once, must give the same
  // bytes.
  EXPECT_EQ(request(docURL(id), range)["text"], "%PDF-1.4 first");

  // The save puts other bytes at the path, so a read from the descriptor opened before it would
  // still give the old drawing.
  ASSERT_EQ(request(docURL(id), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200);
  Json whole = request(docURL(id));
  EXPECT_EQ(whole["size"], readFile(root / "outline.pdf").size()) << "the saved file, not the one open before the save";

  // The rename puts a different file at the same path without going through the handler. Its 31
  // bytes appear as the total in Content-Range, which shows that the length is taken anew as well
  // as the bytes.
  writeFile(folder / "other.pdf", "%PDF-1.7 other program's\n%%EOF\n");
  fs::rename(folder / "other.pdf", doc);
  Json replaced = request(docURL(id), {{"headers", {{"Range", "bytes=0-7"}}}});
  EXPECT_EQ(replaced["text"], "%PDF-1.7");
  EXPECT_EQ(replaced["headers"]["Content-Range"], "bytes 0-7/31");

  // A descriptor still open on the deleted file could be read, yet a plain read must fail because
  // the path names nothing any more.
  fs::remove(doc);
  EXPECT_TRUE(request(docURL(id)).contains("rejected"));
}

// A read asked "as read" answers the file the engine last read whole, from the descriptor kept since,
// wherever the path points now; once that file was written (in place, truncated), or when the engine never
// had it whole, it answers 412 so that the engine never takes other bytes for the ones it let go.
TEST_F(Schemes, TheFileAsReadIsAnsweredOnlyWhileItIsUnchanged) {
  const std::string asRead = "%PDF-1.4 the drawing as read\n%%EOF\n";
  // Moves the modification time five seconds ahead and leaves the access time alone. A rewrite of
  // equal length made right after the read could otherwise carry the same time stamp and look
  // unchanged.
  const auto later = [](const fs::path& file) {
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
  };
  // `change` runs between the page's first read and its request for the file as read; `answered`
  // tells whether that request still gets the old bytes.
  struct Case {
    std::string name;
    bool readWhole;
    std::function<void(const fs::path&)> change;
    bool answered;
  };
  const std::vector<Case> cases = {
      {"unchanged", true, [](const fs::path&) {}, true},
      {"replaced by rename", true,
       [&](const fs::path& doc) {
         // The rename gives the path to a new file, while the descriptor kept since the read still
         // leads to the old one, whose bytes did not change.
         writeFile(doc.string() + ".new", "%PDF-1.7 another program's save\n%%EOF\n");
         fs::rename(doc.string() + ".new", doc);
       },
       true},
      {"deleted", true, [](const fs::path& doc) { fs::remove(doc); }, true},
      {"rewritten in place", true,
       [&](const fs::path& doc) {
         // One letter differs and the length stays the same, and opening for both input and output
         // does not empty the file. The size cannot give the change away, so the time stamp has
         // to.
         std::string other = asRead;
         other[9] = 'X';
         std::fstream(doc, std::ios::binary | std::ios::in | std::ios::out).write(other.data(), std::streamsize(other.size()));
         later(doc);
       },
       false},
      {"truncated", true, [](const fs::path& doc) { fs::resize_file(doc, 8); }, false},
      {"never read whole", false, [](const fs::path&) {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path doc = folder / (c.name + ".pdf");
    writeFile(doc, asRead);
    const std::string id = documents->registerFile(doc);
    // A plain read of the whole file is what makes it "as read"; the first 8 bytes alone do not,
    // and a later request for the file as read then gets 412.
    if (c.readWhole) {
      ASSERT_EQ(request(docURL(id))["size"], asRead.size());
    } else {
      ASSERT_EQ(request(docURL(id), {{"headers", {{"Range", "bytes=0-7"}}}})["status"], 206);
    }
    c.change(doc);

    Json whole = request(docURL(id, "asread=1"));
    // Bytes 9 to 11 of the text are "the", right after the 9 bytes of "%PDF-1.4 ", so the range is
    // cut from the kept file and not from its replacement.
    Json range = request(docURL(id, "asread=1"), {{"headers", {{"Range", "bytes=9-11"}}}});
    if (c.answered) {
      EXPECT_EQ(whole["status"], 200);
      EXPECT_EQ(whole["text"], asRead);
      EXPECT_EQ(range["status"], 206);
      EXPECT_EQ(range["text"], "the");
      EXPECT_EQ(range["headers"]["Content-Range"], "bytes 9-11/" + std::to_string(asRead.size()));
    } else {
      EXPECT_EQ(whole["status"], 412);
      EXPECT_EQ(whole["text"], "The file was changed since it was read.");
      EXPECT_EQ(range["status"], 412);
    }
  }
}

// A file the engine no longer needs is not kept open as read once it is forgotten.
TEST_F(Schemes, AForgottenFileIsNotKeptOpenAsRead) {
  const fs::path doc = folder / "forgotten.pdf";
  writeFile(doc, "%PDF-1.4 read whole, then forgotten\n%%EOF\n");
  const std::string id = documents->registerFile(doc);
  // Counts this process's descriptors whose link in /proc names the document. A descriptor can
  // close between the listing and the look at its link; the error code turns that into an entry
  // that does not match instead of an exception.
  auto openOnIt = [&] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (fs::read_symlink(entry.path(), error) == doc) ++n;
    }
    return n;
  };
  ASSERT_EQ(request(docURL(id))["status"], 200);
  // The document's descriptor among the files recently opened, and the one kept as read.
  ASSERT_TRUE(test::runUntil([&] { return openOnIt() == 2; }, 10)) << openOnIt();
  // Taken once both descriptors are there, so the check after `forget` can ask for exactly one
  // fewer.
  const int before = openOnIt();
  // Takes the document's URL, not its bare id.
  documents->forget(docURL(id));
  // The first stays among the files recently opened; the one kept as read goes.
  EXPECT_TRUE(test::runUntil([&] { return openOnIt() == before - 1; }, 10)) << openOnIt() << " of " << before;
}

// Inputs read whole, as a set's files are for their text, are closed after their read: however many
// are read, none stays open, and the file read whole as the document is still kept as read.
TEST_F(Schemes, InputsReadWholeLeaveNoneOpenWhateverTheirNumber) {
  // Counts descriptors on files directly inside `where`, whatever their names. A link that cannot
  // be read gives an empty path, which matches no folder used here.
  auto openIn = [&](const fs::path& where) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (fs::read_symlink(entry.path(), error).parent_path() == where) ++n;
    }
    return n;
  };
  const fs::path set = folder / "set";
  fs::create_directories(set);
  constexpr int kFiles = 40;
  std::vector<std::string> ids;
  for (int i = 0; i < kFiles; ++i) {
    const fs::path file = set / ("A-" + std::to_string(100 + i) + ".pdf");
    writeFile(file, "%PDF-1.4 sheet " + std::to_string(i) + "\n%%EOF\n");
    // Registered as an input and not as a document: that is the difference under test, since the
    // reads that follow are the same plain reads of a whole file.
    ids.push_back(documents->registerInput(file));
  }
  for (int i = 0; i < kFiles; ++i) {
    // The text is checked for each file, so closing the files early cannot pass by giving an empty
    // or a neighbouring answer.
    Json whole = request(docURL(ids[i]));
    ASSERT_EQ(whole["status"], 200) << i;
    ASSERT_EQ(whole["text"], "%PDF-1.4 sheet " + std::to_string(i) + "\n%%EOF\n") << i;
  }
  // The reads are answered after the queue closed their files.
  EXPECT_EQ(openIn(set), 0);
  // Nothing was kept as read for them: a read as read is refused.
  EXPECT_EQ(request(docURL(ids[0], "asread=1"))["status"], 412);

  // The document read in the same way is kept as read, and so open.
  const fs::path docs = folder / "document";
  fs::create_directories(docs);
  writeFile(docs / "A-001.pdf", "%PDF-1.4 the document\n%%EOF\n");
  const std::string doc = documents->registerFile(docs / "A-001.pdf");
  ASSERT_EQ(request(docURL(doc))["status"], 200);
  EXPECT_EQ(request(docURL(doc, "asread=1"))["text"], "%PDF-1.4 the document\n%%EOF\n");
  // At least one and not exactly one, because the file may also be open among those recently
  // opened, besides the descriptor kept as read.
  EXPECT_GE(openIn(docs), 1);
}

TEST_F(Schemes, ASaveReplacesTheDocumentAndReportsIt) {
  const fs::path doc = folder / "A-101.pdf";
  writeFile(doc, "%PDF-1.4 the old drawing\n%%EOF\n");
  const std::string id = documents->registerFile(doc);
  // The hidden folder is made by hand to hold a stale autosave; the save has to remove that
  // autosave and put its backup into the same folder.
  fs::create_directories(folder / ".quova");
  writeFile(Autosave::local(doc), "old autosave");

  // A save that succeeds has four effects checked here: the new bytes are in place, the old ones
  // are in the .bak file, the stale autosave is gone and the path is reported once.
  Json answer = request(docURL(id, "mode=rewrite"), {{"method", "PUT"}}, "quova-res://app/outline.pdf");
  EXPECT_EQ(answer["status"], 200);
  EXPECT_EQ(answer["size"], 0);
  EXPECT_EQ(readFile(doc), readFile(root / "outline.pdf"));
  EXPECT_EQ(readFile(folder / ".quova" / "A-101.pdf.bak"), "%PDF-1.4 the old drawing\n%%EOF\n");
  EXPECT_FALSE(fs::exists(Autosave::local(doc)));
  EXPECT_EQ(saved, std::vector<fs::path>{doc});

  // An empty body is refused before anything is replaced, and the reason travels as plain text
  // that the page can show.
  Json empty = request(docURL(id), {{"method", "PUT"}}, "empty");
  EXPECT_EQ(empty["status"], 500);
  EXPECT_EQ(empty["text"], "The page sent no bytes to save.");
  EXPECT_EQ(empty["headers"]["Content-Type"], "text/plain; charset=utf-8");

  // Emptied so that the last check sees what the batch save alone reported.
  saved.clear();
  Json batch = request(docURL(id, "batch=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf");
  EXPECT_EQ(batch["status"], 200);
  EXPECT_TRUE(saved.empty()) << "a batch save is not reported";
}

TEST_F(Schemes, AnAppendedSaveFollowsTheFileThePageHasWholeAndNoOther) {
  const fs::path doc = pdfCopy("A-101.pdf");
  const std::string original = readFile(doc);
  const std::string id = documents->registerFile(doc);
  // The appended part is 15 bytes: 9 for the note's line and 6 for the trailer.
  const std::string more = "text:% a note\n%%EOF\n";
  // `base` is the length of the file the page believes it holds. The handler must find that same
  // length, and a file the page has read whole, before it adds the bytes.
  auto appendTo = [&](std::size_t base, const std::string& flags = "") {
    return request(docURL(id, "mode=append&base=" + std::to_string(base) + flags), {{"method", "PUT"}}, more);
  };

  // Read only in ranges so far: the page holds no whole file to add to.
  request(docURL(id), {{"headers", {{"Range", "bytes=0-99"}}}});
  // The right length is not enough: with only a range read, the handler cannot know that the
  // page's copy matches the file, so it answers 409 and leaves the file alone.
  Json unread = appendTo(original.size());
  EXPECT_EQ(unread["status"], 409);
  EXPECT_EQ(unread["text"], "The file on disk is not the one the page read.");
  EXPECT_EQ(readFile(doc), original);

  // One whole read is what makes appending possible. The two refusals that follow do not undo it,
  // as the third request succeeds without another read.
  ASSERT_EQ(request(docURL(id))["size"], original.size());
  EXPECT_EQ(appendTo(original.size() + 1)["status"], 409) << "a length that is not the file's";
  EXPECT_EQ(appendTo(original.size(), "&autosave=1")["status"], 409) << "an autosave is written whole";
  Json added = appendTo(original.size());
  EXPECT_EQ(added["status"], 200);
  const std::string once = original + "% a note\n%%EOF\n";
  EXPECT_EQ(readFile(doc), once);
  // The backup holds the file from before the append, not just the part that was added.
  EXPECT_EQ(readFile(folder / ".quova" / "A-101.pdf.bak"), original);
  EXPECT_EQ(saved, std::vector<fs::path>{doc});
  // What the save wrote is the file the page now holds.
  EXPECT_EQ(appendTo(once.size())["status"], 200);
  // The second append was accepted with the new length and no read in between, because a save
  // updates what the handler knows the page to hold.
  const std::string twice = once + "% a note\n%%EOF\n";
  EXPECT_EQ(readFile(doc), twice);

  // Another program writes the file: the page's changes are not added to it.
  writeFile(doc, twice);
  // The bytes just written are the ones already there, so neither length nor content differs; the
  // time stamp, moved five seconds ahead, is what marks the file as written by someone else.
  const timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
  ::utimensat(AT_FDCWD, doc.c_str(), later, 0);
  EXPECT_EQ(appendTo(twice.size())["status"], 409);
  EXPECT_EQ(readFile(doc), twice);
  // Without a `base` the body counts as a whole file, not as an addition, so it is written even
  // though the file changed.
  EXPECT_EQ(request(docURL(id, "mode=append"), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200)
      << "the whole file that follows is written";
}

// A page that let the file's bytes go and appends to it reads the file as it now stands; after any
// other save the file it read is gone.
TEST_F(Schemes, AnAppendedSaveThatKeepsTheFileAsReadIsReadAgainAsWritten) {
  const std::string more = "text:% a note\n%%EOF\n";
  // `kept` tells whether a request for the file as read is still answered after the append; the
  // flag in `flags` is the one difference between the two saves.
  struct Case {
    std::string name;
    std::string flags;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"kept as read", "&asread=1", true},
      {"not asked", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path doc = pdfCopy(c.name + ".pdf");
    const std::string original = readFile(doc);
    const std::string id = documents->registerFile(doc);
    // The whole read comes first because an append is refused without it.
    ASSERT_EQ(request(docURL(id))["size"], original.size());
    Json added = request(docURL(id, "mode=append&base=" + std::to_string(original.size()) + c.flags), {{"method", "PUT"}}, more);
    ASSERT_EQ(added["status"], 200);
    const std::string written = original + "% a note\n%%EOF\n";
    ASSERT_EQ(readFile(doc), written);
    // The range covers just the appended bytes: for an original of 1000 bytes it would be
    // 1000-1014, the 15 bytes of the note and its trailer. Getting them shows that the kept file
    // is the one the save wrote and not the one read before.
    Json range = request(docURL(id, "asread=1"), {{"headers", {{"Range", "bytes=" + std::to_string(original.size()) + "-" + std::to_string(written.size() - 1)}}}});
    if (c.kept) {
      EXPECT_EQ(range["status"], 206);
      EXPECT_EQ(range["text"], "% a note\n%%EOF\n");
      // Written again by another program: no longer the file as read.
      writeFile(doc, written);
      // As the bytes are the same again, the later time stamp is what ends the kept state.
      const timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
      ::utimensat(AT_FDCWD, doc.c_str(), later, 0);
      EXPECT_EQ(request(docURL(id, "asread=1"))["status"], 412);
    } else {
      // An append that did not ask for it drops the file as read, so the page gets 412 and not
      // bytes from before the save.
      EXPECT_EQ(range["status"], 412);
    }
  }
}

TEST_F(Schemes, SaveAsWritesTheTargetAndDropsTheAutosavesOfBothFiles) {
  const fs::path doc = pdfCopy("A-101.pdf");
  const fs::path target = folder / "A-101 rev B.pdf";
  const std::string id = documents->registerFile(doc);
  // The target is looked up by the document's id when the save arrives, so it has to be set before
  // the page sends its bytes.
  documents->saveTargets[id] = target;
  fs::create_directories(folder / ".quova");
  // The original's autosave is out of date because its changes now live in the target, and the
  // target's because its file is being written anew. One left behind would hold older work than
  // the saved file.
  writeFile(Autosave::local(doc), "autosave of the original");
  writeFile(Autosave::local(target), "autosave of the target");

  Json answer = request(docURL(id), {{"method", "PUT"}}, "quova-res://app/outline.pdf");
  EXPECT_EQ(answer["status"], 200);
  EXPECT_EQ(saved, std::vector<fs::path>{target});
  EXPECT_TRUE(fs::exists(target));
  EXPECT_FALSE(fs::exists(Autosave::local(doc)));
  EXPECT_FALSE(fs::exists(Autosave::local(target)));
  // From here on the id the page already holds stands for the target, so the page needs no new URL
  // after saving under another name.
  EXPECT_EQ(documents->document(id), target);
}

TEST_F(Schemes, AutosavesPrintCopiesExportsAndOutputFiles) {
  const fs::path doc = pdfCopy("A-101.pdf");
  const std::string id = documents->registerFile(doc);
  const std::string pdf = readFile(root / "outline.pdf");

  EXPECT_EQ(request(docURL(id, "autosave=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200);
  ASSERT_EQ(autosaved.size(), 1u);
  // A successful report carries the autosave's path, and the drawing's folder is tried before the
  // fallback set in SetUp.
  EXPECT_EQ(autosaved[0].first, Autosave::local(doc));
  EXPECT_EQ(readFile(Autosave::local(doc)), pdf);

  // Query items count without a value too. With both named, the body becomes a print copy and no
  // flattened export is written.
  EXPECT_EQ(request(docURL(id, "print&export"), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200);
  ASSERT_EQ(printed.size(), 1u);
  const std::string printName = printed[0].filename().string();
  EXPECT_TRUE(printName.starts_with("Quova print ") && printName.ends_with(" A-101.pdf")) << printName;
  EXPECT_EQ(readFile(printed[0]), pdf);
  // The same document is printed twice to show that the second copy neither overwrites the first
  // nor removes it.
  EXPECT_EQ(request(docURL(id, "print=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_NE(printed[1], printed[0]) << "each print copy has a name of its own";
  EXPECT_TRUE(fs::exists(printed[0])) << "a copy is its receiver's to delete";
  EXPECT_FALSE(fs::exists(folder / "A-101.flattened.pdf")) << "print wins over export";

  // A chosen target takes one export. The next one finds none and falls back to the document's
  // name with ".flattened" before the extension, in the document's folder.
  documents->exportTarget = folder / "Chosen.pdf";
  EXPECT_EQ(request(docURL(id, "export=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200);
  EXPECT_EQ(readFile(folder / "Chosen.pdf"), pdf);
  EXPECT_FALSE(documents->exportTarget) << "the export target is used once";
  EXPECT_EQ(request(docURL(id, "export=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200);
  EXPECT_EQ(readFile(folder / "A-101.flattened.pdf"), pdf);

  // Registering an output gives an id that is used like a document's. A name that would lead out
  // of the folder gets no id, so the page has nothing it could write to.
  const auto out = documents->registerOutput(folder, "Sheet list.csv");
  ASSERT_TRUE(out);
  EXPECT_FALSE(documents->registerOutput(folder, "../escape.csv"));
  // An output may hold any bytes: here an HTML page goes into a .csv file, which a save of a
  // document would refuse.
  EXPECT_EQ(request(docURL(*out, "file=1"), {{"method", "PUT"}}, "quova-res://app/test.html")["status"], 200);
  EXPECT_EQ(readFile(folder / "Sheet list.csv"), readFile(root / "test.html"));

  // "file" for the document itself still goes through the safe replace, which refuses non-PDF bytes.
  Json overDocument = request(docURL(id, "file=1"), {{"method", "PUT"}}, "quova-res://app/test.html");
  EXPECT_EQ(overDocument["status"], 500);
  EXPECT_EQ(overDocument["text"], "The page produced bytes that are not a complete PDF; nothing was written.");
  EXPECT_EQ(readFile(doc), pdf);
  // Autosaves, print copies, exports, outputs and the refused write have all run by now, and none
  // of them may count as a save of the document.
  EXPECT_TRUE(saved.empty());
}

// The files in `dir` other than `keep`.
static std::vector<std::string> besides(const fs::path& dir, const std::string& keep) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != keep) out.push_back(entry.path().filename().string());
  return out;
}

// An output sent in pieces replaces the file only with its last piece; one dropped, or whose first
// piece never came, leaves the file as it was and nothing beside it; a document is never written so.
TEST_F(Schemes, AnOutputSentInPiecesIsWrittenWholeOnlyAtItsLastPiece) {
  // The folder holds nothing but Set.pdf during the first part of the test, so whatever `besides`
  // finds there is a temporary file of the pieces.
  const auto out = documents->registerOutput(folder, "Set.pdf");
  ASSERT_TRUE(out);
  writeFile(folder / "Set.pdf", "old");
  // The prefix "text:" makes `request` send the given words themselves as the body.
  auto put = [&](const std::string& query, const std::string& body) {
    return request(docURL(*out, query), {{"method", "PUT"}}, "text:" + body);
  };
  ASSERT_EQ(put("file=1&piece=first", "one ")["status"], 200);
  ASSERT_EQ(put("file=1&piece=next", "two ")["status"], 200);
  EXPECT_EQ(readFile(folder / "Set.pdf"), "old") << "nothing is in place before the last piece";
  // Two pieces have arrived, yet there is one extra file: later pieces are added to the file the
  // first one started.
  EXPECT_EQ(besides(folder, "Set.pdf").size(), 1u) << "the pieces go to one temporary file beside it";
  ASSERT_EQ(put("file=1&piece=last", "three")["status"], 200);
  EXPECT_EQ(readFile(folder / "Set.pdf"), "one two three");
  EXPECT_TRUE(besides(folder, "Set.pdf").empty());

  // A drop ends the output, so the last piece that follows has no beginning to join and is
  // refused. The file keeps the text of the output finished before.
  ASSERT_EQ(put("file=1&piece=first", "new ")["status"], 200);
  ASSERT_EQ(put("file=1&piece=drop", "\n")["status"], 200);
  Json late = put("file=1&piece=last", "end");
  EXPECT_EQ(late["status"], 500);
  EXPECT_EQ(late["text"], std::string(DocumentRequest::noFirstPiece));
  EXPECT_EQ(readFile(folder / "Set.pdf"), "one two three");
  EXPECT_TRUE(besides(folder, "Set.pdf").empty()) << "a dropped output leaves nothing behind";

  // A piece of no known kind ends the output, with nothing written.
  ASSERT_EQ(put("file=1&piece=first", "new ")["status"], 200);
  Json unknown = put("file=1&piece=middle", "more");
  EXPECT_EQ(unknown["status"], 500);
  EXPECT_EQ(unknown["text"], std::string(DocumentRequest::unknownPiece));
  // The unknown piece already discarded "new ", so this last piece fails for want of a first one
  // and "end" is not written alone.
  EXPECT_EQ(put("file=1&piece=last", "end")["status"], 500);
  EXPECT_EQ(readFile(folder / "Set.pdf"), "one two three");
  EXPECT_TRUE(besides(folder, "Set.pdf").empty());

  // A first piece again starts anew: what an earlier one sent is gone.
  ASSERT_EQ(put("file=1&piece=first", "lost ")["status"], 200);
  // Had the second first piece been added to the earlier one, the file would read "lost kept end".
  ASSERT_EQ(put("file=1&piece=first", "kept ")["status"], 200);
  ASSERT_EQ(put("file=1&piece=last", "end")["status"], 200);
  EXPECT_EQ(readFile(folder / "Set.pdf"), "kept end");
  EXPECT_TRUE(besides(folder, "Set.pdf").empty());

  // A print copy in pieces is handed over once, whole, at its last piece.
  const fs::path doc = pdfCopy("A-101.pdf");
  const std::string id = documents->registerFile(doc);
  ASSERT_EQ(request(docURL(id, "print=1&piece=first"), {{"method", "PUT"}}, "text:%PDF-")["status"], 200);
  // The first piece is stored but not reported, so a receiver cannot start printing half a copy.
  EXPECT_TRUE(printed.empty());
  ASSERT_EQ(request(docURL(id, "print=1&piece=last"), {{"method", "PUT"}}, "text:1.7")["status"], 200);
  ASSERT_EQ(printed.size(), 1u);
  // The joined text has a header and no trailer, which shows that the PDF check of a save is not
  // made for this print copy.
  EXPECT_EQ(readFile(printed[0]), "%PDF-1.7");

  // The document itself takes no pieces.
  Json refused = request(docURL(id, "piece=first"), {{"method", "PUT"}}, "text:x");
  // A document is replaced through the checked save alone, so a piece for it is refused at the
  // first request and neither changes the file nor reports a save.
  EXPECT_EQ(refused["status"], 500);
  EXPECT_EQ(refused["text"], std::string(DocumentRequest::piecesOfOutputs));
  EXPECT_EQ(readFile(doc), readFile(root / "outline.pdf"));
  EXPECT_TRUE(saved.empty());
}

TEST_F(Schemes, AFailedAutosaveAnswers500AndReportsTheSentence) {
  const fs::path doc = pdfCopy("A-101.pdf");
  const std::string id = documents->registerFile(doc);
  // Ordinary files take the names of both folders an autosave could go to. Neither folder can be
  // made then, so the first place and the fallback both fail.
  writeFile(folder / ".quova", "a file where the hidden folder should be");
  writeFile(folder / "Support", "a file where the fallback folder should be");
  Json answer = request(docURL(id, "autosave=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf");
  EXPECT_EQ(answer["status"], 500);
  ASSERT_EQ(autosaved.size(), 1u);
  // A failed autosave is still reported once, with no path and with the same sentence the page
  // gets, so the window and the page tell the user the same thing.
  EXPECT_FALSE(autosaved[0].first);
  EXPECT_EQ(autosaved[0].second, answer["text"].get<std::string>());
  EXPECT_TRUE(answer["text"].get<std::string>().starts_with("“A-101.pdf.autosave.pdf” could not be written: "))
      << answer["text"];
}

// The page's half of a signature: an update to the document it read whole (`held` bytes), holding a
// signature dictionary whose ByteRange leaves out its contents placeholder, PUT with "sign=1" and the
// length it follows. `kind` spoils it: "other bytes" sends bytes of its own choosing instead, "wrong base"
// names another length, "short range" a second range that stops before the end.
constexpr const char* kSignPut = R"JS(
  const ph = '<' + '0'.repeat(64) + '>';
  const head = '\n9 0 obj\n<< /Type /Sig /ByteRange ';
  const room = '[0 0000000000 0000000000 0000000000]';
  const tail = ' /Contents ' + ph + ' >>\nendobj\n%%EOF\n';
  const a = held + head.length + room.length + ' /Contents '.length;
  const b = a + ph.length;
  const c = held + (head + room + tail).length - b - (kind === 'short range' ? 1 : 0);
  const update = head + `[0 ${a} ${b} ${c}`.padEnd(room.length - 1, ' ') + ']' + tail;
  const body = kind === 'other bytes' ? 'the signed ranges' : kind === 'empty' ? '' : update;
  const base = held + (kind === 'wrong base' ? 1 : 0);
  const r = await fetch(url + '?sign=1&base=' + base, { method: 'PUT', body: new TextEncoder().encode(body) });
  return { status: r.status, text: await r.text(), update, a, b };
)JS";

// Every row sends one sign request against a freshly copied document and checks three things: the
// answer, the bytes that reached the signer, and that the signer is no longer armed afterwards.
// The requests after the table check that arming covers one signature, that the signer's own error
// is passed on, and that the query item has to match by its whole name.
TEST_F(Schemes, AnArmedSignerSignsOnlyTheRangesOfTheSaveItWasArmedFor) {
  const fs::path doc = pdfCopy("A-101.pdf");
  const std::string id = documents->registerFile(doc);
  // A second registered document, so that a signer can be armed for an id that is valid but not
  // the one the page asks with.
  const std::string other = documents->registerFile(pdfCopy("other.pdf"));
  const std::string refused(signatures::kNotASignatureUpdate);
  const std::string changed = "The document changed since the page read it; nothing was signed.";
  // `kind` goes to the page's script, while `armed`, `armedFor` and `changeFileFirst` set up the
  // handler and the disk. An empty `kind` sends a correct update, so such a row can fail only
  // through the other fields.
  struct Case {
    const char* what;
    std::string kind;
    bool armed = true;
    std::optional<std::string> armedFor;
    bool changeFileFirst = false;
    int status;
    std::string text;  // for a refusal
  };
  const Case cases[] = {
      {"the save's own update", "", true, id, false, 200, ""},
      {"not armed", "", false, std::nullopt, false, 500, "No certificate was chosen for this signature."},
      {"other bytes while armed", "other bytes", true, id, false, 500, refused},
      {"an update that follows another length", "wrong base", true, id, false, 500, refused},
      {"ranges that leave bytes out", "short range", true, id, false, 500, refused},
      {"armed for another document", "", true, other, false, 500, refused},
      {"the file changed on disk since it was read", "", true, id, true, 500, changed},
      {"nothing sent", "empty", true, id, false, 500, "The page sent nothing to sign."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is put back because an earlier row may have added a line to it. Removing it first
    // is needed, as `copy_file` does not overwrite.
    fs::remove(doc);
    fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "tests/fixtures/outline.pdf", doc);
    ASSERT_EQ(request(docURL(id))["status"], 200);  // the page holds the document whole
    const std::string held = readFile(doc);
    // The extra line comes after the page's whole read, so the page signs for a length and content
    // that the disk no longer has.
    if (c.changeFileFirst) writeFile(doc, held + "% another program's line\n");
    std::vector<std::string> asked;
    documents->signer = nullptr;
    if (c.armed)
      documents->signer = [&asked](const signatures::ContentFeed& feed)
          -> std::expected<signatures::DetachedSignature, std::string> {
        // The signer gets the signed bytes piece by piece and gathers them, so that the test can
        // compare them with the file. The lambda returns true to ask for the next piece; a false
        // result from `feed` means the bytes could not all be read.
        std::string bytes;
        if (!feed([&bytes](std::string_view piece) { return bytes.append(piece), true; }))
          return std::unexpected(std::string("unread"));
        asked.push_back(bytes);
        // The made-up signature names the number of bytes it was given, so the page's answer alone
        // shows how much was signed.
        return signatures::DetachedSignature{"CMS(" + std::to_string(bytes.size()) + ")", signatures::sha256Hex(bytes)};
      };
    documents->signerFor = c.armedFor;
    // With 1000 bytes held, the text before the placeholder adds 34 + 36 + 11, so `a` is 1081. The
    // placeholder is 66 bytes long, so `b` is 1147, and 17 bytes remain after it. The ranges cover
    // 1081 + 17 = 1098 bytes and the answer is "CMS(1098)". Padding the numbers to the room's
    // width keeps these offsets right.
    Json answer = page(kSignPut, Json{{"url", docURL(id)}, {"held", held.size()}, {"kind", c.kind}});
    EXPECT_EQ(answer["status"], c.status) << answer.dump();
    // Checked after refusals too: a request that was turned down must not leave the signer armed
    // for whatever the page sends next.
    EXPECT_FALSE(documents->signer) << "a sign request takes the armed signer, whatever it asked";
    if (c.status == 200) {
      ASSERT_EQ(asked.size(), 1u);
      const std::string whole = held + answer["update"].get<std::string>();
      // `a` is where the placeholder starts and `b` the first byte after it, so the two parts
      // joined are the file and the update without the signature's own gap.
      const auto a = answer["a"].get<std::size_t>(), b = answer["b"].get<std::size_t>();
      EXPECT_EQ(asked[0], whole.substr(0, a) + whole.substr(b)) << "the file as on disk and the update, but the gap";
      EXPECT_EQ(answer["text"], "CMS(" + std::to_string(asked[0].size()) + ")");
    } else {
      EXPECT_EQ(answer["text"], c.text);
      EXPECT_TRUE(asked.empty()) << "nothing reached the signer";
    }
  }

  // A second request while the first one's signer would still be armed is not signed.
  ASSERT_EQ(request(docURL(id))["status"], 200);
  // Counts how often the signer runs; its text is the count, so a second signature would be
  // answered with "2".
  int signatures = 0;
  documents->signer = [&](const signatures::ContentFeed&) -> std::expected<signatures::DetachedSignature, std::string> {
    return signatures::DetachedSignature{std::to_string(++signatures), ""};
  };
  // Signing does not write to the document, so the same length and arguments serve all the
  // requests that follow.
  const Json args{{"url", docURL(id)}, {"held", readFile(doc).size()}, {"kind", ""}};
  EXPECT_EQ(page(kSignPut, args)["status"], 200);
  EXPECT_EQ(page(kSignPut, args)["text"], "No certificate was chosen for this signature.");
  EXPECT_EQ(signatures, 1);

  // The signer's own failure is the answer.
  documents->signer = [](const signatures::ContentFeed&) -> std::expected<signatures::DetachedSignature, std::string> {
    return std::unexpected("The certificate has expired.");
  };
  EXPECT_EQ(page(kSignPut, args)["text"], "The certificate has expired.");
  // "resign=1" contains the word "sign" but is another item, so the body is written as a normal
  // save, which is also the one save reported in this test.
  Json resign = request(docURL(id, "resign=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf");
  EXPECT_EQ(resign["status"], 200) << "only the item named sign asks for a signature";
  EXPECT_EQ(saved, std::vector<fs::path>{doc});
}

TEST_F(Schemes, ASaveThePageGaveUpOnIsStillWritten) {
  const fs::path doc = folder / "A-101.pdf";
  writeFile(doc, "%PDF-1.4 the old drawing\n%%EOF\n");
  const std::string id = documents->registerFile(doc);
  // With the gate closed the save stops inside its PDF check, which gives the test a fixed moment
  // at which to abort the request.
  gate.set(true);
  // The script keeps the fetch's promise on `window` and returns at once. Awaiting it here would
  // block, since the save cannot be answered before the gate opens.
  page(R"JS(
    const body = new Uint8Array(await (await fetch('quova-res://app/outline.pdf')).arrayBuffer());
    window.abortSave = new AbortController();
    window.abortedSave = fetch(url, { method: 'PUT', body, signal: window.abortSave.signal })
      .then(r => 'answered ' + r.status, e => 'rejected');
    return true;
  )JS",
       Json{{"url", docURL(id)}});
  // Once the check has begun the save already has its bytes, so the abort that follows takes away
  // the page's interest and not the body.
  test::runUntil([] { return gate.waiting.load(); }, 120);
  // The second handler given to `then` turns the abort into the word "rejected"; an answer that
  // had won the race would read "answered" and its status.
  Json outcome = page("window.abortSave.abort(); return await window.abortedSave;");
  EXPECT_EQ(outcome, "rejected");
  // Has to happen before the test ends, or the save would go on waiting and later saves would stop
  // at the gate as well.
  gate.set(false);
  // The page no longer gets an answer to wait for, so the report from the handler is the sign that
  // the file was written.
  test::runUntil([&] { return !saved.empty(); }, 120);
  EXPECT_EQ(saved, std::vector<fs::path>{doc});
  EXPECT_EQ(readFile(doc), readFile(root / "outline.pdf"));
  // The view goes on answering afterwards.
  EXPECT_EQ(request(docURL(id), {{"headers", {{"Range", "bytes=0-4"}}}})["text"], "%PDF-");
}

TEST_F(Schemes, ABodyPastItsLimitIsRefusedAndNothingIsWritten) {
  const fs::path doc = pdfCopy("A-101.pdf");
  const std::string before = readFile(doc);
  const std::string id = documents->registerFile(doc);
  // One megabyte against a body of three, so the limit is passed well before the body ends, when
  // part of it may already have been taken in.
  documents->maxBodyBytes = 1 << 20;
  // A save, an autosave and an export write to different places, and the same limit and sentence
  // must hold for each.
  for (const char* query : {"", "autosave=1", "export=1"}) {
    Json answer = request(docURL(id, query), {{"method", "PUT"}}, "pdf of " + std::to_string(3 << 20));
    EXPECT_EQ(answer["status"], 500) << query;
    EXPECT_EQ(answer["text"], "The page sent more than 1 MB to save; nothing was written.") << query;
  }
  EXPECT_EQ(readFile(doc), before);
  EXPECT_TRUE(saved.empty());
  EXPECT_FALSE(fs::exists(folder / "A-101.flattened.pdf"));
  // Searched through all subfolders, since autosaves and backups go to a hidden folder and a
  // half-written file could be left there.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  // Within the limit, a body larger than any one piece read streams through whole.
  Json within = request(docURL(id, "autosave=1"), {{"method", "PUT"}}, "pdf of " + std::to_string((1 << 20) - 1));
  // The body is 1048575 bytes, one less than the limit, and the autosave on disk must have that
  // very size.
  EXPECT_EQ(within["status"], 200);
  EXPECT_EQ(fs::file_size(Autosave::local(doc)), static_cast<std::uintmax_t>((1 << 20) - 1));
}

TEST_F(Schemes, CopiesOfTheDrawingKeepItsBitsAndPrintCopiesNobodyTakesGoAtOnce) {
  const fs::path doc = pdfCopy("A-101.pdf");
  ::chmod(doc.c_str(), 0640);
  const std::string id = documents->registerFile(doc);
  // The mask drops the file type and keeps the permission bits. A file that is missing gives 0,
  // which fails the comparison with 0640.
  auto modeOf = [](const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  EXPECT_EQ(request(docURL(id, "export=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200);
  EXPECT_EQ(modeOf(folder / "A-101.flattened.pdf"), 0640u);
  EXPECT_EQ(request(docURL(id, "print=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].parent_path().filename().string().substr(0, 6), "quova-");
  EXPECT_EQ(modeOf(printed[0]), 0640u);
  const fs::path folderOfCopies = printed[0].parent_path();
  // Gathers the print copies by name as a set, so that other files in that folder do not matter
  // and the order of the listing does not either.
  auto copiesThere = [&] {
    std::set<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folderOfCopies))
      if (entry.path().filename().string().starts_with("Quova print ")) copies.insert(entry.path());
    return copies;
  };
  const auto before = copiesThere();
  // Without a receiver nobody would delete the copy later, so the handler has to do it. The
  // earlier copy was handed over and must stay.
  documents->onPrintCopy = nullptr;
  EXPECT_EQ(request(docURL(id, "print=1"), {{"method", "PUT"}}, "quova-res://app/outline.pdf")["status"], 200);
  EXPECT_TRUE(test::runUntil([&] { return copiesThere() == before; }, 20)) << "a copy nobody takes is removed at once";
  EXPECT_TRUE(fs::exists(printed[0])) << "the copy that was taken stays its receiver's";
}

// The second pane's handler reads a file whole while another program keeps cutting it short and
// writing it again: each answer is the file as it stood (a prefix of its bytes, possibly none) or a
// clean "not found", and the process goes on. The first pane's ranged reads of it answer whole ranges
// or fail.
TEST_F(Schemes, TheSecondPaneSurvivesAFileTruncatedWhileItIsServed) {
  // The second pane's handler gets a view of its own, while the resource handler is shared with
  // the first view.
  SplitDocumentSchemeHandler split;
  auto* second = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", EngineWebContext::shared().context(), nullptr));
  GtkWidget* holder = gtk_window_new();
  gtk_window_set_child(GTK_WINDOW(holder), GTK_WIDGET(second));
  gtk_window_present(GTK_WINDOW(holder));
  EngineWebContext::shared().attach(second, resources, &split);
  static bool loaded = false;
  // Set again because a static keeps its value: when the test is repeated in one process, the flag
  // would still be true from the run before.
  loaded = false;
  g_signal_connect(second, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED) loaded = true;
                   }),
                   nullptr);
  webkit_web_view_load_uri(second, "quova-res://app/test.html");
  ASSERT_TRUE(test::runUntil([] { return loaded; }, 120));

  std::string bytes(2 << 20, '\0');
  // The values run from 1 to 251, so a zero byte in an answer could not have come from the file's
  // content, only from a gap or an unfilled buffer.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(1 + i % 251);
  const fs::path file = folder / "cut.pdf";
  writeFile(file, bytes);
  const std::string url = DocumentSchemeHandler::url(split.registerFile(file));
  // One read before the cutting starts shows that the handler can serve the complete file, so the
  // looser checks below do not hide a handler that serves nothing.
  Json whole = request(url, Json::object(), "", second);
  EXPECT_EQ(whole["status"], 200);
  EXPECT_EQ(whole["size"], bytes.size());

  // Shared between this thread and the cutter, hence atomic.
  std::atomic<bool> stop{false};
  std::thread cutter([&] {
    int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Each turn cuts the file to nothing and writes it back in pieces of up to 1 MB, so a reader
    // may meet 0, 1 or 2 MB, or a cut in the middle of its read. The file stays the same one
    // throughout; only its length and bytes change.
    while (!stop) {
      ASSERT_EQ(::ftruncate(fd, 0), 0);
      for (size_t at = 0; at < bytes.size() && !stop;) {
        ssize_t n = ::pwrite(fd, bytes.data() + at, std::min<size_t>(1 << 20, bytes.size() - at), static_cast<off_t>(at));
        ASSERT_GT(n, 0);
        at += static_cast<size_t>(n);
      }
    }
    ::close(fd);
  });
  for (int round = 0; round < 12; ++round) {
    Json got = request(url, Json::object(), "", second);
    ASSERT_FALSE(got.contains("rejected")) << got.dump();
    // "Not found" is a proper answer here, unlike a failed fetch, which the line above does not
    // accept from this handler.
    if (got["status"] == 404) {
      EXPECT_EQ(got["text"], "not found");
      continue;
    }
    ASSERT_EQ(got["status"], 200);
    const size_t size = got["size"].get<size_t>();
    ASSERT_LE(size, bytes.size());
    // An empty answer is allowed and has no ends to compare. Otherwise the last byte must fit its
    // position: an answer of 1048576 bytes has to end in 1 + 1048575 % 251 = 149.
    if (size) {
      EXPECT_EQ(got["first"], static_cast<unsigned char>(bytes[0]));
      EXPECT_EQ(got["last"], static_cast<unsigned char>(bytes[size - 1]));
    }
  }
  // The first pane's ranged reads of the same file answer what they say they answer, or fail.
  const std::string first = docURL(documents->registerFile(file));
  for (int round = 0; round < 12; ++round) {
    Json got = request(first, {{"headers", {{"Range", "bytes=0-1048575"}}}});
    // The file can shrink after the headers went out. The fetch then has to fail, because a short
    // body would be taken for the full range.
    if (got.contains("rejected")) continue;
    // The file was empty or too short when the request came, so the range could not be met.
    if (got["status"] == 416) continue;
    ASSERT_EQ(got["status"], 206) << got["headers"].dump();
    long long from = -1, to = -1, of = -1;
    ASSERT_EQ(std::sscanf(got["headers"]["Content-Range"].get<std::string>().c_str(), "bytes %lld-%lld/%lld", &from, &to, &of), 3);
    // Compared with the range the answer names, not with the one asked for: a file of 500 bytes at
    // that moment may answer "bytes 0-499/500", and then the body must have 500 bytes.
    EXPECT_EQ(got["size"], to - from + 1) << got["headers"].dump();
  }
  // The cutter uses `bytes`, `file` and `stop` by reference, so it is stopped and joined before
  // they go out of scope.
  stop = true;
  cutter.join();

  // `split` is a local object, so its view has to be detached before the test returns and the
  // handler is gone.
  EngineWebContext::shared().detach(second);
  gtk_window_destroy(GTK_WINDOW(holder));
}
