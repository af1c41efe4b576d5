// Every stored-preference key of the game, with its type. Keys are compared exactly, case
// included; a key that was never written reads as 0, 0.0 or "" by type.
#pragma once

#include <cstdint>

namespace keys {

// int: 1 once the gold wallet has run (first-run marker)
inline constexpr const char* Tek = "Tek";
// int: current gold (100 on the first run)
inline constexpr const char* AltinDeger = "AltinDeger";
// float: the highest gold total ever held (the best score)
inline constexpr const char* EnYuksekSkor = "EnYuksekSkor";
// int: game language: 0 English, 1 Spanish, 2 French, 3 Turkish
inline constexpr const char* DilDeger = "DilDeger";
// int: 1 once the first-run language panel has been shown
inline constexpr const char* TekSeferSorPanel = "TekSeferSorPanel";
// int: 1 = sound muted, 0 = sound on
inline constexpr const char* SesDurum = "SesDurum";
// int: 1 once the level file has been created from the built-in level table
inline constexpr const char* OrjinalVeri = "OrjinalVeri";
// int: index of the level last chosen on the level screen
inline constexpr const char* LevelIDm = "LevelIDm";
// int: difficulty of the classic game being started: 1 easy, 2 medium, 3 hard
inline constexpr const char* Zorluk = "Zorluk";
// int: sum of the best results of all levels
inline constexpr const char* OyunToplamDogru = "OyunToplamDogru";
// int: the player's duel avatar, 1 to 7
inline constexpr const char* KaraktterIDM = "KaraktterIDM";
// int: 1 once the duel registration request has been sent
inline constexpr const char* TekSeferlikBilgi = "TekSeferlikBilgi";
// int: position in the server's player list where the next opponent search starts
inline constexpr const char* SonRakipID = "SonRakipID";
// int: step of the promotion cycle, 0 to 2
inline constexpr const char* Sefer = "Sefer";
// int: step of the rating-prompt cycle, 0 to 2
inline constexpr const char* Tur = "Tur";
// int: 1 once the player has used the rating button
inline constexpr const char* DahaOnceVar = "DahaOnceVar";
// string: the player's name, chosen on the name panel; empty until then
inline constexpr const char* PlayerName = "PlayerName";
// string: the promoted address the player last opened
inline constexpr const char* URL = "URL";

// Kept beside the design's keys, for what a player expects of the game:
// int: the most right answers of one survival game
inline constexpr const char* HayattaEnIyi = "HayattaEnIyi";
// int: 1 once the jokers have been offered with the line that says what each does and costs
inline constexpr const char* JokerTanitildi = "JokerTanitildi";
// string: the number of the last result of the player's recorded duels that the lobby showed
// (decimal; empty before any)
inline constexpr const char* DuelSonucGorulen = "DuelSonucGorulen";
// string: the name this installation last signed in under (empty before its first sign-in):
// the server giving that name to another key means the account moved to another device
inline constexpr const char* SignedInName = "SignedInName";
// int: the modes whose "how to play" card has been shown, one bit each (ModeCard below)
inline constexpr const char* NasilOynanir = "NasilOynanir";

// The bits of NasilOynanir.
enum class ModeCard : int32_t { Classic = 1, Survival = 2, Picture = 4, Duel = 8 };

// The stored DilDeger as a language index: a value outside 0..3, which no control of the game
// writes, reads as English.
constexpr int32_t languageIndex(int32_t stored) { return stored >= 0 && stored < 4 ? stored : 0; }

}  // namespace keys
