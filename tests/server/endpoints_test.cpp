// The game's paths answered end to end by the real server: the duel's rooms, the test
// accounts, the HTTP rules every path shares, the log, the database file and the
// command line.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "database.h"
#include "fixture.h"

namespace quillmere::test {
namespace {

using DuelRooms = ServerTest;

// Row numbers count up from 1 in the order rooms are created, so the first assertion needs an
// empty table and the rest depend on the order of the calls. User907 comes second and gets 2, both
// in the "created" answer and as the last field of its queried row.
TEST_F(DuelRooms, RegistrationThenPlayerListThenRoomQuery) {
  EXPECT_EQ(list_players(), "") << "no rooms yet";
  EXPECT_EQ(register_room("User12"), "created;1;");
  EXPECT_EQ(register_room("User907"), "created;2;");
  EXPECT_EQ(list_players(), "User12;User907;");
  // Fields in order: room name, character name, online state 1, match state 0, an empty rival name
  // (hence the double semicolon), answer "1)0", correct count 0, the question packet, start time
  // 0, and row number 2.
  EXPECT_EQ(query_room("User907"), "User907;User907;1;0;;1)0;0;" + kPacket + ";0;2");
  EXPECT_EQ(query_room("User55"), "") << "unknown room";
}

// A second registration under a taken room name is answered with status 200 and the number of the
// existing row. It is not an HTTP error, so a client has to read the first word of the body to
// tell the two results apart.
TEST_F(DuelRooms, DuplicateRoomKeepsItsFirstRow) {
  EXPECT_EQ(register_room("User12"), "created;1;");
  // The second attempt differs from the first in character name and correct count, so a server
  // that overwrote the row would show "Impostor" or 9 in the query below.
  const auto second = form("/Quillmere/OlusturData.php",
                           with(with(registration("User12"), "KarakterAdi", "Impostor"), "ToplamDogru", "9"));
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, "exists;1;");
  EXPECT_EQ(query_room("User12"), "User12;User12;1;0;;1)0;0;" + kPacket + ";0;1");
  EXPECT_EQ(list_players(), "User12;") << "listed once";
  // The refused duplicate must not use up a number: User55 gets 2, where an insert that failed
  // after taking a number would leave it with 3.
  EXPECT_EQ(register_room("User55"), "created;2;") << "row numbers have no gap";
}

TEST_F(DuelRooms, PlayerListFollowsEachRegistrationAndOnlineState) {
  // The list is cached per online state; a registration must show up at once.
  register_room("A");
  // This read lets the server cache the list for state 1 before B is registered. Without a read
  // between the two registrations, a stale cache would go unnoticed.
  EXPECT_EQ(list_players(), "A;");
  form("/Quillmere/OlusturData.php", with(registration("Away"), "OnlineDurumu", "0"));
  EXPECT_EQ(list_players("1"), "A;");
  // The room registered with state 0 appears in this list and not in the one for state 1, so each
  // state's list is kept apart.
  EXPECT_EQ(list_players("0"), "Away;");
  register_room("B");
  EXPECT_EQ(list_players("1"), "A;B;");
  // A state that no room has is a valid question with an empty answer, and a negative number is
  // accepted as a state.
  EXPECT_EQ(list_players("-7"), "");
}

// Each field gets a value unlike the default one, so a swapped or dropped column shows up in the
// answer. The match state and start time sit at the two ends of the signed 32-bit range, and the
// room name starts with a two-byte UTF-8 letter.
TEST_F(DuelRooms, RowCarriesEveryRegisteredValue) {
  const Fields fields = {{"OdaAdi",
                          "\xC3\x9C"
                          "mit"},
                         {"KarakterAdi", "Kara"},
                         {"OnlineDurumu", "-3"},
                         {"MactaDurum", "2147483647"},
                         {"RakipAd", "Rival 1"},
                         {"Cevap", "4)1"},
                         {"ToplamDogru", "17"},
                         {"RasgeleSoruPaket", kPacket},
                         {"StartTime", "-2147483648"}};
  EXPECT_EQ(form("/Quillmere/OlusturData.php", fields).body, "created;1;");
  // The stored values come back in the order they are listed above, with row number 1 added at the
  // end.
  EXPECT_EQ(query_room("\xC3\x9C"
                       "mit"),
            "\xC3\x9C"
            "mit;Kara;-3;2147483647;Rival 1;4)1;17;" +
                kPacket + ";-2147483648;1");
}

TEST_F(DuelRooms, NamesWithQuotesBackslashesAndBracesAreStoredAsSent) {
  // Registrations travel to the database together, in one list of names; no name may end
  // its element or the list early, or read as an empty value.
  const std::vector<std::string> names = {"a\"b", "back\\slash", "{brace}",  "x,y",      "NULL",
                                          "\"",   "\\",          " spaced ", "\\\"},{\""};
  // Collects each name with its semicolon, in the order of registration, to compare with the whole
  // player list after the loop.
  std::string expected_list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // The database starts empty, so the name at index i gets row i + 1; the last of the nine names
    // gets 9.
    EXPECT_EQ(register_room(names[i]), "created;" + std::to_string(i + 1) + ";");
    EXPECT_EQ(query_room(names[i]),
              names[i] + ";" + names[i] + ";1;0;;1)0;0;" + kPacket + ";0;" + std::to_string(i + 1));
    expected_list += names[i] + ";";
  }
  EXPECT_EQ(list_players(), expected_list);
  // "NULL" is the fifth name, so finding it again as row 5 shows it was stored as text and can be
  // matched as text.
  EXPECT_EQ(register_room("NULL"), "exists;5;");
}

