// The public folder: the other-games catalogue with its "{base}" filled in, pictures
// with their types, and no way out of the folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "fixture.h"

namespace quillmere::test {
namespace {

// Checks over HTTP what the server hands out from its public folder. PublicFolder lays out the
// files first and then lets ServerTest start the server on them, so each fixture test begins with
// a running server. The two constants are what the tests look for in answers: the picture bytes
// must come back unchanged, the secret must not come back at all. ShippedCatalogue needs no server
// and reads the shipped file itself, with its placeholder still in place.
const std::string kSecret = "top secret text outside the public folder";
const std::string kPngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "picture-bytes";

// A public folder of the test's own: the shipped catalogue, one picture, a link that
// leads out of the folder, and a secret file next to the folder.
class PublicFolder : public ServerTest {
 protected:
  // The folder must be complete and folder_ set before ServerTest::SetUp(), because that call
  // starts the server with whatever public_dir() returns. Each ofstream is a temporary, so its
  // file is flushed and closed by the end of its own line.
  void SetUp() override {
    folder_ = dir_.path() / "public";
    fs::create_directories(folder_ / "img");
    fs::copy_file(shipped_public_dir() / "OtherGames.json", folder_ / "OtherGames.json");
    std::ofstream(folder_ / "img" / "1.png", std::ios::binary) << kPngBytes;
    std::ofstream(dir_.path() / "secret.txt") << kSecret;
    fs::create_symlink(dir_.path() / "secret.txt", folder_ / "escape.txt");
    ServerTest::SetUp();
  }
  fs::path public_dir() override { return folder_; }

  fs::path folder_;
};

TEST_F(PublicFolder, CatalogueHasTheServersAddressInPlaceOfBase) {
  const auto answer = get(port(), "/OtherGames.json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->header("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(answer->body.find("{base}"), std::string::npos);
  const auto catalogue = nlohmann::json::parse(answer->body);
  ASSERT_TRUE(catalogue.is_array());
  ASSERT_EQ(catalogue.size(), 3u);
  const std::string base = "http://127.0.0.1:" + std::to_string(port());
  EXPECT_EQ(catalogue[0]["ResimURL"], base + "/img/1.png");
  // Only the address is checked for the third entry; the folder holds just 1.png.
  EXPECT_EQ(catalogue[2]["ResimURL"], base + "/img/3.png");

  // The picture address in the catalogue leads to the picture.
  const auto picture = get(port(), "/img/1.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->header("content-type"), "image/png");
  EXPECT_EQ(picture->body, kPngBytes);
}

TEST_F(PublicFolder, PublicBaseSettingReplacesTheDefault) {
  struct Case {
    const char* base;
    const char* picture;
  } const cases[] = {
      {"games.example.org:8080", "http://games.example.org:8080/img/2.png"},
      // Behind a proxy with a certificate: the pictures are asked over https too.
      {"https://games.example.org", "https://games.example.org/img/2.png"},
      {"https://games.example.org:8443", "https://games.example.org:8443/img/2.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    stop();
    start({"--public-base", c.base});
    const auto catalogue = nlohmann::json::parse(get(port(), "/OtherGames.json")->body);
    EXPECT_EQ(catalogue[1]["ResimURL"], c.picture);
  }
}

TEST_F(PublicFolder, NoPathLeadsOutOfTheFolder) {
  // get() puts each path in the request line unchanged, so the dots, percent codes and backslashes
  // reach the server as written here.
  const char* const attempts[] = {
      "/../secret.txt",
      "/img/../../secret.txt",
      "/%2e%2e/secret.txt",
      "/%2E%2E/%2E%2E/secret.txt",
      "/..%2fsecret.txt",
      "/img%2F..%2F..%2Fsecret.txt",
      "/img/..%5c..%5csecret.txt",
      "/img\\..\\..\\secret.txt",
      "/OtherGames.json%00.png",
      "/escape.txt",
      "//etc/passwd",
      "/./../secret.txt",
      "/img/%2e%2e/%2e%2e/secret.txt",
  };
  for (const char* path : attempts) {
    const auto answer = get(port(), path);
    ASSERT_TRUE(answer) << path;
    EXPECT_TRUE(answer->status == 400 || answer->status == 404) << path << " -> " << answer->status;
    // The search text has a space where the file name has a dot, so an answer that merely echoes
    // the path does not match.
    EXPECT_EQ(answer->body.find("secret text"), std::string::npos) << path;
    EXPECT_EQ(answer->body.find("root:"), std::string::npos) << path;
  }
  EXPECT_EQ(get(port(), "/img/")->status, 404) << "a folder is not a file";
  EXPECT_EQ(get(port(), "/img/9.png")->status, 404);
  EXPECT_EQ(get(port(), "/OtherGames.json")->status, 200) << "still serving";
}

TEST(ShippedCatalogue, HasThreeEntriesOfOneMakerWithPictureAddresses) {
  std::ifstream file(shipped_public_dir() / "OtherGames.json");
  const auto catalogue = nlohmann::json::parse(file);
  ASSERT_TRUE(catalogue.is_array());
  ASSERT_EQ(catalogue.size(), 3u);
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const auto& entry = catalogue[i];
    SCOPED_TRACE(i);
    ASSERT_TRUE(entry["UygulamaID"].is_number_integer());
    ASSERT_TRUE(entry["UygulamaAdi"].is_string());
    EXPECT_EQ(entry["ResimURL"], "http://{base}/img/" + std::to_string(i + 1) + ".png");
    const std::string package = entry["PaketAdi"];
    EXPECT_EQ(package.rfind("org.quorvel.", 0), 0u) << package;
    EXPECT_EQ(entry["UygulamaURL"], "https://play.example.org/store/apps/details?id=" + package);
  }
  EXPECT_EQ(catalogue[0]["UygulamaID"], 1) << "the first entry switches the promotion on";
}

}  // namespace
}  // namespace quillmere::test
