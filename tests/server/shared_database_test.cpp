// Several servers on one PostgreSQL database behave as one: a name raced through two
// servers keeps one row, a key bound through one is refused through another, a report
// counter accepted by one is stale at the other, and a room registered through one is
// listed by the others within their refresh interval. Under load through two and four
// servers no acknowledged registration is lost or doubled, also when one server is
// killed or when PostgreSQL itself stops and starts again. These suites run only
// against PostgreSQL (QUILLMERE_TEST_POSTGRES).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "database.h"
#include "fixture.h"
#include "registration_load.h"
#include "signer.h"
#include "store_under_test.h"

namespace quillmere::test {
namespace {

using Clock = std::chrono::steady_clock;

// Servers started on one database.
class PostgresServers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing_postgres()) << "needs QUILLMERE_TEST_POSTGRES"; }

  void start_servers(std::size_t count, const std::string& database, std::vector<std::string> extra = {}) {
    // Several servers stand behind a load balancer, as they are deployed: the tests'
    // clients play its part from 127.0.0.1.
    extra.insert(extra.end(), {"--trusted-proxy", "127.0.0.1"});
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t n = servers_.size();
      servers_.push_back(std::make_unique<ServerProcess>(database, shipped_public_dir(),
                                                         dir_.path() / ("server" + std::to_string(n) + ".log"), extra));
      ASSERT_TRUE(servers_.back()->running()) << servers_.back()->log();
    }
  }
  std::vector<std::uint16_t> ports() const {
    std::vector<std::uint16_t> all;
    for (const auto& server : servers_) {
      if (server->running()) all.push_back(server->port());
    }
    return all;
  }
  std::uint16_t port(std::size_t i) const { return servers_[i]->port(); }
  HttpResponse form(std::size_t server, const std::string& path, const Fields& fields) {
    return post_form(port(server), path, fields).value_or(HttpResponse{});
  }
  std::string list_players(std::size_t server) {
    return form(server, "/Quillmere/OnlineSorgula.php", {{"OnlineDurumu", "1"}}).body;
  }

  TempDir dir_;
  StoreUnderTest store_{dir_.path()};
  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

using PostgresSeveralServers = PostgresServers;

TEST_F(PostgresSeveralServers, RacedNamesKeepOneRowThroughTwoAndFourServers) {
  for (const std::size_t count : {2u, 4u}) {
    SCOPED_TRACE(std::to_string(count) + " servers");
    servers_.clear();
    StoreUnderTest store(dir_.path());
    start_servers(count, store.target());
    // Clients c and c + 25 register the same names; with two or four servers they go to
    // different servers.
    RegistrationLoad load(ports(), [](int client, int index) {
      return "S" + std::to_string(client % (RegistrationLoad::kClients / 2)) + "-" + std::to_string(index);
    });
    load.join();
    Database db(store.target());
    expect_each_name_raced_once(load, db);
  }
}

TEST_F(PostgresSeveralServers, KeyAndCounterAreSharedByAllServers) {
  start_servers(2, store_.target());
  const Signer ada;
  const Signer mallory;
  EXPECT_EQ(form(0, "/games/signin", signin_form("Ada", ada)).body, "ok;Ada;");
  EXPECT_EQ(form(1, "/games/signin", signin_form("Ada", ada)).body, "ok;Ada;") << "same key";
  const auto foreign = form(1, "/games/signin", signin_form("Ada", mallory));
  EXPECT_EQ(foreign.status, 403);
  EXPECT_EQ(foreign.body.rfind("refused;name bound to another key;", 0), 0u) << foreign.body;

  EXPECT_EQ(form(0, "/games/score", score_form("classic", "Ada", "50", "5", ada)).body, "ok;");
  const auto replayed = form(1, "/games/score", score_form("classic", "Ada", "60", "5", ada));
  EXPECT_EQ(replayed.status, 403);
  EXPECT_EQ(replayed.body, "refused;counter not above the last accepted report;5");
  EXPECT_EQ(form(1, "/games/score", score_form("classic", "Ada", "70", "6", ada)).body, "ok;");
  const auto board = get(port(0), "/games/leaderboard?board=classic&name=Ada");
  ASSERT_TRUE(board);
  EXPECT_NE(board->body.find(R"("own":{"rank":1,"score":70})"), std::string::npos) << board->body;
}