// Reversing the list sends the same pairs last to first, so the server has to find the values by
// field name and not by position.
TEST_F(DuelRooms, FieldOrderInTheBodyDoesNotMatter) {
  Fields reversed = registration("User12");
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(form("/Quillmere/OlusturData.php", reversed).body, "created;1;");
}

using TestAccounts = ServerTest;

// The three paths treat an existing name differently: SaveData creates or overwrites, OlusturData
// creates but leaves an existing account alone, and Deneme reads. The steps share one database, so
// each answer depends on the saves before it.
TEST_F(TestAccounts, QuerySaveAndCreate) {
  EXPECT_EQ(form("/Deneme.php", {{"OdaAdi", "velto"}}).body, "");
  EXPECT_EQ(form("/SaveData.php", {{"KullaniciAdi", "denemede"}, {"Skor", "50000"}}).body, "saved;denemede;50000;");
  EXPECT_EQ(form("/Deneme.php", {{"OdaAdi", "denemede"}}).body, "denemede;50000;");
  // A save replaces the score even when it is lower: 50000 becomes 7, and the next query reads 7.
  // No best score is kept here.
  EXPECT_EQ(form("/SaveData.php", {{"KullaniciAdi", "denemede"}, {"Skor", "7"}}).body, "saved;denemede;7;");
  EXPECT_EQ(form("/Deneme.php", {{"OdaAdi", "denemede"}}).body, "denemede;7;");

  EXPECT_EQ(form("/OlusturData.php", {{"KullaniciAdi", "Velto"}, {"Skor", "0"}}).body, "created;Velto;0;");
  // The answer carries the stored score 0, not the 900 just sent, so the caller learns what the
  // account really holds.
  EXPECT_EQ(form("/OlusturData.php", {{"KullaniciAdi", "Velto"}, {"Skor", "900"}}).body, "exists;Velto;0;");
  EXPECT_EQ(form("/OlusturData.php", {{"KullaniciAdi", "denemede"}, {"Skor", "1"}}).body, "exists;denemede;7;");
  EXPECT_EQ(form("/Deneme.php", {{"OdaAdi", "velto"}}).body, "") << "names are case-sensitive";
  // This is the largest signed 64-bit value; it must come back digit for digit, with no rounding
  // or wrap.
  EXPECT_EQ(form("/SaveData.php", {{"KullaniciAdi", "big"}, {"Skor", "9223372036854775807"}}).body,
            "saved;big;9223372036854775807;");
}

