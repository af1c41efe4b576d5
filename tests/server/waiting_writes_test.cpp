// A write that waits for the database does not hold up the other requests: with a single
// worker thread and the database's write lock held by another program, the pending
// registration is answered only once the lock is let go, while the player list, the
// room query and the catalogue are answered meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "database.h"
#include "fixture.h"

namespace quillmere::test {
namespace {

class WaitingWrites : public ServerTest {
 protected:
  void SetUp() override { start({"--threads", "1"}); }
};

TEST_F(WaitingWrites, OtherRequestsAreServedWhileAWriteWaitsForTheDatabase) {
  ASSERT_EQ(register_room("Before"), "created;1;");
  ASSERT_EQ(list_players(), "Before;");
  std::atomic<bool> answered{false};
  std::string held_answer;
  std::thread writer;
  {
    WriteLock lock(database());
    writer = std::thread([&] {
      held_answer = register_room("Held");
      answered = true;
    });
    // The registration is waiting for the lock; the only worker serves the rest.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(list_players(), "Before;");
      EXPECT_EQ(query_room("Before").rfind("Before;Before;1;0;", 0), 0u);
      const auto catalogue = get(port(), "/OtherGames.json", 2s);
      ASSERT_TRUE(catalogue);
      EXPECT_EQ(catalogue->status, 200);
    }
    EXPECT_FALSE(answered) << "the registration was answered while the lock was held: " << held_answer;
  }
  writer.join();
  EXPECT_EQ(held_answer, "created;2;");
  EXPECT_EQ(list_players(), "Before;Held;");
}

}  // namespace
}  // namespace quillmere::test
