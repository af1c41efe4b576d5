// The durable write: what happens to a file that is already there (replaced, or kept), the
// permissions a new file gets, and that no temporary file is ever left beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/assets.h"
#include "tests/support/test_runtime.h"

namespace fs = std::filesystem;

namespace {

// Counts what a folder holds, so that the tests can tell a leftover temporary file from the one
// file expected. Each test writes into a temporary folder of its own, then checks the returned
// result, the content or mode on disk, and the count.
size_t entriesIn(const fs::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(DurableWrite, ReplacesOrKeepsWhatIsThereAndLeavesNoTemporaryFile) {
  struct Case {
    const char* what;
    // Content put in place before the tested write; nullopt means that no file exists yet.
    std::optional<std::string> before;
    engine::IfExists ifExists;
    std::string after;
  };
  const Case cases[] = {
      {"a new file", std::nullopt, engine::IfExists::Replace, "new"},
      {"replacing", "old", engine::IfExists::Replace, "new"},
      {"keeping where none is", std::nullopt, engine::IfExists::Keep, "new"},
      {"keeping what is there", "old", engine::IfExists::Keep, "old"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so the count of 1 below covers this case's file alone.
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "f.txt";
    if (c.before) {
      ASSERT_TRUE(engine::writeFileDurably(file, *c.before)) << c.what;
    }
    // Keeping an existing file also returns true, so success does not prove that "new" was
    // written; the content check tells the two apart.
    EXPECT_TRUE(engine::writeFileDurably(file, "new", engine::kSharedFile, c.ifExists)) << c.what;
    EXPECT_EQ(engine::readFile(file), c.after) << c.what;
    EXPECT_EQ(entriesIn(dir.path()), 1u) << c.what;
  }
}

TEST(DurableWrite, AnOwnerOnlyFileIsReadableByTheOwnerAlone) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / "secret";
  ASSERT_TRUE(engine::writeFileDurably(file, "k", engine::kOwnerOnlyFile, engine::IfExists::Keep));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DurableWrite, AFolderThatIsNotThereFailsWithItsReason) {
  testing_support::TempDir dir;
  // Cleared first, so that the ENOENT below can only come from the call.
  errno = 0;
  EXPECT_FALSE(engine::writeFileDurably(dir.path() / "missing" / "f.txt", "x"));
  EXPECT_EQ(errno, ENOENT);
  // The missing folder is not created either.
  EXPECT_EQ(entriesIn(dir.path()), 0u);
}

}  // namespace