// Both directions are checked: an account name is unknown as a room, and a room name is unknown as
// an account.
TEST_F(TestAccounts, AccountsAndRoomsAreSeparate) {
  // The root "/OlusturData.php" creates an account, never a duel room.
  form("/OlusturData.php", {{"KullaniciAdi", "Velto"}, {"Skor", "3"}});
  EXPECT_EQ(query_room("Velto"), "");
  register_room("Room1");
  EXPECT_EQ(form("/Deneme.php", {{"OdaAdi", "Room1"}}).body, "");
}

using HttpRules = ServerTest;

TEST_F(HttpRules, AnswersArePlainTextAndRefusalsCarryAReason) {
  const auto listed = form("/Quillmere/OnlineSorgula.php", {{"OnlineDurumu", "1"}});
  EXPECT_EQ(listed.status, 200);
  EXPECT_EQ(listed.header("content-type"), "text/plain; charset=utf-8");

  // A semicolon separates the fields of an answer, so a name containing one would break a row
  // apart; it is refused on a query as well.
  const auto refused = form("/Quillmere/OdaSorugula.php", {{"OdaAdi", "a;b"}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.header("content-type"), "text/plain; charset=utf-8");
  // The reason must name the field at fault, so that a client's developer can see which value to
  // correct.
  EXPECT_NE(refused.body.find("OdaAdi"), std::string::npos) << refused.body;
  EXPECT_EQ(refused.body.find('\n'), std::string::npos) << "one line";
}

TEST_F(HttpRules, MethodsPathsAndContentTypes) {
  EXPECT_EQ(get(port(), "/Quillmere/OnlineSorgula.php")->status, 405);
  // A 405 answer has to list the permitted method in its Allow header.
  EXPECT_EQ(get(port(), "/Quillmere/OnlineSorgula.php")->header("allow"), "POST");
  // The reverse case: this path is read with GET, so a POST to it is refused.
  EXPECT_EQ(post(port(), "/OtherGames.json", "")->status, 405);
  EXPECT_EQ(get(port(), "/nothing-here.php")->status, 404);
  // The body itself is valid form data; the content type alone causes the refusal, here and with
  // the empty type on the next check.
  EXPECT_EQ(post(port(), "/Quillmere/OnlineSorgula.php", "OnlineDurumu=1", "text/plain")->status, 400);
  EXPECT_EQ(post(port(), "/Quillmere/OnlineSorgula.php", "OnlineDurumu=1", "")->status, 400);
  // A charset parameter after the media type must not defeat the match, since clients commonly add
  // one.
  EXPECT_EQ(
      post(port(), "/Quillmere/OnlineSorgula.php", "OnlineDurumu=1", "application/x-www-form-urlencoded; charset=UTF-8")
          ->status,
      200);
}

// The request is written out by hand so that one padding header can be given an exact size. The
// sizes stay well away from the limit on both sides, so the test does not pin the exact byte where
// 431 begins.
TEST_F(HttpRules, LongHeadersAreServedUpToAboutTwelveKilobytesAndRefusedPastThem) {
  register_room("A");
  const struct {
    std::size_t header_bytes;
    int status;
  } cases[] = {{6000, 200}, {12000, 200}, {40000, 431}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header_bytes);
    const std::string body = "OnlineDurumu=1";
    const auto answer = exchange(
        port(), "POST /Quillmere/OnlineSorgula.php HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(c.header_bytes, 'a') +
                    "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                    "Connection: close\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
    // Even the 40000-byte request must get a readable 431 answer, not just a closed connection.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(answer->body, "A;");
    }
  }
  EXPECT_EQ(list_players(), "A;") << "still serving";
}

