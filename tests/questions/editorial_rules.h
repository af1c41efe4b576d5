// The editorial rules of the question sets that a machine can check: the right answer must not
// stand out by its length or its form, no two questions share their four options or name one
// another's options, and each language keeps its own quotation marks and no-break spaces.
// Every rule returns what it found, one readable line per fault; nothing found means the set
// keeps the rule. The content check runs them on the built-in sets; their own tests run them on
// small records that break each rule.
#pragma once

#include <string>
#include <vector>

#include "questions/sorular.h"

namespace editorial {

// Language index as the game uses it: 0 English, 1 Spanish, 2 French, 3 Turkish.
enum Language { kEnglish = 0, kSpanish = 1, kFrench = 2, kTurkish = 3 };

using Findings = std::vector<std::string>;
using Questions = std::vector<questions::Sorular>;

// Share (0 to 1) of the questions whose right answer is the longest of the four, in characters;
// a right answer tied for the longest with k - 1 wrong ones counts 1/k. By chance it is 1/4.
double rightAnswerLongestShare(const Questions& set);

// The right answer gives itself away by its length (at least 30% and 4 characters longer than
// every wrong one), by being the only one of several words, or by being the only one that
// opens with an article of the language.
Findings lengthAndFormGiveaways(const Questions& set, Language lang);

// Quotation marks and no-break spaces: English and Turkish quote with paired straight double
// quotes, Spanish with « », French with « » and a no-break space inside each; French puts a
// no-break space before ? ! : ; (a factorial's ! after a digit excepted) and between a number
// and its unit (42,195 km), the others no space before those signs at all. No shown text in Spanish, English or Turkish
// holds a no-break space, and none holds two spaces in a row.
Findings typographyFaults(const Questions& set, Language lang);

// Two questions whose four options are the same, case and outer spaces aside.
Findings sameFourOptions(const Questions& set, Language lang);

// An option of one question that another question's text names, so that reading one tells
// something about the other: an option of several words standing in the text as whole words,
// or an option that is the whole of a title or word the text quotes.
Findings optionsNamedInOtherTexts(const Questions& set);

// The rank of the right answer among the four values (0 the smallest, 3 the largest) of a
// question whose four options are numbers, each with or without a unit ("1989", "42,195 km");
// -1 for any other question, and for one with two equal values. The decimal sign is the
// language's: a point in English, a comma in the other three.
int rightAnswerRank(const questions::Sorular& q, Language lang);

// Over the questions whose four options are numbers, where the right answer stands among the
// values: a player who learns that it is seldom the smallest or the largest answers without
// knowing. Each of the four ranks must hold between 15% and 35% of those questions.
Findings numericRankSpread(const Questions& set, Language lang);

// A word of the question that the right option alone shares with it, whole or by a common
// stem of five letters or more ("the Gregorian calendar" and "Gregory XIII" among three other
// popes): a pointer at the answer, or harmless. Listed for the editor to read, not refused.
Findings wordsSharedWithTheRightOptionAlone(const Questions& set);

}  // namespace editorial
