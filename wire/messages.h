// The messages the game signs and the server checks (Ed25519), byte for byte. Keys and
// signatures travel beside them as lowercase hex.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wire {

// "quillmere-signin\n" + name + "\n" + key
std::string signinMessage(std::string_view name, std::string_view publicKeyHex);

// "quillmere-score\n" + board + "\n" + name + "\n" + score + "\n" + counter
std::string scoreMessage(std::string_view board, std::string_view name, std::string_view score,
                         std::string_view counter);

// "quillmere-recovery\n" + name + "\n" + recovery key: the signed-in key gives the name the
// public key of its recovery code.
std::string recoveryMessage(std::string_view name, std::string_view recoveryKeyHex);

// "quillmere-move\n" + name + "\n" + new key: signed by the recovery code's key (the player
// holds the code) and by the new key (the new installation holds that key).
std::string moveMessage(std::string_view name, std::string_view newKeyHex);

// "quillmere-report\n" + name + "\n" + question + "\n" + language + "\n" + reason + "\n" + text +
// "\n" + version: a player's report on a question, signed by the player's key.
std::string reportMessage(std::string_view name, std::string_view question, std::string_view language,
                          std::string_view reason, std::string_view text, std::string_view version);

// "quillmere-duel\n" + name + "\n" + record + "\n" + counter: a recorded duel (its text form,
// wire/duel_record.h) sent by its player, signed by the player's key with the same growing
// counter as the score reports.
std::string duelRecordMessage(std::string_view name, std::string_view recordText, std::string_view counter);

// "quillmere-duel-result\n" + name + "\n" + record id + "\n" + score + "\n" + record score + "\n" +
// counter: the result of a duel that `name` played against a recorded one, signed by that
// player's key with the same counter.
std::string duelResultMessage(std::string_view name, std::string_view recordId, std::string_view score,
                              std::string_view recordScore, std::string_view counter);

// What a question report may say: its reason, one of these words, and a text of at most
// kReportTextMax characters.
inline constexpr std::string_view kReportReasons[] = {"wrong", "spelling", "translation", "other"};
inline constexpr std::size_t kReportTextMax = 200;

// The server's refusal of a name another key holds, in the same or another case or form; the
// answer goes on with free names offered in its place, each followed by ";".
inline constexpr std::string_view kNameTakenAnswer = "refused;name bound to another key";

}  // namespace wire
