// The kept player list: a room registered through this server is listed at once, one
// registered through another server sharing the database once the kept answer is older
// than the refresh interval, and an answer holds the newest rooms up to the limit,
// oldest first. The store is a real SQLite file; the clock is the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "player_list.h"
#include "server_process.h"
#include "sqlite_store.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using server::PlayerList;
using server::Room;

// A database in a temporary folder, a clock that moves only when told, and the list.
class PlayerListTest : public ::testing::Test {
 public:
  // A new empty database and a list over it.
  PlayerList& make_list(std::size_t limit, std::chrono::milliseconds refresh) {
    list_.reset();
    store_.reset();
    dir_ = std::make_unique<TempDir>();
    store_ = std::make_unique<server::SqliteStore>((dir_->path() / "rooms.db").string());
    list_ = std::make_unique<PlayerList>(*store_, PlayerList::Settings{limit, refresh}, [this] { return now_; });
    return *list_;
  }
  // A registration that another server made: in the database, unknown to the list.
  void register_elsewhere(const std::string& name, std::int32_t online = 1) {
    Room room;
    room.name = room.character = name;
    room.online = online;
    ASSERT_EQ(store_->create_room(room).outcome, server::Insertion::created) << name;
  }
  // A registration through this server: stored, then told to the list.
  void register_here(const std::string& name, std::int32_t online = 1) {
    register_elsewhere(name, online);
    list_->add(online, name);
  }
  std::string answer(std::int32_t online = 1) { return *list_->answer(online); }

  std::chrono::steady_clock::time_point now_{};
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<server::SqliteStore> store_;
  std::unique_ptr<PlayerList> list_;
};

TEST_F(PlayerListTest, OwnRoomsShowAtOnceOtherServersRoomsAfterTheRefresh) {
  make_list(1000, 1000ms);
  register_elsewhere("A");
  EXPECT_EQ(answer(), "A;") << "the first answer reads the store";
  register_here("B");
  EXPECT_EQ(answer(), "A;B;");
  register_elsewhere("C");
  now_ += 999ms;
  EXPECT_EQ(answer(), "A;B;") << "kept answer, not yet stale";
  now_ += 1ms;
  EXPECT_EQ(answer(), "A;B;C;") << "read again once the refresh is due";
  register_here("D", 0);
  EXPECT_EQ(answer(), "A;B;C;") << "another online state";
  EXPECT_EQ(answer(0), "D;");
  register_here("E", 0);
  EXPECT_EQ(answer(0), "D;E;");
}

