// The web game's folder served beside the endpoints: "/" is its page, each file has its
// type and cache lifetime, compressible files go out gzipped to a client that accepts it,
// entity tags answer 304, a file replaced on disk is served new, and no path leads out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <zlib.h>

#include <fstream>

#include "fixture.h"
#include "static_files.h"

namespace quillmere::test {
namespace {

using server::StaticFiles;

// gzip of `bytes` at `level`, so that a test can tell its own precompressed copy from the
// server's.
std::string gzip_at(std::string_view bytes, int level) {
  z_stream stream{};
  // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own zlib
  // wrapper.
  deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size for these settings, so it has to follow the
  // initialisation; with that much room a single deflate call can finish the stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  // The buffer was sized for the worst case; without this cut the unused zero bytes would stay
  // behind the gzip data.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Returns nothing unless the input is exactly one complete gzip stream, so a comparison with the
// original bytes also fails for cut or damaged data.
std::optional<std::string> gunzip(std::string_view packed) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char buffer[16384];
  int result = Z_OK;
  // Each round offers the whole buffer again and appends only the part that was filled. Cut input
  // cannot loop forever: once inflate can make no progress it returns an error code, which ends
  // the loop.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  inflateEnd(&stream);
  // Bytes left over after the end of the stream count as a failure too.
  if (result != Z_STREAM_END || stream.avail_in != 0) return std::nullopt;
  return out;
}

// Text that compresses well, as scripts and wasm do.
std::string repetitive(const std::string& seed, std::size_t size) {
  std::string out;
  // Whole pieces are added until the size is reached, so the result can run past it by less than
  // one piece. The counter starts again after 96, which repeats the text: "page0;page1;" up to
  // "page96;", then "page0;" again.
  for (std::size_t i = 0; out.size() < size; ++i) out += seed + std::to_string(i % 97) + ";";
  return out;
}

const std::string kPage = "<!doctype html><title>game</title>" + repetitive("page", 2000);
// The explicit length 8 is needed because the wasm header begins with a NUL byte and ends with
// three more.
const std::string kWasm = std::string("\0asm\1\0\0\0", 8) + repetitive("code", 40000);
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

class WebGameFolder : public ServerTest {
 protected:
  // Fills the folder before the server starts on it. Names with an eight-digit hex part stand for
  // files whose name changes with their content; the others keep their name when rewritten, and
  // the tests expect different cache lifetimes for the two kinds.
  void SetUp() override {
    web_ = dir_.path() / "web";
    fs::create_directories(web_ / "icons");
    write("index.html", kPage);
    write("sw.js", repetitive("self.addEventListener", 500));
    write("manifest.webmanifest", R"({"name":"Quillmere","display":"standalone"})");
    write("quillmere.0123abcd.js", repetitive("function f", 3000));
    write("quillmere.0123abcd.wasm", kWasm);
    write("quillmere.0123abcd.data", repetitive("Data/Diller", 3000));
    write("DejaVuSans.9f8e7d6c.ttf", repetitive("glyph", 3000));
    write("icons/icon-192.55aa66bb.png", kPng);
    // The web folder also holds a catalogue; the public folder's must win.
    write("OtherGames.json", "[]");
    // Lies directly beside the web folder, so a single ".." that got through would reach it.
    std::ofstream(dir_.path() / "secret.txt") << "top secret text outside the web folder";
    // A link inside the folder with an ordinary name and a target outside: a check of the request
    // path alone would not notice it.
    fs::create_symlink(dir_.path() / "secret.txt", web_ / "escape.js");
    start({"--web", web_.string()});
  }

  // Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
  // have been handed to the system before the test sends its next request. A subfolder in the name
  // must already exist.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(web_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }

  // A GET with extra header lines ("Name: value\r\n" each).
  HttpResponse fetch(const std::string& path, const std::string& headers = "") {
    // The path goes into the request line as given, so dots and percent escapes reach the server
    // untouched. Each extra header must bring its own line ending, because the last "\r\n" is the
    // empty line that ends the head.
    const std::string raw = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n";
    // A failed exchange becomes a default response, so callers can read its fields without a null
    // check.
    return exchange(port(), raw).value_or(HttpResponse{});
  }