TEST_F(PostgresSeveralServers, ConcurrentSignInsOfOneNameBindOneKey) {
  start_servers(2, store_.target());
  constexpr int kTries = 20;
  std::vector<std::pair<std::string, std::string>> outcomes(kTries);
  for (int i = 0; i < kTries; ++i) {
    const std::string name = "Race" + std::to_string(i);
    const Signer first, second;
    std::thread a([&] { outcomes[i].first = form(0, "/games/signin", signin_form(name, first)).body; });
    std::thread b([&] { outcomes[i].second = form(1, "/games/signin", signin_form(name, second)).body; });
    a.join();
    b.join();
    // A refusal goes on with the free names offered; only its reason is compared.
    auto reason = [](const std::string& body) { return body.substr(0, body.find(';', body.find(';') + 1)); };
    const std::set<std::string> both = {reason(outcomes[i].first), reason(outcomes[i].second)};
    EXPECT_EQ(both, (std::set<std::string>{"ok;" + name, "refused;name bound to another key"}))
        << outcomes[i].first << " / " << outcomes[i].second;
  }
}

TEST_F(PostgresSeveralServers, RoomOfAnotherServerIsListedWithinTheRefresh) {
  constexpr auto kRefresh = std::chrono::milliseconds(300);
  start_servers(2, store_.target(), {"--list-refresh", std::to_string(kRefresh.count())});
  ASSERT_EQ(form(0, "/Quillmere/OlusturData.php", registration("First")).body, "created;1;");
  EXPECT_EQ(list_players(0), "First;");
  EXPECT_EQ(list_players(1), "First;") << "the other server keeps this answer now";

  ASSERT_EQ(form(0, "/Quillmere/OlusturData.php", registration("Second")).body, "created;2;");
  const auto registered = Clock::now();
  EXPECT_EQ(list_players(0), "First;Second;") << "the registering server lists it at once";
  // The other server lists it once its kept answer is older than the refresh; polled
  // with a bound that leaves room for a slow machine.
  std::string other;
  while ((other = list_players(1)) != "First;Second;" && Clock::now() - registered < 10s) {
  }
  EXPECT_EQ(other, "First;Second;");
  EXPECT_LT(Clock::now() - registered, kRefresh + 2s) << "listed within the refresh";
}

TEST_F(PostgresSeveralServers, KillingOneServerLosesNothingAcknowledged) {
  start_servers(2, store_.target());
  std::vector<std::pair<std::string, std::string>> acknowledged;
  int survivors_acknowledged = 0;
  {
    RegistrationLoad load(
        ports(), [](int client, int index) { return "K" + std::to_string(client) + "-" + std::to_string(index); });
    ASSERT_TRUE(load.wait_for_acknowledged(2000, std::chrono::seconds(60)));
    const auto status = servers_[0]->stop(SIGKILL);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    load.join();
    acknowledged = load.all_answers();
    for (const auto& [name, answer] : acknowledged) {
      // Odd clients went to the server that lived on.
      const int client = std::stoi(name.substr(1, name.find('-') - 1));
      if (client % 2 == 1) ++survivors_acknowledged;
    }
  }
  EXPECT_EQ(survivors_acknowledged, RegistrationLoad::kClients / 2 * RegistrationLoad::kPerClient)
      << "the other server's clients all finished";
  ASSERT_LT(acknowledged.size(), static_cast<std::size_t>(RegistrationLoad::kClients * RegistrationLoad::kPerClient))
      << "the kill came after the load had finished";
  Database db(store_.target());
  expect_all_present(db, acknowledged);
  EXPECT_EQ(db.single("SELECT COUNT(*) FROM rooms"), db.single("SELECT COUNT(DISTINCT name) FROM rooms"));
}