TEST_F(PlayerListTest, AnswerHoldsTheNewestRoomsOldestFirst) {
  const std::vector<std::string> rooms = {"R1", "R2", "R3", "R4", "R5", "R6", "R7"};
  struct Case {
    const char* label;
    std::size_t limit;
    std::function<void(PlayerListTest&, const std::string&)> register_room;
    bool ask_in_between;
    std::chrono::milliseconds wait_before_asking;
    const char* expected;
  };
  const auto here = [](PlayerListTest& t, const std::string& name) { t.register_here(name); };
  const auto elsewhere = [](PlayerListTest& t, const std::string& name) { t.register_elsewhere(name); };
  const Case cases[] = {
      {"through this server, asked after each", 3, here, true, 0ms, "R5;R6;R7;"},
      {"through this server, asked only at the end", 3, here, false, 0ms, "R5;R6;R7;"},
      {"through this server, limit of one", 1, here, true, 0ms, "R7;"},
      {"elsewhere, read after the refresh", 3, elsewhere, true, 1000ms, "R5;R6;R7;"},
      {"below the limit", 10, here, false, 0ms, "R1;R2;R3;R4;R5;R6;R7;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    make_list(c.limit, 1000ms);
    EXPECT_EQ(answer(), "");
    for (const std::string& name : rooms) {
      c.register_room(*this, name);
      if (c.ask_in_between) answer();
    }
    now_ += c.wait_before_asking;
    EXPECT_EQ(answer(), c.expected);
    now_ += 1000ms;
    EXPECT_EQ(answer(), c.expected) << "the same once read from the store";
  }
}

// A store that lets a registration land while the list reads it, before or after the
// read's query, as on a busy server; everything else goes to a SQLite store.
class RacingStore final : public server::Store {
 public:
  explicit RacingStore(const std::string& path) : store_(path) {}
  std::function<void()> before_read, after_read;

  std::vector<std::string> list_room_names(std::int32_t online, std::size_t limit) override {
    if (before_read) std::exchange(before_read, nullptr)();
    auto names = store_.list_room_names(online, limit);
    if (after_read) std::exchange(after_read, nullptr)();
    return names;
  }
  server::RoomInsertion create_room(const Room& room) override { return store_.create_room(room); }
  // A room of state 1 named `name`, committed.
  void commit(const std::string& name) {
    Room room;
    room.name = room.character = name;
    room.online = 1;
    store_.create_room(room);
  }
  std::optional<Room> find_room(std::string_view name) override { return store_.find_room(name); }
  std::optional<server::Account> find_account(std::string_view) override { return {}; }
  void save_account(const server::Account&) override {}
  server::AccountInsertion create_account(const server::Account&) override { return {}; }
  server::Binding bind_key(std::string_view, std::string_view, std::string_view) override { return {}; }
  std::optional<std::string> find_key(std::string_view) override { return {}; }
  std::optional<std::uint64_t> find_counter(std::string_view) override { return {}; }
  std::optional<std::string> find_name_by_folded(std::string_view) override { return {}; }
  bool set_recovery_key(std::string_view, std::string_view) override { return false; }
  std::optional<std::string> find_recovery_key(std::string_view) override { return {}; }
  bool move_key(std::string_view, std::string_view) override { return false; }
  std::int64_t record_failed_move(std::string_view, std::int64_t, std::int64_t) override { return 0; }
  std::int64_t count_failed_moves(std::string_view, std::int64_t) override { return 0; }
  server::ReportOutcome record_report(const server::Report&) override { return {}; }
  std::int64_t count_reports_since(std::string_view, std::int64_t) override { return 0; }
  std::vector<server::Report> list_reports() override { return {}; }
  server::ScoreOutcome record_score(std::string_view, std::string_view, std::int64_t, std::uint64_t) override {
    return {};
  }
  server::Leaderboard read_leaderboard(std::string_view, std::string_view, std::size_t) override { return {}; }
  server::DuelRecordKept record_duel(std::string_view, std::int64_t, std::string_view, std::uint64_t,
                                     std::size_t) override {
    return {};
  }
  std::optional<server::DuelRecordRow> find_duel_record(std::int64_t) override { return {}; }
  std::vector<server::DuelRecordRow> find_duel_candidates(std::int64_t, std::string_view, std::size_t) override {
    return {};
  }
  server::DuelResultOutcome record_duel_result(const server::DuelResultRow&, std::uint64_t, std::size_t) override {
    return {};
  }
  std::vector<server::DuelResultRow> list_duel_results(std::string_view, std::int64_t, std::size_t) override {
    return {};
  }

 private:
  server::SqliteStore store_;
};

TEST(PlayerListRace, RoomRegisteredDuringARefreshIsListedOnce) {
  TempDir dir;
  RacingStore store((dir.path() / "rooms.db").string());
  auto now = std::chrono::steady_clock::time_point{};
  PlayerList list(store, PlayerList::Settings{1000, 1000ms}, [&] { return now; });
  const auto register_here = [&](const std::string& name) {
    store.commit(name);
    list.add(1, name);
  };
  EXPECT_EQ(*list.answer(1), "");
  now += 1000ms;
  // One registration committed before the read's query (so the store returns it and it
  // is added too), one after it (the store misses it; only the addition has it).
  store.before_read = [&] { register_here("Early"); };
  store.after_read = [&] { register_here("Late"); };
  EXPECT_EQ(*list.answer(1), "Early;Late;");
  EXPECT_EQ(*list.answer(1), "Early;Late;");
  now += 1000ms;
  EXPECT_EQ(*list.answer(1), "Early;Late;");
}

TEST(PlayerListRace, RoomToldToTheListAfterAReadThatListedItIsListedOnce) {
  // A registration's thread commits, another request's read of the store returns the
  // room, and only then does the registration tell the list: the room is named once, and
  // still once after the oldest rooms fall out at the limit.
  TempDir dir;
  RacingStore store((dir.path() / "rooms.db").string());
  auto now = std::chrono::steady_clock::time_point{};
  PlayerList list(store, PlayerList::Settings{3, 1000ms}, [&] { return now; });
  const auto commit = [&](const std::string& name) { store.commit(name); };
  EXPECT_EQ(*list.answer(1), "");
  now += 1000ms;
  store.before_read = [&] { commit("Slow"); };
  EXPECT_EQ(*list.answer(1), "Slow;");
  list.add(1, "Slow");
  EXPECT_EQ(*list.answer(1), "Slow;");
  for (const std::string name : {"A", "B", "C"}) {
    commit(name);
    list.add(1, name);
  }
  EXPECT_EQ(*list.answer(1), "A;B;C;");
  // A name that fell out is not remembered as listed.
  commit("D");
  list.add(1, "D");
  list.add(1, "Slow");
  EXPECT_EQ(*list.answer(1), "C;D;Slow;");
}

}  // namespace
}  // namespace quillmere::test