// Three requests are sent back to back on one connection, before any answer is read. The first two
// leave the connection open and the last asks to close it, which marks the end of the combined
// answers.
TEST_F(HttpRules, KeepAliveConnectionServesSeveralRequests) {
  const std::string body = "OnlineDurumu=1";
  const std::string one =
      "POST /Quillmere/OnlineSorgula.php HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  // The length 8 is counted by hand for the body "OdaAdi=A"; a change to the room name needs a new
  // number here.
  const std::string last =
      "POST /Quillmere/OdaSorugula.php HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "Connection: close\r\nContent-Length: 8\r\n\r\nOdaAdi=A";
  register_room("A");
  const auto all = exchange_raw(port(), one + one + last);
  ASSERT_TRUE(all);
  std::size_t answers = 0;
  // Counts the status lines in the raw bytes. Each search starts one character past the last
  // match, so the same line is not found twice.
  for (std::size_t at = all->find("HTTP/1.1 200 OK"); at != std::string::npos;
       at = all->find("HTTP/1.1 200 OK", at + 1)) {
    ++answers;
  }
  EXPECT_EQ(answers, 3u) << *all;
  // The body "A;" is followed directly by the next status line, so no stray byte separates two
  // answers on the connection.
  EXPECT_NE(all->find("\r\n\r\nA;HTTP/1.1 200"), std::string::npos) << *all;
  // The room query was sent last and its row is found in full, so mixing paths on one connection
  // works.
  EXPECT_NE(all->find("\r\n\r\nA;A;1;0;;1)0;0;" + kPacket + ";0;1"), std::string::npos) << *all;
}

TEST_F(HttpRules, LogHasOneLinePerRequestWithoutFormValues) {
  register_room("SecretRoomName");
  form("/Quillmere/OdaSorugula.php", {{"OdaAdi", "a;b"}});
  get(port(), "/OtherGames.json?x=hidden-query");
  // The server is stopped first because its log is complete only after that.
  stop();
  const std::string log = server_->log();
  // The groups capture method, path and status; the duration with two decimals must be there but
  // is not compared. The path group takes anything up to a space, so a logged query string would
  // end up in it and fail the comparison below.
  const std::regex line(R"((GET|POST) (\S+) (\d{3}) \d+\.\d\dms)");
  std::vector<std::string> requests;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    requests.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  }
  // Comparing whole lists checks the number and order of the lines too: three requests give three
  // lines, the refused one included.
  EXPECT_EQ(requests, (std::vector<std::string>{"POST /Quillmere/OlusturData.php 200",
                                                "POST /Quillmere/OdaSorugula.php 400", "GET /OtherGames.json 200"}))
      << log;
  EXPECT_EQ(log.find("SecretRoomName"), std::string::npos);
  EXPECT_EQ(log.find("hidden-query"), std::string::npos);
}

using Storage = ServerTest;

// The server is stopped while the test looks into the database, then started twice more on the
// same data: once after a normal stop and once after SIGINT.
TEST_F(Storage, FileIsWalWithSchemaVersionAndSurvivesRestart) {
  register_room("User12");
  form("/SaveData.php", {{"KullaniciAdi", "denemede"}, {"Skor", "5"}});
  stop();
  {
    // The inner block closes this connection before the server is started again. The journal mode
    // exists only in SQLite, so that check is skipped on PostgreSQL.
    Database db(database());
    if (!db.postgres()) {
      EXPECT_EQ(db.single("PRAGMA journal_mode"), "wal");
    }
    EXPECT_EQ(db.single("SELECT version FROM schema_version"), "4");
    // A single row means the version read above is the one version there is.
    EXPECT_EQ(db.single("SELECT COUNT(*) FROM schema_version"), "1");
  }
  start();
  EXPECT_EQ(list_players(), "User12;");
  EXPECT_EQ(form("/Deneme.php", {{"OdaAdi", "denemede"}}).body, "denemede;5;");
  // Numbering carries on from the stored rows: User12 has 1, so the next room gets 2 after the
  // restart.
  EXPECT_EQ(register_room("User907"), "created;2;");
  const auto interrupted = server_->stop(SIGINT);
  ASSERT_TRUE(interrupted);
  // The value is a raw wait status, so it has to be tested for a normal exit before its exit code
  // can be read.
  EXPECT_TRUE(WIFEXITED(*interrupted) && WEXITSTATUS(*interrupted) == 0) << "SIGINT stops cleanly";
  start();
  EXPECT_EQ(Database(database()).single("SELECT version FROM schema_version"), "4")
      << "reopening does not migrate again";
}