  fs::path web_;
};

TEST_F(WebGameFolder, EachFileHasItsTypeAndLifetime) {
  // 31536000 seconds are 365 days. Such a lifetime suits only names that carry a content hash,
  // since a cache will not ask again before it runs out.
  constexpr const char* kYear = "public, max-age=31536000, immutable";
  struct Case {
    const char* path;
    const char* type;
    const char* lifetime;
    // True for the types that may be sent gzipped. They name Accept-Encoding in Vary even when
    // sent plain, or a shared cache could hand one form to a client that needs the other.
    bool varies;
  } const cases[] = {
      {"/", "text/html; charset=utf-8", "no-cache", true},
      {"/index.html", "text/html; charset=utf-8", "no-cache", true},
      {"/sw.js", "text/javascript; charset=utf-8", "no-cache", true},
      {"/manifest.webmanifest", "application/manifest+json", "no-cache", true},
      {"/quillmere.0123abcd.js", "text/javascript; charset=utf-8", kYear, true},
      {"/quillmere.0123abcd.wasm", "application/wasm", kYear, true},
      {"/quillmere.0123abcd.data", "application/octet-stream", kYear, true},
      {"/DejaVuSans.9f8e7d6c.ttf", "font/ttf", kYear, true},
      {"/icons/icon-192.55aa66bb.png", "image/png", kYear, false},
      {"/img/1.png", "image/png", "no-cache", false},  // the public folder's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse answer = fetch(c.path);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), c.type);
    EXPECT_EQ(answer.header("cache-control"), c.lifetime);
    EXPECT_EQ(answer.header("vary"), c.varies ? "Accept-Encoding" : "");
    EXPECT_EQ(answer.header("content-encoding"), "") << "not asked for";
    EXPECT_FALSE(answer.header("etag").empty());
  }
  EXPECT_EQ(fetch("/").body, kPage);
  EXPECT_EQ(fetch("/quillmere.0123abcd.wasm").body, kWasm);
}

// A wildcard is enough to get gzip, but an entry that names gzip takes precedence: "*;q=0.5,
// gzip;q=0" stays plain. A weight of zero refuses gzip, and so does a weight that is not a number.
TEST_F(WebGameFolder, GzipGoesOnlyToAClientThatAcceptsIt) {
  struct Case {
    const char* accept;
    bool packed;
  } const cases[] = {
      {"gzip", true},
      {"gzip, deflate, br", true},
      {"br;q=1.0, gzip;q=0.8", true},
      {"*", true},
      {"GZIP", true},
      {"", false},
      {"identity", false},
      {"br", false},
      {"gzip;q=0", false},
      {"gzip;q=0.000", false},
      {"*;q=0.5, gzip;q=0", false},
      {"gzip;q=abc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accept);
    // The header is judged directly and then through a real request, which tells a parsing mistake
    // from one in serving the file.
    EXPECT_EQ(StaticFiles::accepts_gzip(c.accept), c.packed);
    // The empty case sends no Accept-Encoding header at all, rather than one with an empty value.
    const std::string header = *c.accept ? std::string("Accept-Encoding: ") + c.accept + "\r\n" : "";
    const HttpResponse answer = fetch("/quillmere.0123abcd.wasm", header);
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("vary"), "Accept-Encoding");
    if (c.packed) {
      EXPECT_EQ(answer.header("content-encoding"), "gzip");
      // The wasm file is a little over 40,000 bytes, so the packed body must stay under about
      // 10,000.
      EXPECT_LT(answer.body.size(), kWasm.size() / 4);
      EXPECT_EQ(gunzip(answer.body), kWasm);
    } else {
      EXPECT_EQ(answer.header("content-encoding"), "");
      EXPECT_EQ(answer.body, kWasm);
    }
  }
  // Pictures are compressed already: never gzipped.
  const HttpResponse picture = fetch("/icons/icon-192.55aa66bb.png", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(picture.header("content-encoding"), "");
  EXPECT_EQ(picture.body, kPng);
}

TEST_F(WebGameFolder, APrecompressedCopyIsUsedOnlyWhenItIsNotOlder) {
  // Level 1 makes bytes that differ from the server's own best compression.
  const std::string fast = gzip_at(kPage, 1);
  // Guards the premise: if both levels gave the same bytes, the checks below could not tell which
  // copy was served.
  ASSERT_NE(fast, server::FileCache::gzip(kPage).value_or(""));
  // Written after the page from SetUp, so the copy is not older than its source.
  write("index.html.gz", fast);
  const HttpResponse fresh = fetch("/", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(fresh.body, fast);

  // The page rewritten after its copy: the copy is stale and the page is compressed here.
  const std::string page = kPage + "<p>new build</p>";
  write("index.html", page);
  const fs::path gz = web_ / "index.html.gz";
  // Two writes in quick succession may get the same file time, so the copy is set ten seconds
  // behind the page to make it clearly older.
  fs::last_write_time(gz, fs::last_write_time(web_ / "index.html") - std::chrono::seconds(10));
  const HttpResponse stale = fetch("/", "Accept-Encoding: gzip\r\n");
  EXPECT_NE(stale.body, fast);
  // Being different from the old copy is not enough; the body must also unpack to the rewritten
  // page.
  EXPECT_EQ(gunzip(stale.body), page);
}

TEST_F(WebGameFolder, EntityTagsAnswerNotModifiedAndChangeWithTheFile) {
  const HttpResponse first = fetch("/sw.js");
  const std::string tag = first.header("etag");
  // The quotes are part of the tag, so it can be sent back in If-None-Match exactly as received.
  ASSERT_EQ(tag.front(), '"');
  const HttpResponse packed = fetch("/sw.js", "Accept-Encoding: gzip\r\n");
  EXPECT_NE(packed.header("etag"), tag) << "each form has its own tag";

  struct Case {
    // A weak prefix, a list containing the tag and a star all count as a match. Every request in
    // this table asks for the plain form, which is why the tag of the gzip form gets a full
    // answer.
    std::string if_none_match;
    int status;
  } const cases[] = {
      {tag, 304}, {"W/" + tag, 304},  {"\"other\", " + tag, 304},
      {"*", 304}, {"\"other\"", 200}, {packed.header("etag"), 200},  // the gzip form's tag does not match the plain one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.if_none_match);
    const HttpResponse answer = fetch("/sw.js", "If-None-Match: " + c.if_none_match + "\r\n");
    EXPECT_EQ(answer.status, c.status);
    // The current tag comes with the 304 answers as well as the 200 ones.
    EXPECT_EQ(answer.header("etag"), tag);
    if (c.status == 304) {
      EXPECT_EQ(answer.body, "");
    }
  }

  // A new service worker in place of the old one is served at once, with a new tag.
  write("sw.js", "const build = 'second';");
  // Sends the old tag while the server is still running: a file state remembered from the earlier
  // requests would wrongly answer 304 here.
  const HttpResponse changed = fetch("/sw.js", "If-None-Match: " + tag + "\r\n");
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body, "const build = 'second';");
  EXPECT_NE(changed.header("etag"), tag);
}

TEST_F(WebGameFolder, ThePublicFolderAnswersFirst) {
  const HttpResponse catalogue = fetch("/OtherGames.json");
  EXPECT_EQ(catalogue.status, 200);
  // "[]" is the content of the web folder's own catalogue, so this shows that it was not the one
  // served.
  EXPECT_NE(catalogue.body, "[]");
  EXPECT_NE(catalogue.body.find("http://127.0.0.1:" + std::to_string(port()) + "/img/1.png"), std::string::npos);
  // The catalogue's address filled in also in its gzip form.
  const HttpResponse packed = fetch("/OtherGames.json", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(gunzip(packed.body), catalogue.body);
}

// The attempts use plain dots, encoded dots, encoded slashes, a symbolic link and an encoded NUL.
// A check made only before decoding, or only on the text of the path, would miss some of them.
TEST_F(WebGameFolder, NoPathLeadsOutOfTheWebFolder) {
  for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/escape.js", "/icons/../../secret.txt",
                           "/icons%2F..%2F..%2Fsecret.txt", "/.%2e/secret.txt", "/index.html%00.png"}) {
    const HttpResponse answer = fetch(path);
    // Either status will do: a path may be refused as malformed or simply not found.
    EXPECT_TRUE(answer.status == 400 || answer.status == 404) << path << " -> " << answer.status;
    EXPECT_EQ(answer.body.find("secret text"), std::string::npos) << path;
  }
  EXPECT_EQ(fetch("/icons/").status, 404) << "a folder is not a file";
  EXPECT_EQ(fetch("/icons/icon-512.png").status, 404);
}

// The hash is a whole part between two dots with at least eight lowercase hex digits; eight and
// sixteen are accepted, seven are not. Another part may follow it before the extension, as in
// "subset". Taking an ordinary name for a hashed one would let caches keep an outdated file for a
// year.
TEST(ContentHashedNames, OnlyAHexPartBeforeTheExtensionCounts) {
  struct Case {
    const char* name;
    bool hashed;
  } const cases[] = {
      {"quillmere.3fa9c2d1.wasm", true},
      {"quillmere.3fa9c2d1e5b7a900.js", true},
      {"icon-192.55aa66bb.png", true},
      {"DejaVuSans.9f8e7d6c.subset.ttf", true},
      {"quillmere.wasm", false},
      {"index.html", false},
      {"sw.js", false},
      {"quillmere.3fa9c2d.wasm", false},   // seven digits
      {"quillmere.3FA9C2D1.wasm", false},  // the build writes lowercase
      {"3fa9c2d1.png", false},             // the hash must not be the whole name
      {"quillmere.js.3fa9c2d1", false},    // nor the extension
      {"quillmere.deadbeefzz.js", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StaticFiles::content_hashed(c.name), c.hashed) << c.name;
}

}  // namespace
}  // namespace quillmere::test
