// The editorial rules on small records: each rule finds the fault it is written for, and says
// nothing about a record that keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/questions/editorial_rules.h"

using editorial::Findings;
using editorial::Language;
using editorial::Questions;
using questions::Sorular;

namespace {

// A no-break space looks like an ordinary one in an editor, so the tests join this constant into
// their texts to make the place of each one visible.
const std::string kNbsp = "\u00a0";

// Wraps a single record, always number 1, in a set, because the rules take whole sets. The right
// answer comes first and the three wrong ones after it, the order in which the record's
// constructor is called throughout these tests.
Questions one(const std::string& text, const std::string& right, const std::string& a, const std::string& b,
              const std::string& c) {
  Questions set;
  set.emplace_back(1, text, right, a, b, c);
  return set;
}

// One row of the table below: the right answer, the three wrong ones, and whether the rule must
// report anything. Only the presence of a finding is compared, not which of the giveaways it
// names.
struct GiveawayCase {
  const char* what;
  Language lang;
  std::string right, a, b, c;
  bool fault;
};

// Both length limits must be passed together. "Eucalyptus" has 10 characters against 6 for
// "Acacia", 4 more and about 67% longer, so it is reported; "Alexander Graham Bell" has 21 against
// 17, also 4 more but only about 24% longer, so it is not.
TEST(EditorialRules, TheRightAnswerMustNotStandOutByLengthWordsOrArticle) {
  // In the rows on words and articles the right answer stays under the length limits, so that
  // length cannot be what is reported: "San Marino" is shorter than "Liechtenstein", and
  // "L'Aurore" shorter than "Metropolis". "Les Ailes" clears "L'Aurore" because a wrong answer
  // then opens with an article too.
  const GiveawayCase cases[] = {
      {"30% and 4 characters longer", editorial::kEnglish, "Eucalyptus", "Acacia", "Oak", "Pine", true},
      {"30% longer but only 3 characters", editorial::kEnglish, "Tenth", "Six", "Ten", "Two", false},
      {"4 characters longer but under 30%", editorial::kEnglish, "Alexander Graham Bell", "Guglielmo Marconi",
       "Thomas Edison", "Nikola Tesla", false},
      {"the only one of several words", editorial::kEnglish, "San Marino", "Andorra", "Monaco", "Liechtenstein", true},
      {"several words among others of several words", editorial::kEnglish, "San Marino", "Vatican City", "Monaco",
       "Malta", false},
      {"a no-break space also parts words", editorial::kFrench, "Mouche" + kNbsp + "x", "Moustique", "Taon", "Guêpe",
       true},
      {"the only one with an article", editorial::kEnglish, "The General", "Wings", "Sunrise", "It Happened", true},
      {"a Spanish article", editorial::kSpanish, "El cantor", "Alas", "Amanecer", "Napoleón", true},
      {"a French elided article", editorial::kFrench, "L'Aurore", "Metropolis", "Les Ailes", "Napoléon", false},
      {"a French elided article alone", editorial::kFrench, "L'Aurore", "Metropolis", "Ailes", "Napoléon", true},
      {"an article in Turkish is no such thing", editorial::kTurkish, "Bir", "İki", "Üç", "Dört", false},
  };
  for (const auto& k : cases) {
    // Every row runs through the same two lines, so a failure would not tell which row it came
    // from without this label.
    SCOPED_TRACE(k.what);
    // The question text is the same neutral word for each row; what differs is the options and the
    // language.
    const Findings f = editorial::lengthAndFormGiveaways(one("Which?", k.right, k.a, k.b, k.c), k.lang);
    // An unexpected finding is printed to show what the rule objected to. The test for emptiness
    // must come first, since front() on an empty vector is undefined.
    EXPECT_EQ(!f.empty(), k.fault) << (f.empty() ? std::string("nothing found") : f.front());
  }
}

// Each record adds 1/k to the sum when its right answer is among the k longest options and 0 when
// a wrong one is longer; the share is that sum divided by the number of questions.
TEST(EditorialRules, TheLongestShareSharesTiesOut) {
  Questions set;
  set.emplace_back(1, "?", "Longest", "a", "b", "c");        // 1
  set.emplace_back(2, "?", "tie", "tie", "x", "y");          // 1/2
  set.emplace_back(3, "?", "ab", "abc", "abcd", "a");        // 0
  set.emplace_back(4, "?", "same", "four", "long", "ones");  // 1/4
  // The sum is 1.75 over four questions, a share of 0.4375. Leaving ties out, or counting them in
  // full, would give another number.
  EXPECT_DOUBLE_EQ(editorial::rightAnswerLongestShare(set), (1 + 0.5 + 0 + 0.25) / 4);
  // Characters, not bytes: "Işık" is four characters long, "Isik" too.
  Questions turkish;
  // In UTF-8 "ş" and "ı" take two bytes each, so "Işık" is 6 bytes against 4 for "Isik". A count
  // of bytes would make it the sole longest and give 1 instead of the tie's 0.5.
  turkish.emplace_back(1, "?", "Işık", "Isik", "a", "b");
  EXPECT_DOUBLE_EQ(editorial::rightAnswerLongestShare(turkish), 0.5);
}

// Holds only a question text, as the options are filled in by the loop.
struct TypographyCase {
  const char* what;
  Language lang;
  std::string text;
  bool fault;
};

TEST(EditorialRules, EachLanguageKeepsItsQuotationMarksAndSpaces) {
  const std::string nb = kNbsp;
  // Each faulty French row breaks the rule in one place and keeps the rest correct, so a row fails
  // if that one check is lost. Keep to this when adding rows: a French text that ends in a bare
  // "?" would be reported whatever else it is meant to show.
  const TypographyCase cases[] = {
      {"English straight quotes in pairs", editorial::kEnglish, "Who wrote \"Hamlet\"?", false},
      {"English unpaired quote", editorial::kEnglish, "Who wrote \"Hamlet?", true},
      {"English guillemets", editorial::kEnglish, "Who wrote «Hamlet»?", true},
      {"English curly quotes", editorial::kEnglish, "Who wrote \u201cHamlet\u201d?", true},
      {"English space before the question mark", editorial::kEnglish, "Who wrote it ?", true},
      {"English no-break space", editorial::kEnglish, "Who wrote" + nb + "it?", true},
      {"Spanish guillemets", editorial::kSpanish, "¿Quién escribió «Hamlet»?", false},
      {"Spanish straight quotes", editorial::kSpanish, "¿Quién escribió \"Hamlet\"?", true},
      {"Spanish guillemet never closed", editorial::kSpanish, "¿Quién escribió «Hamlet?", true},
      {"Spanish guillemet closing nothing", editorial::kSpanish, "¿Quién escribió Hamlet»?", true},
      {"French as it should be", editorial::kFrench, "Qui a écrit «" + nb + "Hamlet" + nb + "»" + nb + "?", false},
      {"French ordinary space before ?", editorial::kFrench, "Qui a écrit «" + nb + "Hamlet" + nb + "» ?", true},
      {"French nothing before ?", editorial::kFrench, "Quel pays?", true},
      {"French nothing before :", editorial::kFrench, "Aïda est esclave: de quel pays" + nb + "?", true},
      {"French no-break space missing inside «", editorial::kFrench, "Qui a écrit «Hamlet" + nb + "»" + nb + "?", true},
      {"French no-break space missing inside »", editorial::kFrench, "Qui a écrit «" + nb + "Hamlet»" + nb + "?", true},
      {"French straight quotes", editorial::kFrench, "Qui a écrit \"Hamlet\"" + nb + "?", true},
      {"French space and no-break space", editorial::kFrench, "En quelle année 1902 " + nb + "?", true},
      {"English two spaces", editorial::kEnglish, "Who wrote  it?", true},
      {"French factorial", editorial::kFrench, "Que vaut 0! (factorielle)" + nb + "?", false},
      {"Turkish straight quotes", editorial::kTurkish, "\"Hamlet\" oyununu kim yazdı?", false},
      {"Turkish guillemets", editorial::kTurkish, "«Hamlet» oyununu kim yazdı?", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The single-letter options hold no quotation marks, signs or spaces, so a finding can only
    // come from the text.
    const Findings f = editorial::typographyFaults(one(k.text, "a", "b", "c", "d"), k.lang);
    EXPECT_EQ(!f.empty(), k.fault) << (f.empty() ? std::string("nothing found") : f.front());
  }
  // The answers are read too.
  EXPECT_FALSE(
      editorial::typographyFaults(one("Quoi" + nb + "?", "«Ceci»", "b", "c", "d"), editorial::kFrench).empty());
}

TEST(EditorialRules, TwoQuestionsMustNotShareTheirFourOptions) {
  Questions set;
  // These two questions have 5 and 6 in common but not all four options, which must not count as a
  // match.
  set.emplace_back(10, "How many days are there in a week?", "7", "5", "6", "8");
  set.emplace_back(17, "How many strings does a violin have?", "4", "3", "5", "6");
  EXPECT_TRUE(editorial::sameFourOptions(set, editorial::kEnglish).empty());
  // The same options in another order and case are the same four.
  set.emplace_back(202, "How many points is the black ball worth?", "8 ", "6", "7", "5");
  // The right answer here is a wrong one in question 301, and the other way round: the four
  // options are compared as a group, whichever of them is right.
  set.emplace_back(300, "Who wrote it?", "Leo Tolstoy", "Anton Chekhov", "Ivan Turgenev", "Fyodor Dostoevsky");
  set.emplace_back(301, "Who wrote that?", "fyodor dostoevsky", "LEO TOLSTOY", "Anton Chekhov", "Ivan Turgenev");
  const Findings f = editorial::sameFourOptions(set, editorial::kEnglish);
  // Stops the test on a wrong count, because the lines below index both findings. Each finding is
  // told under the later question and names the earlier one.
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NE(f[0].find("question 202: the same four options as question 10"), std::string::npos) << f[0];
  EXPECT_NE(f[1].find("question 301: the same four options as question 300"), std::string::npos) << f[1];
}

TEST(EditorialRules, AQuestionMustNotNameAnotherQuestionsOption) {
  // Only the second question's text varies; the options it may give away stay the same in every
  // row.
  struct Case {
    const char* what;
    std::string otherText;
    bool fault;
  };
  const std::string nb = kNbsp;
  // Question 1's options are a film title and a name of several words.
  const Case cases[] = {
      {"a quoted title that is an option", "Who directed the 1927 silent film \"Metropolis\"?", true},
      {"the same title in guillemets", "¿Quién dirigió «Metropolis»?", true},
      {"a French quotation with its no-break spaces", "Qui a réalisé «" + nb + "Metropolis" + nb + "»" + nb + "?",
       true},
      {"a name of several words as whole words", "Which ship did Francis Drake sail round the world?", true},
      {"a name of several words inside longer words", "Who were the Francis Drakes of Spain?", false},
      {"a single-word option unquoted", "Which city was Metropolis modelled on?", false},
      {"a single-word option as part of a longer quotation", "Who wrote \"Metropolis Now\"?", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Questions set;
    // Holds both kinds of option the rule treats differently: "Francis Drake" is enough as whole
    // words anywhere in a text, while "Metropolis" counts only when it fills a quotation by
    // itself.
    set.emplace_back(1, "Which film came first?", "The Jazz Singer", "Metropolis", "Francis Drake", "Wings");
    // The options are single letters that the first question's text neither quotes nor names, so a
    // finding can only run from this text to the first question's options.
    set.emplace_back(2, k.otherText, "a", "b", "c", "d");
    const Findings f = editorial::optionsNamedInOtherTexts(set);
    EXPECT_EQ(!f.empty(), k.fault) << (f.empty() ? std::string("nothing found") : f.front());
  }
}

}  // namespace

namespace {

// The ranks depend on how the numbers are read. "1,000" in English must be 1000 to rank 3 above
// 999; read as a decimal 1 it would rank 0. The French "8 848 m" must be joined to 8848, since its
// first group alone would tie with that of "8 611 m".
TEST(EditorialRules, NumericOptionsAreReadInEachLanguagesOwnForm) {
  struct Case {
    const char* what;
    Language lang;
    std::string right, a, b, c;
    int rank;
  };
  const std::string nb = kNbsp;
  const Case cases[] = {
      {"years", editorial::kEnglish, "1903", "1908", "1911", "1914", 0},
      {"the largest", editorial::kEnglish, "366", "364", "365", "363", 3},
      {"English decimal point and a unit", editorial::kEnglish, "3.05 m", "2.85 m", "3.25 m", "3.50 m", 1},
      {"French decimal comma and a no-break space", editorial::kFrench, "42,195" + nb + "km", "41,842" + nb + "km",
       "43,165" + nb + "km", "39,625" + nb + "km", 2},
      {"a comma is no decimal sign in English", editorial::kEnglish, "1,000", "999", "10", "100", 3},
      {"a French group of thousands", editorial::kFrench, "8" + nb + "848" + nb + "m", "8" + nb + "611" + nb + "m",
       "7" + nb + "000" + nb + "m", "950" + nb + "m", 3},
      {"a name that holds a number is not a number", editorial::kEnglish, "Luna 9", "Surveyor 1", "Luna 2", "Ranger 7",
       -1},
      {"a number followed by words", editorial::kEnglish, "5 million years", "4", "3", "2", -1},
      {"two equal values", editorial::kEnglish, "5", "5.0", "6", "7", -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The rank is worked out for one question, so the record is passed directly and not wrapped in
    // a set.
    EXPECT_EQ(editorial::rightAnswerRank(Sorular(1, "How many?", k.right, k.a, k.b, k.c), k.lang), k.rank);
  }
}

TEST(EditorialRules, TheRightNumberMustNotKeepToTheMiddleValues) {
  // Eight questions, the right answer each time one of the two middle values, never the
  // smallest or the largest: a player who knows that answers half of them by the mean.
  Questions middle;
  // The four values are always 4, 5, 6 and 7. Even turns have 5 as the right answer, rank 1, and
  // odd turns have 6, rank 2, so the ranks hold 0%, 50%, 50% and 0% and all four fall outside the
  // 15% to 35% band.
  for (int i = 0; i < 8; ++i) middle.emplace_back(i + 1, "How many?", i % 2 ? "6" : "5", "4", "7", i % 2 ? "5" : "6");
  const Findings f = editorial::numericRankSpread(middle, editorial::kEnglish);
  ASSERT_EQ(f.size(), 4u);  // none the smallest or the largest, half each of the middle ranks
  // The findings come in order of rank, so the first one is about the smallest value.
  EXPECT_NE(f[0].find("the smallest of the four values in 0 of 8"), std::string::npos) << f[0];

  // Two at each rank keep the rule; other questions do not count.
  Questions spread;
  const char* const rights[] = {"1", "2", "3", "4"};
  // Against 1.5, 2.5 and 3.5 the right answers 1, 2, 3 and 4 take ranks 0, 1, 2 and 3. Each comes
  // up twice in eight questions, 25%, inside the band.
  for (int i = 0; i < 8; ++i) spread.emplace_back(i + 1, "How many?", rights[i % 4], "1.5", "2.5", "3.5");
  spread.emplace_back(9, "Which?", "Paris", "Rome", "Oslo", "Bern");
  EXPECT_TRUE(editorial::numericRankSpread(spread, editorial::kEnglish).empty());
}

TEST(EditorialRules, FrenchPartsANumberFromItsUnitWithANoBreakSpace) {
  const std::string nb = kNbsp;
  struct Case {
    const char* what;
    std::string text;
    bool fault;
  };
  // Every text ends with a no-break space and its question mark, so the end of the sentence is
  // never the fault. "1789 mourut" guards against taking the first letter of a word for the unit
  // m.
  const Case cases[] = {
      {"an ordinary space before km", "Un marathon mesure 42,195 km" + nb + "?", true},
      {"a no-break space before km", "Un marathon mesure 42,195" + nb + "km" + nb + "?", false},
      {"an ordinary space before a percentage", "Environ 71 % de la surface" + nb + "?", true},
      {"a number followed by a word", "Combien de joueurs en 1998 et 2018" + nb + "?", false},
      {"a word that starts like a unit", "En 1789 mourut le roi" + nb + "?", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const Findings f = editorial::typographyFaults(one(k.text, "a", "b", "c", "d"), editorial::kFrench);
    EXPECT_EQ(!f.empty(), k.fault) << (f.empty() ? std::string("nothing found") : f.front());
  }
  // The other languages write an ordinary space there.
  EXPECT_TRUE(
      editorial::typographyFaults(one("How long is it, 42.195 km?", "a", "b", "c", "d"), editorial::kEnglish).empty());
}

// "Gregorian" and "Gregory" share "gregor", six letters, and "plates" and "Plated" share "plate",
// exactly the five that are needed. "lizard" is not listed when wrong options hold it too, nor is
// "the", which is too short.
TEST(EditorialRules, AWordTheRightOptionAloneSharesWithTheQuestionIsListed) {
  struct Case {
    const char* what;
    std::string text, right, a, b, c;
    bool listed;
  };
  const Case cases[] = {
      {"a stem of five letters", "Which pope gave his name to the Gregorian calendar?", "Gregory XIII", "Pius V",
       "Sixtus V", "Urban VIII", true},
      {"the same word", "Which dinosaur had two rows of plates along its back?", "Plated lizard", "Horned face",
       "Tyrant lizard", "Swift thief", true},
      {"shared with a wrong option too", "Which lizard was the largest?", "Tyrant lizard", "Swift lizard",
       "Horned face", "Thunder lizard", false},
      {"short words do not count", "Who was the first man on the Moon?", "Neil Armstrong of the USA", "Buzz Aldrin",
       "Yuri Gagarin", "John Glenn", false},
      {"nothing shared", "Which organ pumps blood?", "Heart", "Lungs", "Liver", "Stomach", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const Findings f = editorial::wordsSharedWithTheRightOptionAlone(one(k.text, k.right, k.a, k.b, k.c));
    // The expected value is called listed, not fault, because this rule only gives the editor
    // something to read.
    EXPECT_EQ(!f.empty(), k.listed) << (f.empty() ? std::string("nothing found") : f.front());
  }
}

}  // namespace
