// The recorded duel's text form, its checks and the duel endpoints' answers (see
// duel_record.h).
#include "wire/duel_record.h"

#include <algorithm>
#include <bitset>
#include <charconv>

namespace wire::duel {

namespace {

// Turns a duel record into compact text and back, judges whether its values are allowed, and
// writes and reads the semicolon-separated answers of the server. Reading goes in two steps:
// decode() splits the text and checks its form only, then problem() checks ranges and repeats, and
// readOpponentAnswer() needs both to succeed. The readers share split() and the strict number
// helpers, and return nullopt for the whole input when one piece is wrong.
constexpr char kSeparator = '.';
constexpr char kNoChoice = '-';
constexpr std::size_t kDigitsMax = 5;

// A position outside 0 to 3 becomes "?", which readAnswer() refuses, so a bad value cannot turn
// into a valid letter on the way.
char letter(std::int32_t position) { return position >= 0 && position <= 3 ? static_cast<char>('A' + position) : '?'; }

// A plain decimal of at most `max_digits` digits, without a leading zero (but "0" itself).
std::optional<std::int64_t> readNumber(std::string_view text, std::size_t max_digits) {
  if (text.empty() || text.size() > max_digits) return std::nullopt;
  // "012" is refused and "0" is kept, so a number has no second spelling with zeros in front.
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end is compared too: "12x"
  // parses as 12 but ends early. It also reads a minus sign, hence the check for a negative value.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<std::int32_t> readSmall(std::string_view text) {
  const auto value = readNumber(text, kDigitsMax);
  if (!value) return std::nullopt;
  // Five digits give at most 99999, so the narrowing cannot overflow.
  return static_cast<std::int32_t>(*value);
}

// "12AB35": the question's digits, the right letter, the chosen letter or "-", the tenths.
std::optional<Answer> readAnswer(std::string_view piece) {
  const std::size_t letters = piece.find_first_not_of("0123456789");
  // Two letters and at least one digit must follow the question, which also keeps the two indexes
  // below in range. In "12AB35" the letters start at 2 and 4 is less than the size 6; "12A-" has
  // size 4 and is refused.
  if (letters == std::string_view::npos || letters + 2 >= piece.size()) return std::nullopt;
  const auto question = readSmall(piece.substr(0, letters));
  const char right = piece[letters];
  const char chosen = piece[letters + 1];
  const auto tenths = readSmall(piece.substr(letters + 2));
  // A piece that starts with a letter has an empty question, which readSmall() has already turned
  // into nullopt.
  if (!question || !tenths) return std::nullopt;
  if (right < 'A' || right > 'D') return std::nullopt;
  if (chosen != kNoChoice && (chosen < 'A' || chosen > 'D')) return std::nullopt;
  // "12AB35" becomes question 12, right 0, chosen 1, tenths 35; with "-" the chosen position is
  // -1.
  return Answer{*question, right - 'A', chosen == kNoChoice ? -1 : chosen - 'A', *tenths};
}

// `text` split at `separator`; every piece, the empty ones too.
std::vector<std::string_view> split(std::string_view text, char separator) {
  // The pieces are views into the caller's text, which must outlive them. "a.b." gives "a", "b"
  // and an empty piece, and an empty text gives one empty piece, so the callers can check exact
  // counts.
  std::vector<std::string_view> pieces;
  while (true) {
    const std::size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

std::optional<std::int64_t> readId(std::string_view text) {
  // Eighteen digits fit into 64 signed bits whatever they are. Zero is refused because ids start
  // at 1.
  const auto id = readNumber(text, 18);
  if (!id || *id == 0) return std::nullopt;
  return id;
}

// A name in an answer: not empty, and free of the separators and of control characters. The
// server sends only names it has checked; this keeps garbage from being shown.
bool isShownName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::none_of(name.begin(), name.end(), [](char ch) {
    // Where char is signed, the bytes of a letter such as "ë" are negative and would count as
    // control characters without this cast.
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7f || ch == ';';
  });
}

}  // namespace

std::string encode(const Record& record) {
  std::string text = std::to_string(record.avatar) + kSeparator + std::to_string(record.flag) + kSeparator +
                     std::to_string(record.strength);
  for (const Answer& answer : record.answers) {
    text += kSeparator;
    text += std::to_string(answer.question);
    text += letter(answer.right);
    // Only -1 is written as no choice; other positions out of range become "?" and do not decode.
    text += answer.chosen == -1 ? kNoChoice : letter(answer.chosen);
    text += std::to_string(answer.tenths);
  }
  return text;
}

std::optional<Record> decode(std::string_view text) {
  // Tested before the split, so an overlong text costs no list of pieces.
  if (text.size() > kTextMax) return std::nullopt;
  const std::vector<std::string_view> pieces = split(text, kSeparator);
  // Avatar, flag and strength, then one piece per question; a missing or an extra piece refuses
  // the text.
  if (pieces.size() != 3 + kQuestions) return std::nullopt;
  Record record;
  const auto avatar = readSmall(pieces[0]);
  const auto flag = readSmall(pieces[1]);
  const auto strength = readSmall(pieces[2]);
  if (!avatar || !flag || !strength) return std::nullopt;
  record.avatar = *avatar;
  record.flag = *flag;
  record.strength = *strength;
  for (std::size_t i = 0; i < kQuestions; ++i) {
    const auto answer = readAnswer(pieces[3 + i]);
    if (!answer) return std::nullopt;
    record.answers[i] = *answer;
  }
  return record;
}

// Returns the first reason found, in the order of the checks, or nullopt for a record that passes.
// decode() does not call it, so a decoded record may still hold values out of range.
std::optional<std::string_view> problem(const Record& record) {
  if (record.avatar < 1 || record.avatar > kAvatars) return "avatar not 1 to 7";
  if (record.flag < 1 || record.flag > kFlags) return "flag not 1 to 4";
  if (record.strength < 0 || record.strength > kStrengthMax) return "strength not 0 to 240";
  // One bit per question number, with the last number included. The range check has to come before
  // test(), which throws on a position past the end.
  std::bitset<kLastQuestion + 1> asked;
  for (const Answer& answer : record.answers) {
    if (answer.question < kFirstQuestion || answer.question > kLastQuestion) {
      return "question not one of the duel's 1 to 239";
    }
    if (asked.test(static_cast<std::size_t>(answer.question))) return "question asked twice";
    asked.set(static_cast<std::size_t>(answer.question));
    if (answer.right < 0 || answer.right > 3) return "right letter not A to D";
    if (answer.chosen < -1 || answer.chosen > 3) return "chosen letter not A to D or none";
    // Without a choice the time must be 0, and the limits on time are skipped, as 0 would fall
    // under the fastest time allowed.
    if (answer.chosen == -1) {
      if (answer.tenths != 0) return "time without a choice";
      continue;
    }
    if (answer.tenths > kTenthsMax) return "choice after the question's 15 s";
    if (answer.tenths < kFastestTenths) return "choice faster than the question can be read";
  }
  return std::nullopt;
}

std::int32_t score(const Record& record) {
  return static_cast<std::int32_t>(std::count_if(record.answers.begin(), record.answers.end(), [](const Answer& a) {
    // The test for -1 matters for a record that has not been checked, where a right position of -1
    // would otherwise count as a hit.
    return a.chosen != -1 && a.chosen == a.right;
  }));
}

// ---- Answers of the server ----

std::string recordKept(std::int64_t id) { return "ok;" + std::to_string(id) + ";"; }

std::optional<std::int64_t> readRecordKept(std::string_view answer) {
  const std::vector<std::string_view> pieces = split(answer, ';');
  // "ok;7;" splits into "ok", "7" and an empty piece; that last one shows that the closing
  // semicolon arrived.
  if (pieces.size() != 3 || pieces[0] != "ok" || !pieces[2].empty()) return std::nullopt;
  return readId(pieces[1]);
}

// Name and record text go in as they are. A semicolon in the name would add a piece, and
// readOpponentAnswer() would refuse the answer.
std::string opponentAnswer(std::int64_t id, std::string_view name, std::string_view recordText) {
  std::string answer = "ok;" + std::to_string(id) + ";";
  answer.append(name).append(";").append(recordText).append(";");
  return answer;
}

std::optional<Opponent> readOpponentAnswer(std::string_view answer) {
  const std::vector<std::string_view> pieces = split(answer, ';');
  if (pieces.size() != 5 || pieces[0] != "ok" || !pieces[4].empty()) return std::nullopt;
  const auto id = readId(pieces[1]);
  const auto record = decode(pieces[3]);
  // The order matters: the record is looked into only once it is known to exist.
  if (!id || !isShownName(pieces[2]) || !record || problem(*record)) return std::nullopt;
  return Opponent{*id, std::string(pieces[2]), *record};
}

std::string resultLine(const Result& result) {
  return std::to_string(result.id) + ";" + result.player + ";" + std::to_string(result.playerScore) + ";" +
         std::to_string(result.ownerScore) + ";\n";
}

std::optional<std::vector<Result>> readResultsAnswer(std::string_view answer) {
  std::vector<Result> results;
  if (answer.empty()) return results;
  if (answer.back() != '\n') return std::nullopt;
  // The last line feed goes first, or the split would end with an empty line. An answer of one
  // line feed alone still leaves an empty line and is refused.
  answer.remove_suffix(1);
  for (const std::string_view line : split(answer, '\n')) {
    const std::vector<std::string_view> pieces = split(line, ';');
    if (pieces.size() != 5 || !pieces[4].empty()) return std::nullopt;
    const auto id = readId(pieces[0]);
    // Two digits are enough for a score, but they also let 21 to 99 through, which the comparison
    // with the number of questions stops.
    const auto player = readNumber(pieces[2], 2);
    const auto owner = readNumber(pieces[3], 2);
    if (!id || !isShownName(pieces[1]) || !player || !owner) return std::nullopt;
    if (*player > static_cast<std::int64_t>(kQuestions) || *owner > static_cast<std::int64_t>(kQuestions)) {
      return std::nullopt;
    }
    results.push_back(
        {*id, std::string(pieces[1]), static_cast<std::int32_t>(*player), static_cast<std::int32_t>(*owner)});
  }
  // Counted after all lines are read; too many results refuse the whole answer, and the list is
  // not cut short.
  if (results.size() > kResultsMax) return std::nullopt;
  return results;
}

}  // namespace wire::duel
