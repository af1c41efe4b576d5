// A recorded duel: the twenty questions a player was asked, the right letter shown for each,
// the letter the player chose (or none) and when, with the player's avatar, flag and strength.
// The game sends one at the end of every duel; the server keeps the last few of each player and
// hands one to another player of a similar strength, whose duel then plays it back. This file
// holds the record's text form (what travels and is signed), the checks the server makes before
// it keeps one (a pure function, so that the game can test what it sends), and the answers of
// the duel's server endpoints with their parsers, so that both sides read them from one place.
//
// The text form: pieces separated by ".", first the avatar, the flag and the strength, then
// the twenty answers in asking order, each the question number, the right letter (A to D), the
// chosen letter (A to D, or "-" for none) and the moment of the choice in tenths of a second
// after the question was shown (0 for none). Numbers are plain decimal without leading zeros:
//   3.2.140.12AB35.7C-0.99DD61. ... (23 pieces)
// It holds only digits, "A" to "D", "-", "?" and ".", so that it needs no escaping in a form
// and never holds the ";" that separates the pieces of an answer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wire::duel {

inline constexpr std::size_t kQuestions = 20;
// The level questions a duel asks (240 and above are never asked).
inline constexpr std::int32_t kFirstQuestion = 1;
inline constexpr std::int32_t kLastQuestion = 239;
inline constexpr std::int32_t kAvatars = 7;  // avatars 1..7
inline constexpr std::int32_t kFlags = 4;    // flags 1..4
// The level results' total: eight levels, three difficulties, ten questions each.
inline constexpr std::int32_t kStrengthMax = 240;
// A question stays on the board for 15 s.
inline constexpr std::int32_t kTenthsMax = 150;
// The earliest moment a person can have read a question and tapped an answer. The shortest
// level question in the four languages is 23 characters, five words ("How long is a
// marathon?"), and the right answer is at a letter drawn for the duel, so it must be found
// among four. A very fast reader (450 words a minute, 7.5 words a second) needs 0.67 s for the
// five words, and a tap adds a reaction of about 0.2 s: 0.85 s. The floor is set just under
// that, at 0.8 s, so that it refuses only what no reader does (a program answering at once),
// never a quick player who knows the question.
inline constexpr std::int32_t kFastestTenths = 8;

struct Answer {
  std::int32_t question = 0;  // 1..239
  std::int32_t right = 0;     // 0..3: A..D as shown
  std::int32_t chosen = -1;   // -1 for none, else 0..3
  std::int32_t tenths = 0;    // 0..150, the moment of the choice; 0 when none
  bool operator==(const Answer&) const = default;
};

struct Record {
  std::int32_t avatar = 1;    // 1..7
  std::int32_t flag = 1;      // 1..4
  std::int32_t strength = 0;  // the player's level results' total, 0..240
  std::array<Answer, kQuestions> answers{};
  bool operator==(const Record&) const = default;
};

// The longest text decode reads: five-digit numbers everywhere (a record that passes the
// checks is under 200 bytes).
inline constexpr std::size_t kTextMax = 3 * 6 + kQuestions * 14;

// The text form above. A letter outside 0..3 is written "?", which decode refuses: check a
// record with `problem` before sending it.
std::string encode(const Record& record);
// The record of a text in the form above: 23 pieces, numbers of at most five digits, letters
// A to D (and "-" for no choice). Nothing for any other text. Ranges are `problem`'s.
std::optional<Record> decode(std::string_view text);

// Why the server refuses to keep `record`, or nothing when it keeps it: avatar, flag and
// strength in their ranges; twenty distinct questions of 1..239; letters A to D; a time with
// every choice, from kFastestTenths to kTenthsMax, and none without one.
std::optional<std::string_view> problem(const Record& record);
// The record's right answers: what its player scored.
std::int32_t score(const Record& record);

// ---- Answers of the server ----

// The record kept: "ok;ID;" (its number, which a result names).
std::string recordKept(std::int64_t id);
std::optional<std::int64_t> readRecordKept(std::string_view answer);

// The opponent query: "ok;ID;NAME;RECORD;" or, with no record to offer, "none;".
inline constexpr std::string_view kNoOpponent = "none;";
struct Opponent {
  std::int64_t id = 0;
  std::string name;
  Record record;
  bool operator==(const Opponent&) const = default;
};
std::string opponentAnswer(std::int64_t id, std::string_view name, std::string_view recordText);
// The opponent in such an answer; nothing for "none;" and for anything that is not the answer
// above with a record that decodes and passes `problem`.
std::optional<Opponent> readOpponentAnswer(std::string_view answer);

// The result of a duel played against a record kept: "ok;", or "refused;REASON" (the refusal
// of a second result for the same record from the same player is kResultExists).
inline constexpr std::string_view kResultKept = "ok;";
inline constexpr std::string_view kResultExists = "refused;result already recorded";

// The owner's results since an id: one line for each, "ID;PLAYER;THEIR_SCORE;YOUR_SCORE;\n",
// oldest first; no line when there is none. ID is the result's number, to ask since next time.
struct Result {
  std::int64_t id = 0;
  std::string player;            // who played the record
  std::int32_t playerScore = 0;  // their right answers
  std::int32_t ownerScore = 0;   // the record's right answers
  bool operator==(const Result&) const = default;
};
// At most this many come in one answer: the latest ones since the id asked.
inline constexpr std::size_t kResultsMax = 20;
std::string resultLine(const Result& result);
// The results of such an answer; nothing when a line is not one (the whole answer is then
// taken as garbage).
std::optional<std::vector<Result>> readResultsAnswer(std::string_view answer);

}  // namespace wire::duel
