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

// Written as an escape and joined into the texts with +, because typed directly into a literal it
// would look just like an ordinary space.
const std::string kNbsp = "\u00a0";

// Wraps a single record in a set, since the rules take whole sets. The right answer comes first of
// the four options and the three wrong ones follow, the order every record in these tests uses.
Questions one(const std::string& text, const std::string& right, const std::string& a, const std::string& b,
              const std::string& c) {
  Questions set;
  set.emplace_back(1, text, right, a, b, c);
  return set;
}

// One record and whether it should be faulted. The flag stands for at least one finding, whichever
// part of the rule makes it, so a row does not pin down which part spoke.
struct GiveawayCase {
  const char* what;
  Language lang;
  std::string right, a, b, c;
  bool fault;
};

TEST(EditorialRules, TheRightAnswerMustNotStandOutByLengthWordsOrArticle) {
  // The length part needs both its limits. "Eucalyptus" has 10 characters against 6 for "Acacia",
  // 4 more and about 67% longer, so it is found; "Alexander Graham Bell" has 21 against 17, also 4
  // more but only about 24%, so it is not. Other rows keep length out of play: "San Marino" is
  // shorter than "Liechtenstein", and "The General" is as long as "It Happened", which also has
  // two words, so only the article sets it apart.
  const GiveawayCase cases[] = {
      {"30% and 4 characters longer", editorial::kEnglish, "Eucalyptus", "Acacia", "Oak", "Pine", true},
      {"30% longer but only 3 characters", editorial::kEnglish, "Tenth", "Six", "Ten", "Two", false},
      {"4 characters longer but under 30%", editorial::kEnglish, "Alexander Graham Bell", "Guglielmo Marconi",
       "Thomas Edison", "Nikola Tesla", false},
      {"the only one of several words", editorial::kEnglish, "San Marino", "Andorra", "Monaco", "Liechtenstein",
       true},
      {"several words among others of several words", editorial::kEnglish, "San Marino", "Vatican City", "Monaco",
       "Malta", false},
      {"a no-break space also parts words", editorial::kFrench, "Mouche" + kNbsp + "x", "Moustique",
       "Taon", "Guêpe", true},
      {"the only one with an article", editorial::kEnglish, "The General", "Wings", "Sunrise", "It Happened",
       true},
      {"a Spanish article", editorial::kSpanish, "El cantor", "Alas", "Amanecer", "Napoleón", true},
      {"a French elided article", editorial::kFrench, "L'Aurore", "Metropolis", "Les Ailes", "Napoléon", false},
      {"a French elided article alone", editorial::kFrench, "L'Aurore", "Metropolis", "Ailes", "Napoléon", true},
      {"an article in Turkish is no such thing", editorial::kTurkish, "Bir", "İki", "Üç", "Dört", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const Findings f = editorial::lengthAndFormGiveaways(one("Which?", k.right, k.a, k.b, k.c), k.lang);
    // Both directions are checked: a missed fault and a false alarm each fail. The message has to
    // test for an empty list first, because front() on an empty vector is undefined and a missed
    // fault gives just that.
    EXPECT_EQ(!f.empty(), k.fault) << (f.empty() ? std::string("nothing found") : f.front());
  }
}

// The four records cover a sole longest, a tie of two, a shorter right answer and a tie of all
// four. Their shares add up to 1.75, so the result is 0.4375.
TEST(EditorialRules, TheLongestShareSharesTiesOut) {
  Questions set;
  set.emplace_back(1, "?", "Longest", "a", "b", "c");    // 1
  set.emplace_back(2, "?", "tie", "tie", "x", "y");      // 1/2
  set.emplace_back(3, "?", "ab", "abc", "abcd", "a");    // 0
  set.emplace_back(4, "?", "same", "four", "long", "ones");  // 1/4
  EXPECT_DOUBLE_EQ(editorial::rightAnswerLongestShare(set), (1 + 0.5 + 0 + 0.25) / 4);
  // Characters, not bytes: "Işık" is four characters long, "Isik" too.
  Questions turkish;
  // In UTF-8 "Işık" takes 6 bytes and "Isik" 4. Counting bytes would make the right answer the
  // sole longest and give 1 instead of the tie's 0.5.
  turkish.emplace_back(1, "?", "Işık", "Isik", "a", "b");
  EXPECT_DOUBLE_EQ(editorial::rightAnswerLongestShare(turkish), 0.5);
}

// Only the question's text varies from row to row; the language decides which marks and spaces are
// right for it, so the same guillemets pass in Spanish and are a fault in English.
struct TypographyCase {
  const char* what;
  Language lang;
  std::string text;
  bool fault;
};

TEST(EditorialRules, EachLanguageKeepsItsQuotationMarksAndSpaces) {
  const std::string nb = kNbsp;
  // The faulty French rows that are not about the final question mark still put a no-break space
  // before it, so that the fault under test is the only one. In the row with "1902" that space is
  // there too, and the fault is the ordinary space standing next to it. The factorial row has its
  // ! straight after the digit 0, while its question mark still needs the space.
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
      {"French no-break space missing inside «", editorial::kFrench, "Qui a écrit «Hamlet" + nb + "»" + nb + "?",
       true},
      {"French no-break space missing inside »", editorial::kFrench, "Qui a écrit «" + nb + "Hamlet»" + nb + "?",
       true},
      {"French straight quotes", editorial::kFrench, "Qui a écrit \"Hamlet\"" + nb + "?", true},
      {"French space and no-break space", editorial::kFrench, "En quelle année 1902 " + nb + "?", true},
      {"English two spaces", editorial::kEnglish, "Who wrote  it?", true},
      {"French factorial", editorial::kFrench, "Que vaut 0! (factorielle)" + nb + "?", false},
      {"Turkish straight quotes", editorial::kTurkish, "\"Hamlet\" oyununu kim yazdı?", false},
      {"Turkish guillemets", editorial::kTurkish, "«Hamlet» oyununu kim yazdı?", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The options are bare letters with no quotes, spaces or punctuation, so a finding can only
    // come from the text.
    const Findings f = editorial::typographyFaults(one(k.text, "a", "b", "c", "d"), k.lang);
    EXPECT_EQ(!f.empty(), k.fault) << (f.empty() ? std::string("nothing found") : f.front());
  }
  // The answers are read too.
  EXPECT_FALSE(editorial::typographyFaults(one("Quoi" + nb + "?", "«Ceci»", "b", "c", "d"), editorial::kFrench)
                   .empty());
}

// The set grows in two stages: first a pair that merely overlaps, then two later records that each
// repeat an earlier one's options.
TEST(EditorialRules, TwoQuestionsMustNotShareTheirFourOptions) {
  Questions set;
  set.emplace_back(10, "How many days are there in a week?", "7", "5", "6", "8");
  // Shares only 5 and 6 with question 10. A partial overlap is no fault; all four options must
  // match.
  set.emplace_back(17, "How many strings does a violin have?", "4", "3", "5", "6");
  EXPECT_TRUE(editorial::sameFourOptions(set, editorial::kEnglish).empty());
  // The same options in another order and case are the same four.
  set.emplace_back(202, "How many points is the black ball worth?", "8 ", "6", "7", "5");
  // Questions 300 and 301 have the same four names, but the right answer differs and so does the
  // case. Which option is right plays no part in the comparison, just as 8 is right in question
  // 202 and 7 in question 10.
  set.emplace_back(300, "Who wrote it?", "Leo Tolstoy", "Anton Chekhov", "Ivan Turgenev", "Fyodor Dostoevsky");
  set.emplace_back(301, "Who wrote that?", "fyodor dostoevsky", "LEO TOLSTOY", "Anton Chekhov", "Ivan Turgenev");
  const Findings f = editorial::sameFourOptions(set, editorial::kEnglish);
  // An assertion that ends the test here, because the lines below index f[0] and f[1]. The exact
  // count also shows that question 17 is still not reported.
  ASSERT_EQ(f.size(), 2u);
  // The finding is put on the later question and names the earlier one it repeats. Searching for a
  // part of the line leaves the rest of its wording free.
  EXPECT_NE(f[0].find("question 202: the same four options as question 10"), std::string::npos) << f[0];
  EXPECT_NE(f[1].find("question 301: the same four options as question 300"), std::string::npos) << f[1];
}

// Options of several words and single words are treated differently: "Francis Drake" counts
// wherever it stands as whole words, so "Francis Drakes" does not match, while "Metropolis" counts
// only when it is the entire quotation, so neither the bare word nor "Metropolis Now" does.
TEST(EditorialRules, AQuestionMustNotNameAnotherQuestionsOption) {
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
    // Stays the same for every row, so only the other question's text decides the result. Its own
    // text quotes nothing and holds none of the other question's options as a quotation.
    set.emplace_back(1, "Which film came first?", "The Jazz Singer", "Metropolis", "Francis Drake", "Wings");
    // Single letters as options cannot be named by question 1, since a one-word option counts only
    // inside quotation marks. Any finding therefore comes from this text naming an option of
    // question 1.
    set.emplace_back(2, k.otherText, "a", "b", "c", "d");
    // The call takes no language, so straight quotes, guillemets and guillemets with inner
    // no-break spaces must all be recognised by the same reading.
    const Findings f = editorial::optionsNamedInOtherTexts(set);
    EXPECT_EQ(!f.empty(), k.fault) << (f.empty() ? std::string("nothing found") : f.front());
  }
}

}  // namespace