TEST(PostgresRestart, DatabaseStoppedAndStartedUnderLoad) {
  // A cluster of this test's own: the shared one must not stop under the other tests.
  PostgresCluster cluster;
  const std::string database = create_database(cluster.conninfo(), "restart_test");
  TempDir dir;
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int i = 0; i < 2; ++i) {
    servers.push_back(std::make_unique<ServerProcess>(database, shipped_public_dir(),
                                                      dir.path() / ("server" + std::to_string(i) + ".log")));
    ASSERT_TRUE(servers.back()->running()) << servers.back()->log();
  }
  std::vector<std::uint16_t> ports = {servers[0]->port(), servers[1]->port()};

  RegistrationLoad load(
      ports, [](int client, int index) { return "P" + std::to_string(client) + "-" + std::to_string(index); },
      RegistrationLoad::OnFailure::wait_and_retry);
  ASSERT_TRUE(load.wait_for_acknowledged(1000, std::chrono::seconds(60)));
  ASSERT_TRUE(cluster.stop());
  // While it is down, every client is told 503 and waits.
  ASSERT_TRUE(load.wait_for_unavailable(RegistrationLoad::kClients, std::chrono::seconds(30)))
      << load.unavailable() << " refused; other failures:\n"
      << load.failures();
  const int acknowledged_while_down = load.acknowledged();
  EXPECT_EQ(load.other_failures(), 0) << "nothing but 503 while the database is down:\n" << load.failures();
  for (const std::uint16_t port : ports) {
    EXPECT_EQ(post_form(port, "/Quillmere/OdaSorugula.php", {{"OdaAdi", "P0-0"}})->status, 503);
  }
  ASSERT_TRUE(cluster.start());
  // Back by itself: each server answers again without being touched.
  for (const std::uint16_t port : ports) {
    const auto deadline = Clock::now() + 10s;
    std::optional<HttpResponse> answer;
    while ((!(answer = post_form(port, "/Quillmere/OdaSorugula.php", {{"OdaAdi", "P0-0"}})) || answer->status != 200) &&
           Clock::now() < deadline) {
    }
    ASSERT_TRUE(answer && answer->status == 200) << servers[0]->log();
    EXPECT_EQ(answer->body.rfind("P0-0;P0-0;1;0;", 0), 0u) << answer->body;
  }
  load.resume();
  load.join();
  EXPECT_EQ(load.acknowledged(), RegistrationLoad::kClients * RegistrationLoad::kPerClient)
      << "every client finished after the restart";
  EXPECT_GT(load.acknowledged(), acknowledged_while_down);
  EXPECT_EQ(load.other_failures(), 0) << load.failures();
  Database db(database);
  expect_all_present(db, load.all_answers());
  EXPECT_EQ(db.single("SELECT COUNT(*) FROM rooms"),
            std::to_string(RegistrationLoad::kClients * RegistrationLoad::kPerClient))
      << "a registration refused with 503 and sent again is stored once";
}

TEST_F(PostgresServers, NewerSchemaIsRefusedAtStart) {
  start_servers(1, store_.target());
  servers_[0]->stop(SIGTERM);
  {
    // Through libpq directly: a database that a later server version migrated.
    Database db(store_.target());
    db.rows("UPDATE schema_version SET version = 99 RETURNING version");
  }
  ServerProcess newer(store_.target(), shipped_public_dir(), dir_.path() / "newer.log");
  EXPECT_FALSE(newer.running());
  EXPECT_NE(newer.log().find("schema version 99"), std::string::npos) << newer.log();
}

// The answer to a room query on `port` and how long it took, with a bound well past the
// server's own time-outs.
struct TimedAnswer {
  int status = 0;  // 0: no answer within the bound
  Clock::duration took{};
};
TimedAnswer timed_room_query(std::uint16_t port, const std::string& name) {
  const auto began = Clock::now();
  const auto answer =
      post(port, "/Quillmere/OdaSorugula.php", "OdaAdi=" + name, "application/x-www-form-urlencoded", 10s);
  return {answer ? answer->status : 0, Clock::now() - began};
}

