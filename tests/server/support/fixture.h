// The fixture most server tests share: a temporary folder, the store under test (see
// store_under_test.h), a server started on them, and helpers that build the game's forms.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "http_client.h"
#include "server_process.h"
#include "store_under_test.h"

namespace quillmere::test {

// A valid question packet: 20 question numbers, the answer seed 2, then 1.
inline const std::string kPacket = "12-7-33-250-1-99-100-4-5-6-8-9-10-11-13-14-15-16-17-201-2-1";

// The registration form the duel sends, for a room named `name`.
inline Fields registration(const std::string& name) {
  return {{"OdaAdi", name}, {"KarakterAdi", name}, {"OnlineDurumu", "1"},         {"MactaDurum", "0"}, {"RakipAd", ""},
          {"Cevap", "1)0"}, {"ToplamDogru", "0"},  {"RasgeleSoruPaket", kPacket}, {"StartTime", "0"}};
}

// `fields` with the value of `name` replaced.
inline Fields with(Fields fields, const std::string& name, const std::string& value) {
  for (auto& field : fields) {
    if (field.first == name) field.second = value;
  }
  return fields;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  void start(std::vector<std::string> extra = {}) {
    server_ = std::make_unique<ServerProcess>(database(), public_dir(), log_file(), extra);
    ASSERT_TRUE(server_->running()) << server_->log();
  }

  // Stops with SIGTERM and expects a clean exit.
  void stop() {
    const auto status = server_->stop(SIGTERM);
    ASSERT_TRUE(status.has_value()) << "server did not stop";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << server_->log();
  }

  virtual fs::path public_dir() { return shipped_public_dir(); }
  // The --db of the server: a SQLite file, or a PostgreSQL database of this test.
  const std::string& database() const { return store_.target(); }
  fs::path log_file() const { return dir_.path() / "server.log"; }
  std::uint16_t port() const { return server_->port(); }

  // The answer to a form post; an empty response with status 0 when there was none.
  HttpResponse form(const std::string& path, const Fields& fields) {
    return post_form(port(), path, fields).value_or(HttpResponse{});
  }
  std::string register_room(const std::string& name) {
    return form("/Quillmere/OlusturData.php", registration(name)).body;
  }
  std::string list_players(const std::string& online = "1") {
    return form("/Quillmere/OnlineSorgula.php", {{"OnlineDurumu", online}}).body;
  }
  std::string query_room(const std::string& name) {
    return form("/Quillmere/OdaSorugula.php", {{"OdaAdi", name}}).body;
  }

  TempDir dir_;
  StoreUnderTest store_{dir_.path()};
  std::unique_ptr<ServerProcess> server_;
};

}  // namespace quillmere::test
