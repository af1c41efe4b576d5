// The recorded duel on the wire: its text form both ways, the checks the server makes before it
// keeps one, and the answers of the duel endpoints as the game reads them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "wire/duel_record.h"

namespace {

using wire::duel::Answer;
using wire::duel::Record;

// A record that passes every check: questions 12, 13, ..., 31; the right letters A, B, C, D in
// turn; the first question unanswered, the others chosen at 2.0 s, 3.0 s, ... with every third
// choice wrong.
Record sampleRecord() {
  Record record;
  record.avatar = 3;
  record.flag = 2;
  record.strength = 140;
  for (int i = 0; i < 20; ++i) {
    Answer& answer = record.answers[static_cast<std::size_t>(i)];
    answer.question = 12 + i;
    answer.right = i % 4;
    // The first answer keeps its default choice and time, which are written as "-" and 0.
    if (i == 0) continue;
    // The wrong ones are i = 3, 6, 9, 12, 15 and 18. Adding one modulo 4 gives another valid
    // letter: at i = 3 the right letter is D and the chosen one wraps round to A.
    answer.chosen = i % 3 == 0 ? (answer.right + 1) % 4 : answer.right;
    // From 17 tenths at i = 1 to 143 at i = 19, so every choice stays below the limit of 150.
    answer.tenths = 10 + i * 7;
  }
  return record;
}

TEST(DuelRecordText, IsCompactAndReadsBackTheSameRecord) {
  const Record record = sampleRecord();
  const std::string text = wire::duel::encode(record);
  // The header numbers come first, then one piece per answer: i = 1 gives question 13, right and
  // chosen letter B, and 10 + 7 = 17 tenths. The 30 characters end inside the fourth answer, after
  // its question number.
  EXPECT_EQ(text.substr(0, 30), "3.2.140.12A-0.13BB17.14CC24.15");
  EXPECT_LT(text.size(), 200u) << text;
  EXPECT_EQ(text.find_first_not_of("0123456789ABCD-."), std::string::npos) << "travels in a form unescaped";
  EXPECT_EQ(wire::duel::decode(text), record);
  EXPECT_EQ(wire::duel::score(record), 13) << "19 choices, 6 of them wrong";
}

TEST(DuelRecordText, RefusesAnythingButTwentyThreeWellFormedPieces) {
  const std::string good = wire::duel::encode(sampleRecord());
  const std::string head = "3.2.140.";
  // The tail begins with its separator, so head + one piece + tail is a whole record in which only
  // the first answer is replaced.
  const std::string tail = good.substr(good.find(".13BB17"));  // the 19 answers after the first
  struct Case {
    const char* what;
    std::string text;
  };
  // Most cases spoil one thing in a text that is otherwise whole, so that the refusal can come
  // only from that. Dropping the tail's first separator leaves 19 answers behind the head, and a
  // separator at the end adds an empty 24th piece. The six digits of 100000 are one more than a
  // number may have.
  const Case cases[] = {
      {"empty", ""},
      {"19 answers", head + tail.substr(1)},
      {"21 answers", good + ".40AA20"},
      {"a trailing separator", good + "."},
      {"an empty piece", head + "." + tail},
      {"a lowercase letter", head + "12a-0" + tail},
      {"a letter past D", head + "12E-0" + tail},
      {"no right letter", head + "12-0" + tail},
      {"no time", head + "12A-" + tail},
      {"a leading zero", head + "012A-0" + tail},
      {"a time of six digits", head + "12AB100000" + tail},
      {"a minus sign", "-3.2.140." + good.substr(8)},
      {"a blank", head + "12A- 0" + tail},
      {"the answer separator", head + "12A-0;" + tail},
  };
  for (const Case& c : cases) EXPECT_EQ(wire::duel::decode(c.text), std::nullopt) << c.what << ": " << c.text;
  // The text that the cases are cut from is itself accepted, so they do not fail for a fault they
  // share.
  EXPECT_TRUE(wire::duel::decode(good));
}

TEST(DuelRecordChecks, NameWhatIsWrongOrNothing) {
  struct Case {
    const char* what;
    void (*change)(Record&);
    std::optional<std::string_view> reason;
  };
  // Limits are tried on both sides where they matter: question 239 passes and 240 does not, 150
  // tenths pass and 151 do not. Answer 0 is the one without a choice, so it serves for the time
  // without a choice; answers 2 and 3 have one. No reason means that the record passes.
  const Case cases[] = {
      {"as played", [](Record&) {}, std::nullopt},
      {"avatar 0", [](Record& r) { r.avatar = 0; }, "avatar not 1 to 7"},
      {"avatar 8", [](Record& r) { r.avatar = 8; }, "avatar not 1 to 7"},
      {"flag 5", [](Record& r) { r.flag = 5; }, "flag not 1 to 4"},
      {"strength 241", [](Record& r) { r.strength = 241; }, "strength not 0 to 240"},
      {"strength 0", [](Record& r) { r.strength = 0; }, std::nullopt},
      {"question 0", [](Record& r) { r.answers[4].question = 0; }, "question not one of the duel's 1 to 239"},
      {"question 240 (never asked in a duel)", [](Record& r) { r.answers[4].question = 240; },
       "question not one of the duel's 1 to 239"},
      {"question 239", [](Record& r) { r.answers[4].question = 239; }, std::nullopt},
      {"a question twice", [](Record& r) { r.answers[19].question = r.answers[0].question; }, "question asked twice"},
      {"right letter 4", [](Record& r) { r.answers[2].right = 4; }, "right letter not A to D"},
      {"chosen letter 4", [](Record& r) { r.answers[2].chosen = 4; }, "chosen letter not A to D or none"},
      {"chosen letter -2", [](Record& r) { r.answers[2].chosen = -2; }, "chosen letter not A to D or none"},
      {"a time without a choice", [](Record& r) { r.answers[0].tenths = 40; }, "time without a choice"},
      {"a choice at 15.0 s", [](Record& r) { r.answers[3].tenths = 150; }, std::nullopt},
      {"a choice at 15.1 s", [](Record& r) { r.answers[3].tenths = 151; }, "choice after the question's 15 s"},
      {"a choice at the floor", [](Record& r) { r.answers[3].tenths = wire::duel::kFastestTenths; }, std::nullopt},
      {"a choice under the floor", [](Record& r) { r.answers[3].tenths = wire::duel::kFastestTenths - 1; },
       "choice faster than the question can be read"},
      {"a choice at 0 s", [](Record& r) { r.answers[3].tenths = 0; }, "choice faster than the question can be read"},
      {"nothing chosen at all",
       [](Record& r) {
         // The time has to go back to 0 along with the choice, or the record would be refused for
         // a time without a choice.
         for (Answer& a : r.answers) a.chosen = -1, a.tenths = 0;
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh record, so one change does not carry over into the next.
    Record record = sampleRecord();
    c.change(record);
    EXPECT_EQ(wire::duel::problem(record), c.reason) << c.what;
  }
}

TEST(DuelRecordChecks, ALetterOutOfRangeDoesNotTravel) {
  Record record = sampleRecord();
  // encode() writes a position outside 0 to 3 as "?", which decode() does not take for a letter.
  // The bad value is therefore refused, not read back as some other letter.
  record.answers[5].right = 7;
  EXPECT_EQ(wire::duel::decode(wire::duel::encode(record)), std::nullopt);
}

TEST(DuelAnswers, OpponentReadsBackAndGarbageIsNoOpponent) {
  const Record record = sampleRecord();
  const std::string text = wire::duel::encode(record);
  const std::string answer = wire::duel::opponentAnswer(41, "Ada", text);
  EXPECT_EQ(answer, "ok;41;Ada;" + text + ";");
  EXPECT_EQ(wire::duel::readOpponentAnswer(answer), (wire::duel::Opponent{41, "Ada", record}));

  // This record is well formed as text and decodes, but it asks question 12 twice. It shows that
  // the reader also runs the checks of problem() on what it has decoded.
  Record twice = record;
  twice.answers[1].question = twice.answers[0].question;
  // Without the last semicolon there are four pieces where five are needed, and "extra;" makes
  // six. Cutting the first character of the record leaves its avatar piece empty.
  const std::string garbage[] = {
      "",
      std::string(wire::duel::kNoOpponent),
      "ok;41;Ada;" + text,
      "ok;0;Ada;" + text + ";",
      "ok;41;;" + text + ";",
      "ok;x;Ada;" + text + ";",
      "ok;41;Ada;" + text.substr(1) + ";",
      "ok;41;Ada;" + wire::duel::encode(twice) + ";",
      "ok;41;Ada;" + text + ";extra;",
      "<html>502 Bad Gateway</html>",
  };
  for (const std::string& g : garbage) EXPECT_EQ(wire::duel::readOpponentAnswer(g), std::nullopt) << g;
}

TEST(DuelAnswers, RecordKeptAndResultsReadBack) {
  EXPECT_EQ(wire::duel::recordKept(7), "ok;7;");
  EXPECT_EQ(wire::duel::readRecordKept("ok;7;"), 7);
  // Without the closing semicolon the answer splits into two pieces, not three, so a cut answer is
  // not mistaken for a whole one.
  EXPECT_EQ(wire::duel::readRecordKept("ok;7"), std::nullopt);
  EXPECT_EQ(wire::duel::readRecordKept("refused;question asked twice"), std::nullopt);

  // The scores 0 and 20 of the second result are the two ends of the accepted range.
  const wire::duel::Result first{3, "Ada", 14, 12};
  const wire::duel::Result second{9, "Bob", 0, 20};
  const std::string answer = wire::duel::resultLine(first) + wire::duel::resultLine(second);
  EXPECT_EQ(answer, "3;Ada;14;12;\n9;Bob;0;20;\n");
  EXPECT_EQ(wire::duel::readResultsAnswer(answer), (std::vector{first, second}));
  // An empty answer is a successful reading with an empty list, which differs from the nullopt
  // that garbage gives.
  EXPECT_EQ(wire::duel::readResultsAnswer(""), std::vector<wire::duel::Result>{}) << "no result since";

  const std::string garbage[] = {
      "3;Ada;14;12;",      // the line's end missing
      "3;Ada;14;12;\n\n",  // an empty line
      "3;Ada;21;12;\n",    // more than twenty right
      "3;Ada;14;-1;\n",    // a negative score
      "0;Ada;14;12;\n",    // no result has number 0
      "3;;14;12;\n",       // no player
      "3;Ada;14;12\n",     // a piece short
      "<html>oops</html>\n",
  };
  // One bad line refuses the whole answer; no partial list comes back.
  for (const std::string& g : garbage) EXPECT_EQ(wire::duel::readResultsAnswer(g), std::nullopt) << g;
}

}  // namespace