TEST(PostgresFrozen, RequestsAre503InBoundedTimeAndThePublicFolderIsServedMeanwhile) {
  // A cluster of this test's own, frozen whole (postmaster and backends) as a machine
  // that stopped or a partition that drops every packet: no reset, no answer.
  PostgresCluster cluster;
  const std::string database = create_database(cluster.conninfo(), "frozen_test");
  TempDir dir;
  ServerProcess server(database, shipped_public_dir(), dir.path() / "server.log");
  ASSERT_TRUE(server.running()) << server.log();
  ASSERT_EQ(post_form(server.port(), "/Quillmere/OlusturData.php", registration("Before"))->status, 200);
  ASSERT_EQ(timed_room_query(server.port(), "Before").status, 200);

  ASSERT_TRUE(cluster.freeze());
  // Clients that need the database, 32 at once, each asking twice...
  constexpr int kClients = 32;
  std::vector<TimedAnswer> answers(kClients * 2);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      answers[2 * i] = timed_room_query(server.port(), "Before");
      answers[2 * i + 1] = timed_room_query(server.port(), "Before");
    });
  }
  // ...while the public folder is asked for as usual: it needs no database. Each answer
  // is awaited as long as a database request (past the server's own time-outs), so that
  // a loaded machine's slow answer is measured rather than lost.
  std::vector<Clock::duration> static_times;
  const auto static_began = Clock::now();
  while (Clock::now() - static_began < 3s) {
    const auto began = Clock::now();
    const auto catalogue = get(server.port(), "/OtherGames.json", 10s);
    ASSERT_TRUE(catalogue && catalogue->status == 200) << "the public folder was not served";
    static_times.push_back(Clock::now() - began);
  }
  for (auto& client : clients) client.join();
  ASSERT_TRUE(cluster.thaw());

  // A database request that waits for the frozen database takes until a time-out of the
  // server's (seconds; once the database is known down, later ones are refused at once);
  // the public folder is measured against the longest of them. Unloaded it is answered in
  // well under a millisecond, loaded in tens; had it waited on the database or on a
  // blocked event loop, its answers would take about as long as that wait.
  const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  const Clock::duration database_wait =
      std::max_element(answers.begin(), answers.end(), [](const TimedAnswer& a, const TimedAnswer& b) {
        return a.took < b.took;
      })->took;
  std::sort(static_times.begin(), static_times.end());
  EXPECT_LT(static_times[static_times.size() / 2], database_wait / 8)
      << "median of " << static_times.size() << " public-folder answers, the database's wait " << ms(database_wait)
      << " ms";
  EXPECT_LT(static_times.back(), database_wait) << "the longest public-folder answer " << ms(static_times.back())
                                                << " ms, the database's wait " << ms(database_wait) << " ms";
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].status, 503) << "request " << i;
    // A free connection is awaited 2 s at most, then the database's answer (or a new
    // connection) 2 s at most; unloaded the longest takes about 2 s. Without the bounds it
    // waits until the database answers.
    EXPECT_LT(answers[i].took, 5s) << "request " << i << ": "
                                   << std::chrono::duration_cast<std::chrono::milliseconds>(answers[i].took).count()
                                   << " ms";
  }
  // Thawed, the server answers from the database again by itself.
  const auto deadline = Clock::now() + 15s;
  TimedAnswer after;
  while ((after = timed_room_query(server.port(), "Before")).status != 200 && Clock::now() < deadline) {
  }
  EXPECT_EQ(after.status, 200) << server.log();
  EXPECT_NE(server.log().find("did not answer within"), std::string::npos) << server.log();
}

TEST(PostgresDown, AServerStartedWhileTheDatabaseIsDownAnswers503AndConnectsOnceItIsUp) {
  PostgresCluster cluster;
  const std::string database = create_database(cluster.conninfo(), "down_at_start");
  ASSERT_TRUE(cluster.stop());
  TempDir dir;
  ServerProcess server(database, shipped_public_dir(), dir.path() / "server.log");
  ASSERT_TRUE(server.running()) << server.log();
  EXPECT_NE(server.log().find("database unreachable at start"), std::string::npos) << server.log();
  const auto refused = post_form(server.port(), "/Quillmere/OlusturData.php", registration("Early"));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(get(server.port(), "/OtherGames.json")->status, 200);

  ASSERT_TRUE(cluster.start());
  // The first connection made migrates the schema; the registration then goes in.
  const auto deadline = Clock::now() + 15s;
  std::optional<HttpResponse> created;
  while ((!(created = post_form(server.port(), "/Quillmere/OlusturData.php", registration("Early"))) ||
          created->status != 200) &&
         Clock::now() < deadline) {
  }
  ASSERT_TRUE(created && created->status == 200) << server.log();
  EXPECT_EQ(created->body, "created;1;");
  Database db(database);
  EXPECT_EQ(db.single("SELECT version FROM schema_version"), "4");
}

TEST_F(PostgresServers, UnreachableDatabaseLeavesThePasswordOutOfTheLog) {
  // A port where nothing listens, and a password that must not reach the log.
  const std::string target = "postgresql://quillmere:hunter2secret@127.0.0.1:1/none";
  ServerProcess server(target, shipped_public_dir(), dir_.path() / "down.log");
  ASSERT_TRUE(server.running()) << server.log();
  const auto refused = post_form(server.port(), "/Quillmere/OdaSorugula.php", {{"OdaAdi", "x"}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  server.stop(SIGTERM);
  EXPECT_NE(server.log().find("cannot connect to the database"), std::string::npos) << server.log();
  EXPECT_EQ(server.log().find("hunter2secret"), std::string::npos);
}

}  // namespace
}  // namespace quillmere::test