// These servers are expected to fail at start, so the test launches them itself in place of the
// shared fixture.
TEST(StorageFile, NewerSchemaOrForeignFileIsRefusedAtStart) {
  TempDir dir;
  {
    // A file from a later server version: the schema version is above this build's.
    ServerProcess server(dir.path() / "new.db", shipped_public_dir(), dir.path() / "log");
    ASSERT_TRUE(server.running());
    // The first run exists to create a file with the real schema; it has to end before the test
    // edits that file.
    server.stop(SIGTERM);
  }
  const std::string raise = "UPDATE schema_version SET version = 99";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "new.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, raise.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Each run writes to a log of its own, so the message looked for below can only come from this
  // start.
  ServerProcess newer(dir.path() / "new.db", shipped_public_dir(), dir.path() / "log2");
  EXPECT_FALSE(newer.running());
  EXPECT_NE(newer.log().find("schema version 99"), std::string::npos) << newer.log();

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the server opens it.
  std::ofstream(dir.path() / "junk.db") << "this is not a database, just some text";
  ServerProcess junk(dir.path() / "junk.db", shipped_public_dir(), dir.path() / "log3");
  EXPECT_FALSE(junk.running());
  // Checks that the process has ended before its status is read; a file that cannot be used gives
  // exit code 1.
  ASSERT_TRUE(junk.exit_status());
  EXPECT_TRUE(WIFEXITED(*junk.exit_status()) && WEXITSTATUS(*junk.exit_status()) == 1);
}

// Three exit codes are told apart: 0 for help, 2 for a command line that is wrong in itself, and 1
// for well-formed arguments that name a folder that does not exist.
TEST(CommandLine, HelpAndBadArguments) {
  const RunResult help = run_server_command({"--help"});
  EXPECT_TRUE(WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0);
  EXPECT_NE(help.output.find("--public-base"), std::string::npos) << help.output;

  TempDir dir;
  const std::string db = (dir.path() / "x.db").string();
  const std::string pub = shipped_public_dir().string();
  // Apart from the empty list, each entry has one fault, so a refusal can be traced to it: a port
  // above 65535, a missing database, a malformed public base, an unknown option, or a time value
  // that is not accepted.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--port", "80000", "--db", db, "--public", pub},
      {"--port", "0", "--public", pub},
      {"--port", "0", "--db", db, "--public", pub, "--listen", "localhost"},
      {"--port", "0", "--db", db, "--public", pub, "--public-base", "host\"x:1"},
      {"--port", "0", "--db", db, "--public", pub, "--public-base", "http://host:1"},
      {"--port", "0", "--db", db, "--public", pub, "--public-base", "https://host\"x"},
      {"--port", "0", "--db", db, "--public", pub, "--public-base", "https://"},
      {"--port", "0", "--db", db, "--public", pub, "--frobnicate", "1"},
      {"--port", "0", "--db", db, "--public", pub, "--header-deadline", "99"},
      {"--port", "0", "--db", db, "--public", pub, "--body-deadline", "1s"},
      {"--port", "0", "--db", db, "--public", pub, "--idle-timeout", "0"},
  };
  for (const auto& arguments : bad) {
    const RunResult run = run_server_command(arguments);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << run.output;
  }
  // The second pair gives a good public folder and a missing web folder, so both folders are
  // checked at start and not just the first.
  for (const std::vector<std::string>& folders : std::vector<std::vector<std::string>>{
           {"--public", (dir.path() / "nope").string()}, {"--public", pub, "--web", (dir.path() / "nope").string()}}) {
    std::vector<std::string> arguments = {"--port", "0", "--db", db};
    arguments.insert(arguments.end(), folders.begin(), folders.end());
    const RunResult missing_folder = run_server_command(arguments);
    EXPECT_TRUE(WIFEXITED(missing_folder.status) && WEXITSTATUS(missing_folder.status) == 1) << missing_folder.output;
  }
}

}  // namespace
}  // namespace quillmere::test
