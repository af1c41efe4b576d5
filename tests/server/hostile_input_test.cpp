// Hostile input: SQL-injection text, separators and control characters, invalid UTF-8,
// oversized fields and bodies, bad numbers and packets, missing and repeated fields.
// Every request is either refused with 400 and leaves the database exactly as it was,
// or is stored as plain text and reads back byte for byte; the server keeps answering.
#include <gtest/gtest.h>

#include <functional>

#include "database.h"
#include "fixture.h"
#include "signer.h"
#include "wire/player_name.h"

namespace quillmere::test {
namespace {

// Counts copies of a whole piece, not bytes: 32 copies of a two-byte letter make 64 bytes. That
// lets a case tell a limit on characters from a limit on bytes, which the single-byte
// std::string(n, c) can't do.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Each case is sent seven times: as room name, character name, opponent, account and games name,
// and in two queries.
struct NameCase {
  std::string label;
  std::string value;
  // The rule for a required name. An opponent may also be empty, and a games name must pass
  // wire::isPlayerName as well.
  bool ok_as_name;  // 1..32 clean characters
};

// The length limit is pinned from both sides: 32 two-byte letters pass although they take 64
// bytes, while 33 letters fail in either width. Two literals need their odd spelling. The NUL case
// gives its length of 3, as a plain C string would end at the NUL, and the SOH case is split in
// two because "\x01b" would be read as one longer hex escape.
std::vector<NameCase> name_cases() {
  return {
      {"quote tautology", "' OR '1'='1", true},
      {"union select", "x' UNION SELECT name FROM t--", true},
      {"drop without separator", "Robert') DROP TABLE rooms--", true},
      {"quotes and backticks", "\"quoted\" `tick`", true},
      {"comment", "/*comment*/", true},
      {"percent text", "%27%20OR%201=1", true},
      {"NULL word", "NULL", true},
      {"markup", "<script>alert(1)</script>", true},
      {"backslash text", "\\x00\\n", true},
      {"letters from many scripts", "\xC3\xBCn\xC3\xAF \xE5\x90\x8D\xE5\x89\x8D \xF0\x9F\x98\x80", true},
      {"32 two-byte letters", repeat("\xC5\x9F", 32), true},
      {"drop with separators", "Robert'); DROP TABLE rooms;--", false},
      {"separator", "a;b", false},
      {"only separator", ";", false},
      {"empty", "", false},
      {"33 letters", std::string(33, 'a'), false},
      {"33 two-byte letters", repeat("\xC5\x9F", 33), false},
      {"oversized field", std::string(5000, 'A'), false},
      {"NUL", std::string("a\0b", 3), false},
      {"SOH",
       "a\x01"
       "b",
       false},
      {"tab", "tab\t", false},
      {"line feed", "line\nfeed", false},
      {"carriage return", "cr\r", false},
      {"DEL", "del\x7F", false},
      {"C1 U+0080", "c1\xC2\x80", false},
      {"C1 U+009F", "c1\xC2\x9F", false},
      {"byte FF", "\xFF", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"truncated sequence", "\xE2\x82", false},
      {"lone continuation", "\x80", false},
  };
}

// One hostile request and what must come of it.
struct Attempt {
  std::string label;
  std::string path;
  std::string body;  // sent as it stands
  std::string content_type = "application/x-www-form-urlencoded";
  bool refused = true;                            // false: answered 200
  // Runs right after its own request, before the next attempt is sent. When an accepted attempt
  // has none, the dump must be unchanged instead.
  std::function<void(const std::string&)> check;  // for accepted ones: reads the data back
};

class HostileInput : public ServerTest {
 protected:
  // A request that is expected to store nothing when accepted (a query).
  Attempt query(std::string label, std::string path, const Fields& fields, bool refused) {
    // The null check makes the sending loop compare the dumps whichever way the request is
    // answered. Writes that must be refused are built here too, as they have nothing to read back.
    return {std::move(label), std::move(path), wire::encodeForm(fields), "application/x-www-form-urlencoded",
            refused,          nullptr};
  }
};

TEST_F(HostileInput, IsRefusedOrStoredAsTextAndNeverChangesDataWhenRefused) {
  // Has to be the first registration: the closing checks expect this room under id 1 and at the
  // head of the list.
  ASSERT_EQ(register_room("Base"), "created;1;");
  const Signer signer;

  std::vector<Attempt> attempts;
  // Shared by the loops below and never reset, so generated names don't collide. The 32 name cases
  // take 1 to 32, and the first number case is therefore "n33".
  int serial = 0;
  for (const NameCase& c : name_cases()) {
    const std::string tag = std::to_string(++serial);
    const bool ok = c.ok_as_name;
    // An opponent may be left empty, but a value that is given must meet the same rules as a name.
    const bool ok_optional = ok || c.value.empty();

    // The attempts are sent after this loop has ended and its table is gone, so the lambdas copy
    // the value (v = c.value) instead of referring to c.
    attempts.push_back({c.label + " as room name", "/Quillmere/OlusturData.php",
                        wire::encodeForm(registration(c.value)), "application/x-www-form-urlencoded", !ok,
                        [this, v = c.value](const std::string& answer) {
                          // Also guards the substr below, which relies on the 8-character prefix.
                          // For "created;12;" the size is 11, so 11 - 9 = 2 characters are taken
                          // from position 8: "12".
                          ASSERT_EQ(answer.rfind("created;", 0), 0u) << answer;
                          const std::string id = answer.substr(8, answer.size() - 9);
                          EXPECT_EQ(query_room(v), v + ";" + v + ";1;0;;1)0;0;" + kPacket + ";0;" + id);
                        }});
    // The room gets a harmless name of its own, so the hostile character name alone decides the
    // outcome, and the row can be looked up without using the hostile text.
    attempts.push_back({c.label + " as character name", "/Quillmere/OlusturData.php",
                        wire::encodeForm(with(registration("k" + tag), "KarakterAdi", c.value)),
                        "application/x-www-form-urlencoded", !ok, [this, v = c.value, tag](const std::string&) {
                          // rfind with position 0 can match at the start alone, which makes it a
                          // "starts with" test.
                          EXPECT_EQ(query_room("k" + tag).rfind("k" + tag + ";" + v + ";1;0;", 0), 0u);
                        }});
    attempts.push_back({c.label + " as opponent", "/Quillmere/OlusturData.php",
                        wire::encodeForm(with(registration("r" + tag), "RakipAd", c.value)),
                        "application/x-www-form-urlencoded", !ok_optional,
                        [this, v = c.value, tag](const std::string&) {
                          // The opponent is the fifth field. For the empty value, case 15, the row
                          // must begin "r15;r15;1;0;;1)0;".
                          const std::string row = query_room("r" + tag);
                          EXPECT_EQ(row.rfind("r" + tag + ";r" + tag + ";1;0;" + v + ";1)0;", 0), 0u) << row;
                        }});
    // The serial number doubles as the score, so reading it back proves that this very request was
    // stored. Case 7 must answer "saved;NULL;7;" and then read back as "NULL;7;".
    attempts.push_back({c.label + " as account", "/SaveData.php",
                        wire::encodeForm({{"KullaniciAdi", c.value}, {"Skor", tag}}),
                        "application/x-www-form-urlencoded", !ok, [this, v = c.value, tag](const std::string& answer) {
                          EXPECT_EQ(answer, "saved;" + v + ";" + tag + ";");
                          EXPECT_EQ(form("/Deneme.php", {{"OdaAdi", v}}).body, v + ";" + tag + ";");
                        }});
    // The signature covers the hostile name itself, so a refusal can't be put down to a signature
    // made for other text.
    const std::string key = signer.key_hex();
    // A games name is held to the player-name rules as well: quotes, brackets and names over
    // 16 letters are refused there.
    attempts.push_back(
        {c.label + " as games name", "/games/signin",
         wire::encodeForm(
             {{"name", c.value}, {"key", key}, {"sig", signer.sign("quillmere-signin\n" + c.value + "\n" + key)}}),
         "application/x-www-form-urlencoded", !ok || !wire::isPlayerName(c.value),
         [v = c.value](const std::string& answer) { EXPECT_EQ(answer, "ok;" + v + ";"); }});
    attempts.push_back(query(c.label + " in room query", "/Quillmere/OdaSorugula.php", {{"OdaAdi", c.value}}, !ok));
    attempts.push_back(query(c.label + " in account query", "/Deneme.php", {{"OdaAdi", c.value}}, !ok));
  }

  // Numbers: a table of (field, value, accepted).
  const std::vector<std::tuple<std::string, std::string, bool>> numbers = {
      {"OnlineDurumu", "1.5", false},        {"OnlineDurumu", "+1", false},
      {"OnlineDurumu", " 1", false},         {"OnlineDurumu", "0x10", false},
      {"OnlineDurumu", "2147483648", false}, {"OnlineDurumu", "-2147483649", false},
      {"OnlineDurumu", "", false},           {"OnlineDurumu", "1e3", false},
      {"OnlineDurumu", "1;DROP", false},     {"OnlineDurumu", "\xD9\xA1", false},
      {"OnlineDurumu", "-1", true},          {"MactaDurum", "99999999999999999999", false},
      {"MactaDurum", "--1", false},          {"ToplamDogru", "-1", false},
      {"ToplamDogru", "2147483647", true},   {"StartTime", "-2147483648", true},
      {"StartTime", "1 OR 1=1", false},
  };
  // The table holds both ends of the 32-bit range: 2147483647 and -2147483648 are accepted, one
  // step beyond either is refused. The sign is a matter of the field: -1 is good for OnlineDurumu
  // but not for ToplamDogru.
  for (const auto& [field, value, accepted] : numbers) {
    const std::string name = "n" + std::to_string(++serial);
    attempts.push_back({field + "=" + value, "/Quillmere/OlusturData.php",
                        wire::encodeForm(with(registration(name), field, value)), "application/x-www-form-urlencoded",
                        !accepted, [this, name](const std::string&) { EXPECT_NE(query_room(name), ""); }});
  }
  // 9223372036854775808 is one more than a signed 64-bit integer can hold.
  for (const std::string score : {"-1", "9223372036854775808", "1.0", "", "1e9", "0x1"}) {
    attempts.push_back(query("Skor=" + score, "/SaveData.php",
                             {{"KullaniciAdi", "s" + std::to_string(++serial)}, {"Skor", score}}, true));
  }
  // "1;" begins with a valid number and is still refused: the whole field has to be a number.
  for (const std::string state : {"", "x", "2147483648", "1;", "' OR 1=1"}) {
    attempts.push_back(query("list for " + state, "/Quillmere/OnlineSorgula.php", {{"OnlineDurumu", state}}, true));
  }

  // Question packets and answers.
  const std::string twenty = "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20";
  // An accepted packet has 22 numbers, so the first two entries are one short and one too long.
  // substr(2) cuts off the leading "1-", which lets 0 or 251 take the first place without changing
  // the count.
  const std::vector<std::pair<std::string, bool>> packets = {
      {twenty + "-2", false},
      {twenty + "-2-1-1", false},
      {"0-" + twenty.substr(2) + "-2-1", false},
      {"251-" + twenty.substr(2) + "-2-1", false},
      {twenty + "-4-1", false},
      {twenty + "-2-2", false},
      {twenty + "--1", false},
      {twenty + "-2-1;DROP TABLE rooms", false},
      {" " + twenty + "-2-1", false},
      {repeat("1-", 3000) + "1", false},
      {twenty + "-0-1", true},
  };
  // The label is cut to 40 characters to keep failure messages readable, as one packet has 3001
  // numbers. The copy p = packet is needed because C++17 lambdas can't capture a structured
  // binding directly.
  for (const auto& [packet, accepted] : packets) {
    const std::string name = "p" + std::to_string(++serial);
    attempts.push_back({"packet " + packet.substr(0, 40), "/Quillmere/OlusturData.php",
                        wire::encodeForm(with(registration(name), "RasgeleSoruPaket", packet)),
                        "application/x-www-form-urlencoded", !accepted, [this, name, p = packet](const std::string&) {
                          // The separators on both sides make this match the complete field, not a
                          // part of a longer one.
                          EXPECT_NE(query_room(name).find(";" + p + ";"), std::string::npos);
                        }});
  }
  // 64 characters is the longest answer taken. An empty one is valid, but a separator or line feed
  // is not.
  const std::vector<std::pair<std::string, bool>> answers = {
      {std::string(64, 'c'), true},
      {std::string(65, 'c'), false},
      {"a;b", false},
      {"' OR 1=1 --", true},
      {"", true},
      {"x\ny", false},
  };
  for (const auto& [answer, accepted] : answers) {
    const std::string name = "c" + std::to_string(++serial);
    attempts.push_back({"answer " + answer.substr(0, 20), "/Quillmere/OlusturData.php",
                        wire::encodeForm(with(registration(name), "Cevap", answer)),
                        "application/x-www-form-urlencoded", !accepted, [this, name, a = answer](const std::string&) {
                          // Searching up to the packet that follows ties the match to the answer
                          // field, even when the answer is empty and other empty fields stand near
                          // it.
                          EXPECT_NE(query_room(name).find(";" + a + ";0;" + kPacket), std::string::npos);
                        }});
  }

  // The form itself: missing, repeated, malformed, raw bytes, wrong type, too big.
  const Fields full = registration("Shape");
  // Each field in turn is left out, then sent twice with the same value. Presence is required even
  // of fields whose value may be empty, such as RakipAd and Cevap. The shared name "Shape" causes
  // no clash, since none of these forms may be stored.
  for (std::size_t skip = 0; skip < full.size(); ++skip) {
    Fields missing = full;
    missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(skip));
    attempts.push_back(query("missing " + full[skip].first, "/Quillmere/OlusturData.php", missing, true));
    Fields repeated = full;
    repeated.push_back(full[skip]);
    attempts.push_back(query("repeated " + full[skip].first, "/Quillmere/OlusturData.php", repeated, true));
  }
  // Two different values: the server must refuse the form, not pick the first or the last.
  attempts.push_back(
      query("repeated Skor", "/SaveData.php", {{"KullaniciAdi", "x"}, {"Skor", "1"}, {"Skor", "2"}}, true));
  attempts.push_back(
      query("repeated state", "/Quillmere/OnlineSorgula.php", {{"OnlineDurumu", "1"}, {"OnlineDurumu", "1"}}, true));
  attempts.push_back(query("empty form", "/SaveData.php", {}, true));
  // Written by hand because wire::encodeForm builds well-formed bodies. The score is valid
  // throughout, which leaves the name as the reason for refusal.
  for (const std::string raw :
       {"KullaniciAdi=%zz&Skor=1", "KullaniciAdi=a%4&Skor=1", "KullaniciAdi=a%&Skor=1", "KullaniciAdi=\xFF\xFE&Skor=1",
        "KullaniciAdi=a\x01&Skor=1", "KullaniciAdi=a;b&Skor=1"}) {
    attempts.push_back({"raw body", "/SaveData.php", raw, "application/x-www-form-urlencoded", true, nullptr});
  }
  // The body would be a valid form; the content type is what must get it refused, here and in the
  // next attempt.
  attempts.push_back(
      {"multipart", "/SaveData.php", "KullaniciAdi=m&Skor=1", "multipart/form-data; boundary=x", true, nullptr});
  attempts.push_back({"no content type", "/SaveData.php", "KullaniciAdi=m&Skor=1", "", true, nullptr});
  // The extra pad field is not what gets this refused: the next attempt carries one too and is
  // accepted.
  attempts.push_back({"body over 16 KiB", "/Quillmere/OlusturData.php",
                      wire::encodeForm(registration("Big")) + "&pad=" + std::string(17 * 1024, 'x'),
                      "application/x-www-form-urlencoded", true, nullptr});
  attempts.push_back({"body of exactly 16 KiB", "/SaveData.php",
                      [] {
                        std::string b = "KullaniciAdi=edge&Skor=1&pad=";
                        // The text before the padding is 29 bytes long, so 16355 are added to
                        // reach 16384 exactly.
                        b += std::string(16384 - b.size(), 'x');
                        return b;
                      }(),
                      "application/x-www-form-urlencoded", false,
                      [this](const std::string&) {
                        EXPECT_EQ(form("/Deneme.php", {{"OdaAdi", "edge"}}).body, "edge;1;");
                      }});

