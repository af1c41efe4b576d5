// The ids of the UI text table "Data/Diller", each with what it means, in one place. A text
// element on a screen carries a TextSlot whose ButtonID is one of these; the language
// component writes the row's text for the chosen language into it. Every id here has exactly
// one row in the table and every row's id is listed in kAll (the shell tests check both).
// Ranges: 1-19 scene titles, 20-29 settings panel, 30-39 first-run panel, 40-59 level screen,
// 60-69 leaderboard overlay, 70-119 captions of the game screens, 120-139 the menus and the
// promotion, 140-159 the duel, 160-189 the player's name and account, 190-199 the review of a
// game's answers, 200-219 question reports.
#pragma once

#include <cstdint>

namespace shell::text_id {

// ---- Scene titles
inline constexpr int32_t kTitleApps = 1;      // "Quillmere": the game's name on the first screen
inline constexpr int32_t kTitleMenu = 2;      // "Main Menu"
inline constexpr int32_t kTitleMod = 3;       // "Game Modes": the mode choice
inline constexpr int32_t kTitleLevels = 4;    // "Levels": level and difficulty choice
inline constexpr int32_t kTitleClassic = 5;   // "Classic": the classic mode (also its menu caption)
inline constexpr int32_t kTitleSurvival = 6;  // "Survival": the survival mode (also its caption)
inline constexpr int32_t kTitlePicture = 7;   // "Picture Quiz": the picture mode (also its caption)
inline constexpr int32_t kTitleTrivia = 8;    // "Online Duel": the duel (also its caption)

// ---- Settings panel (child "AyarlarObje" of the persistent object)
inline constexpr int32_t kSettingsTitle = 20;  // "Settings": panel title, and a settings button
inline constexpr int32_t kLanguageLabel = 21;  // "Language": heading over the flag and arrows
inline constexpr int32_t kLanguageName = 22;   // the current language's own name ("Español")
inline constexpr int32_t kSoundLabel = 23;     // "Sound": heading over the sound switch
inline constexpr int32_t kSoundOn = 24;        // "On": caption of the switch while sound is on
inline constexpr int32_t kSoundOff = 25;       // "Off": caption of the switch while muted
inline constexpr int32_t kConfirm = 26;        // "OK": the control that confirms and closes

// ---- First-run language panel (scene "Apps")
inline constexpr int32_t kChooseLanguage = 30;  // "Choose your language": panel title
inline constexpr int32_t kNameEnglish = 31;     // "English" in every language (button caption)
inline constexpr int32_t kNameSpanish = 32;     // "Español" in every language
inline constexpr int32_t kNameFrench = 33;      // "Français" in every language
inline constexpr int32_t kNameTurkish = 34;     // "Türkçe" in every language

// ---- Level screen
inline constexpr int32_t kLevel1 = 41;  // "Level 1" ... the names of the eight levels
inline constexpr int32_t kLevel2 = 42;
inline constexpr int32_t kLevel3 = 43;
inline constexpr int32_t kLevel4 = 44;
inline constexpr int32_t kLevel5 = 45;
inline constexpr int32_t kLevel6 = 46;
inline constexpr int32_t kLevel7 = 47;
inline constexpr int32_t kLevel8 = 48;            // "Level 8"
inline constexpr int32_t kEasy = 49;              // "Easy": difficulty 1
inline constexpr int32_t kMedium = 50;            // "Medium": difficulty 2
inline constexpr int32_t kHard = 51;              // "Hard": difficulty 3
inline constexpr int32_t kBack = 52;              // "Back": any back control
inline constexpr int32_t kChooseDifficulty = 53;  // "Choose a difficulty"
inline constexpr int32_t kChooseLevel = 54;       // "Choose a level"
inline constexpr int32_t kLocked = 55;            // "Locked": a level not yet opened
inline constexpr int32_t kUnlockHint = 56;        // "10 correct answers in level {1}": what opens a locked level

// ---- Sign-in and leaderboard overlay
inline constexpr int32_t kLeaderboard = 60;             // "Leaderboard": overlay title and menu caption
inline constexpr int32_t kClose = 61;                   // "Close": closes the overlay
inline constexpr int32_t kYourRank = 62;                // "Your rank": before the player's own place
inline constexpr int32_t kNotSignedIn = 63;             // "Not signed in"
inline constexpr int32_t kServerUnreachable = 64;       // "The game server cannot be reached."
inline constexpr int32_t kLeaderboardUnreadable = 65;   // "Scores cannot be loaded right now."
inline constexpr int32_t kLeaderboardUnavailable = 66;  // "This leaderboard is not available."
inline constexpr int32_t kNoScoresYet = 67;             // "No scores yet.": an empty leaderboard
inline constexpr int32_t kNoOwnScore = 68;              // "You have no score here yet."

// ---- Captions of the game screens (classic, survival, picture, duel, menus)
inline constexpr int32_t kScore = 71;               // "Score"
inline constexpr int32_t kGold = 72;                // "Gold"
inline constexpr int32_t kTime = 73;                // "Time": the countdown's caption
inline constexpr int32_t kJokers = 74;              // "Jokers": heading of the joker buttons
inline constexpr int32_t kGameOver = 75;            // "Game over"
inline constexpr int32_t kPlayAgain = 76;           // "Play again"
inline constexpr int32_t kLives = 77;               // "Lives": survival mode
inline constexpr int32_t kHint = 78;                // "Hint": picture mode
inline constexpr int32_t kOpponent = 79;            // "Opponent": duel
inline constexpr int32_t kYouWin = 80;              // "You win!": duel result
inline constexpr int32_t kDraw = 81;                // "Draw": duel result
inline constexpr int32_t kYouLose = 82;             // "You lose": duel result
inline constexpr int32_t kNotEnoughGold = 86;       // "Not enough gold": a joker or hint refused
inline constexpr int32_t kFiftyFifty = 87;          // "50/50": the joker that removes two answers
inline constexpr int32_t kSkip = 88;                // "Skip": the joker that passes a question
inline constexpr int32_t kNoConnection = 90;        // "No connection": duel without network
inline constexpr int32_t kTryAgain = 91;            // "Try again": retry after a lost connection
inline constexpr int32_t kSearchingOpponent = 92;   // "Looking for an opponent…"
inline constexpr int32_t kPlay = 93;                // "Play": menu caption
inline constexpr int32_t kQuit = 94;                // "Quit": menu caption
inline constexpr int32_t kLoading = 95;             // "Loading…"
inline constexpr int32_t kMoreGames = 96;           // "More games": the other-games menu
inline constexpr int32_t kTimesUp = 97;             // "Time's up!"
inline constexpr int32_t kStopClock = 100;          // "Stop the clock": the joker that stops the countdown
inline constexpr int32_t kGoldEarned = 101;         // "Gold earned: {1}": the classic end panel
inline constexpr int32_t kNewLevelBest = 102;       // "New best for this level!"
inline constexpr int32_t kLevelBest = 103;          // "Best for this level: {1}/10"
inline constexpr int32_t kBestScore = 104;          // "Best: {1}": the survival end panel
inline constexpr int32_t kNewBest = 105;            // "New best!": the survival end panel
inline constexpr int32_t kJokerSkipLine = 106;      // "Answers for you: {1} gold": the first offer of "Skip"
inline constexpr int32_t kJokerFiftyLine = 107;     // "Hides two wrong answers: {1} gold": of "50/50"
inline constexpr int32_t kJokerClockLine = 108;     // "Stops the clock: {1} gold": of "Stop the clock"
inline constexpr int32_t kAllPicturesSolved = 110;  // "All pictures solved!": picture mode's end panel
inline constexpr int32_t kHowToPlay = 111;          // "How to play": the title of a mode's first-entry card
inline constexpr int32_t kGotIt = 112;              // "Got it": closes that card
inline constexpr int32_t kHowClassic = 113;         // the card of the classic mode
inline constexpr int32_t kHowSurvival = 114;        // the card of the survival mode
inline constexpr int32_t kHowPicture = 115;         // the card of the picture mode
inline constexpr int32_t kHowDuel = 116;            // the card of the duel

// ---- Menus, the promotion box and the rating panel
inline constexpr int32_t kDeveloperPage = 120;     // "Developer page": the maker's page on the app store
inline constexpr int32_t kWebsite = 121;           // "Our website": the maker's web site
inline constexpr int32_t kRateTitle = 122;         // "Enjoying Quillmere?": rating panel title
inline constexpr int32_t kRateText = 123;          // "Rate the game and get 100 gold!"
inline constexpr int32_t kRate = 124;              // "Rate": the rating panel's rate button
inline constexpr int32_t kLater = 125;             // "Later": closes the rating panel
inline constexpr int32_t kDuelLocked = 126;        // "Correct answers needed": over the duel's "n/100"
inline constexpr int32_t kTryOurGame = 127;        // "Try our new game!": the promotion box's heading
inline constexpr int32_t kThanksForPlaying = 128;  // "Thanks for playing!": the page the web game leaves on quitting

// ---- The duel (scene "Trivia")
inline constexpr int32_t kChooseAvatar = 140;     // "Choose your avatar": the selection panel's title
inline constexpr int32_t kFindOpponent = 141;     // "Find an opponent": the control that starts matching
inline constexpr int32_t kVersus = 142;           // "vs": between the two players on the matching panel
inline constexpr int32_t kYou = 143;              // "You": the player's choice marker and letter caption
inline constexpr int32_t kBoth = 144;             // "Both": the marker of a choice both players made
inline constexpr int32_t kGetReady = 145;         // "Get ready!": over the countdown
inline constexpr int32_t kCheckConnection = 146;  // "Check your connection and try again."
// Recorded games: the board's line on the opponent (another player's recorded game, or one the
// game makes up), the sign that the recorded opponent has answered, and the selection panel's
// lines on the player's own recorded games ({1} the other player, {2} the player's score, {3}
// the other's).
inline constexpr int32_t kRecordedGame = 147;       // "A real player's recorded game"
inline constexpr int32_t kSimulatedOpponent = 148;  // "Simulated opponent"
inline constexpr int32_t kOpponentChose = 149;      // "Answered": the recorded opponent chose
inline constexpr int32_t kYourGameWon = 150;        // "{1} played your game: you won {2}-{3}"
inline constexpr int32_t kYourGameLost = 151;       // "{1} played your game: you lost {2}-{3}"
inline constexpr int32_t kYourGameDraw = 152;       // "{1} played your game: a draw, {2}-{3}"

// ---- The player's name and account (the name panel, the recovery code, the settings)
inline constexpr int32_t kNameTitle = 160;            // "Choose your player name": the name panel's title
inline constexpr int32_t kNameHint = 161;             // the name rules: "3 to 16 letters, digits, spaces, _ or -"
inline constexpr int32_t kNameInvalid = 162;          // "This name cannot be used." and the rules
inline constexpr int32_t kNameTaken = 163;            // "This name is taken. Choose another one or one of these:"
inline constexpr int32_t kPlayer = 164;               // "Player": the made-up name's stem ("Player4821")
inline constexpr int32_t kDelete = 165;               // "Delete": removes the last character typed
inline constexpr int32_t kSpace = 166;                // "Space": the keyboard's space bar
inline constexpr int32_t kCapitals = 167;             // "ABC/abc": switches the keyboard's capitals
inline constexpr int32_t kHaveCode = 168;             // "I have a recovery code": moves an account here
inline constexpr int32_t kEnterCode = 169;            // "Type your recovery code": title while typing it
inline constexpr int32_t kWrongCode = 170;            // "This code does not belong to this name."
inline constexpr int32_t kTooManyTries = 171;         // "Too many tries. Try again in an hour."
inline constexpr int32_t kNoAccount = 172;            // "No account under this name can be moved."
inline constexpr int32_t kAccountMoved = 173;         // "Your account is on this device now."
inline constexpr int32_t kRecoveryTitle = 174;        // "Your recovery code": the code panel's title
inline constexpr int32_t kRecoveryText = 175;         // what the code is for, and to keep it secret
inline constexpr int32_t kRecoveryUnavailable = 176;  // "Go online once to get your recovery code."
inline constexpr int32_t kPlayerNameLabel = 177;      // "Player name": the settings' heading
inline constexpr int32_t kChangeName = 178;           // "Change": the settings' control for the name
inline constexpr int32_t kRecoveryButton = 179;       // "Recovery code": the settings' control for the code
inline constexpr int32_t kCancel = 180;               // "Cancel": closes the name panel unchanged
inline constexpr int32_t kMoveFailed = 181;           // "The account could not be moved. Try again later."

// ---- The review of a game's answers (the classic and survival end panels)
inline constexpr int32_t kReviewTitle = 190;     // "Your answers": the review panel's title and its button
inline constexpr int32_t kYourAnswer = 191;      // "Your answer"
inline constexpr int32_t kRightAnswer = 192;     // "Right answer"
inline constexpr int32_t kNoAnswerInTime = 193;  // "No answer in time"
inline constexpr int32_t kEndingQuestion = 194;  // "The question that ended the game"

// ---- Question reports (the report panel on the persistent object, and its controls)
inline constexpr int32_t kReport = 200;             // "Report": the control that opens the report panel
inline constexpr int32_t kReportTitle = 201;        // "Report this question": the panel's title
inline constexpr int32_t kReasonWrong = 203;        // "Wrong answer"
inline constexpr int32_t kReasonSpelling = 204;     // "Spelling or grammar"
inline constexpr int32_t kReasonTranslation = 205;  // "Translation"
inline constexpr int32_t kReasonOther = 206;        // "Other"
inline constexpr int32_t kReportNoteHint = 207;     // "Type a note if you like (up to 200 characters)."
inline constexpr int32_t kChooseReason = 208;       // "Choose a reason first."
inline constexpr int32_t kReportThanks = 209;       // "Thank you! Your report will reach the editors."
inline constexpr int32_t kSend = 210;               // "Send"
inline constexpr int32_t kWhichQuestion = 211;      // "Which question do you want to report?": the duel's list
inline constexpr int32_t kAccountMovedAway = 212;   // "Your account moved to another device. ...": name panel

// Every id above, in order.
inline constexpr int32_t kAll[] = {
    kTitleApps,
    kTitleMenu,
    kTitleMod,
    kTitleLevels,
    kTitleClassic,
    kTitleSurvival,
    kTitlePicture,
    kTitleTrivia,
    kSettingsTitle,
    kLanguageLabel,
    kLanguageName,
    kSoundLabel,
    kSoundOn,
    kSoundOff,
    kConfirm,
    kChooseLanguage,
    kNameEnglish,
    kNameSpanish,
    kNameFrench,
    kNameTurkish,
    kLevel1,
    kLevel2,
    kLevel3,
    kLevel4,
    kLevel5,
    kLevel6,
    kLevel7,
    kLevel8,
    kEasy,
    kMedium,
    kHard,
    kBack,
    kChooseDifficulty,
    kChooseLevel,
    kLocked,
    kUnlockHint,
    kLeaderboard,
    kClose,
    kYourRank,
    kNotSignedIn,
    kServerUnreachable,
    kLeaderboardUnreadable,
    kLeaderboardUnavailable,
    kNoScoresYet,
    kNoOwnScore,
    kScore,
    kGold,
    kTime,
    kJokers,
    kGameOver,
    kPlayAgain,
    kLives,
    kHint,
    kOpponent,
    kYouWin,
    kDraw,
    kYouLose,
    kNotEnoughGold,
    kFiftyFifty,
    kSkip,
    kNoConnection,
    kTryAgain,
    kSearchingOpponent,
    kPlay,
    kQuit,
    kLoading,
    kMoreGames,
    kTimesUp,
    kStopClock,
    kGoldEarned,
    kNewLevelBest,
    kLevelBest,
    kBestScore,
    kNewBest,
    kJokerSkipLine,
    kJokerFiftyLine,
    kJokerClockLine,
    kAllPicturesSolved,
    kHowToPlay,
    kGotIt,
    kHowClassic,
    kHowSurvival,
    kHowPicture,
    kHowDuel,
    kDeveloperPage,
    kWebsite,
    kRateTitle,
    kRateText,
    kRate,
    kLater,
    kDuelLocked,
    kTryOurGame,
    kThanksForPlaying,
    kChooseAvatar,
    kFindOpponent,
    kVersus,
    kYou,
    kBoth,
    kGetReady,
    kCheckConnection,
    kRecordedGame,
    kSimulatedOpponent,
    kOpponentChose,
    kYourGameWon,
    kYourGameLost,
    kYourGameDraw,
    kNameTitle,
    kNameHint,
    kNameInvalid,
    kNameTaken,
    kPlayer,
    kDelete,
    kSpace,
    kCapitals,
    kHaveCode,
    kEnterCode,
    kWrongCode,
    kTooManyTries,
    kNoAccount,
    kAccountMoved,
    kRecoveryTitle,
    kRecoveryText,
    kRecoveryUnavailable,
    kPlayerNameLabel,
    kChangeName,
    kRecoveryButton,
    kCancel,
    kMoveFailed,
    kReviewTitle,
    kYourAnswer,
    kRightAnswer,
    kNoAnswerInTime,
    kEndingQuestion,
    kReport,
    kReportTitle,
    kReasonWrong,
    kReasonSpelling,
    kReasonTranslation,
    kReasonOther,
    kReportNoteHint,
    kChooseReason,
    kReportThanks,
    kSend,
    kWhichQuestion,
    kAccountMovedAway,
};

// The report panel's reasons, in the order of the reasons on the wire.
inline constexpr int32_t kReportReasons[] = {kReasonWrong, kReasonSpelling, kReasonTranslation, kReasonOther};

// The level names by level index (0 = "Level 1").
inline constexpr int32_t kLevelNames[] = {kLevel1, kLevel2, kLevel3, kLevel4, kLevel5, kLevel6, kLevel7, kLevel8};

// The buttons of the first-run panel and the flags of the settings panel, by language index.
inline constexpr int32_t kLanguageNames[] = {kNameEnglish, kNameSpanish, kNameFrench, kNameTurkish};

}  // namespace shell::text_id
