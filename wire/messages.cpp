// The signed messages (see messages.h).
#include "wire/messages.h"

namespace wire {

// The tag on the first line differs for each kind of message here, so a signature made for one
// kind does not fit another, even where the remaining fields have the same shape. The last field
// gets no newline; adding one would change the signed bytes.
std::string signinMessage(std::string_view name, std::string_view publicKeyHex) {
  std::string m = "quillmere-signin\n";
  m.append(name).append("\n").append(publicKeyHex);
  return m;
}

// Numbers arrive as text and are appended untouched: "7" and "07" give different messages, so both
// sides must pass the digits exactly as posted.
std::string scoreMessage(std::string_view board, std::string_view name, std::string_view score,
                         std::string_view counter) {
  std::string m = "quillmere-score\n";
  m.append(board).append("\n").append(name).append("\n").append(score).append("\n").append(counter);
  return m;
}

std::string recoveryMessage(std::string_view name, std::string_view recoveryKeyHex) {
  std::string m = "quillmere-recovery\n";
  m.append(name).append("\n").append(recoveryKeyHex);
  return m;
}

std::string reportMessage(std::string_view name, std::string_view question, std::string_view language,
                          std::string_view reason, std::string_view text, std::string_view version) {
  std::string m = "quillmere-report\n";
  for (std::string_view part : {name, question, language, reason, text}) m.append(part).append("\n");
  m.append(version);
  return m;
}

// Laid out like recoveryMessage, a name and then a key, so only the tag separates the two.
std::string moveMessage(std::string_view name, std::string_view newKeyHex) {
  std::string m = "quillmere-move\n";
  m.append(name).append("\n").append(newKeyHex);
  return m;
}

std::string duelRecordMessage(std::string_view name, std::string_view recordText, std::string_view counter) {
  std::string m = "quillmere-duel\n";
  m.append(name).append("\n").append(recordText).append("\n").append(counter);
  return m;
}

// With name "Ada", record 41, scores 12 and 9 and counter 7 the text is
// "quillmere-duel-result\nAda\n41\n12\n9\n7"; swapping the two scores gives another text.
std::string duelResultMessage(std::string_view name, std::string_view recordId, std::string_view score,
                              std::string_view recordScore, std::string_view counter) {
  std::string m = "quillmere-duel-result\n";
  for (std::string_view part : {name, recordId, score, recordScore}) m.append(part).append("\n");
  m.append(counter);
  return m;
}

}  // namespace wire