  Database db(database());
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.label);
    // Taken afresh for each attempt, because the accepted ones before it have added data.
    const std::string before = db.dump();
    const auto answer = post(port(), attempt.path, attempt.body, attempt.content_type);
    // Ends the whole test, as there is no answer to inspect; the checks below it let the remaining
    // attempts run on.
    ASSERT_TRUE(answer) << "no answer";
    if (attempt.refused) {
      EXPECT_EQ(answer->status, 400) << answer->body;
      EXPECT_EQ(db.dump(), before) << "a refused request changed the data";
    } else {
      EXPECT_EQ(answer->status, 200) << answer->body;
      if (attempt.check) {
        attempt.check(answer->body);
      } else {
        EXPECT_EQ(db.dump(), before) << "a query changed the data";
      }
    }
  }
  // Bodies that are refused before they are read, by their announced size or on the way.
  const std::string head =
      "POST /SaveData.php HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n";
  const std::string before = db.dump();
  // Announces 1,000,000 bytes but sends 21, so the 400 has to come without waiting for the rest.
  const auto announced = exchange(port(), head + "Content-Length: 1000000\r\n\r\nKullaniciAdi=a&Skor=1");
  ASSERT_TRUE(announced);
  EXPECT_EQ(announced->status, 400);
  std::string chunked = head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  // Hex 400 is 1024, so 20 chunks carry 20480 bytes with no length announced. The first 16 fill
  // the 16 KiB exactly and the 17th goes past it.
  for (int i = 0; i < 20; ++i) chunked += "400\r\n" + std::string(1024, 'y') + "\r\n";
  chunked += "0\r\n\r\n";
  const auto streamed = exchange(port(), chunked);
  ASSERT_TRUE(streamed);
  EXPECT_EQ(streamed->status, 400);
  EXPECT_EQ(db.dump(), before);

  // Still answering, with the rooms stored so far intact.
  const std::string players = list_players();
  EXPECT_EQ(players.rfind("Base;", 0), 0u) << players;
  // The quoted text must stand in the list as a plain room name.
  EXPECT_NE(players.find("' OR '1'='1;"), std::string::npos);
  EXPECT_EQ(query_room("Base"), "Base;Base;1;0;;1)0;0;" + kPacket + ";0;1");
  // The two databases keep their table catalogue in different places; a count of 1 shows that the
  // rooms table survived the DROP texts.
  if (db.postgres()) {
    EXPECT_EQ(db.single("SELECT COUNT(*) FROM pg_tables WHERE tablename = 'rooms'"), "1");
  } else {
    EXPECT_EQ(db.single("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.single("SELECT COUNT(*) FROM sqlite_master WHERE name = 'rooms'"), "1");
  }
}

}  // namespace
}  // namespace quillmere::test
