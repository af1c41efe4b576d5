// How the server tells player names apart: one folded form per name.
#include <gtest/gtest.h>

#include "name_fold.h"

namespace quillmere::server {
namespace {

TEST(NameFold, CaseUnicodeFormAndTheTurkishIFoldAlike) {
  const std::pair<const char*, const char*> same[] = {
      {"Ada", "ADA"},
      {"Ada", "aDa"},
      {"Zoë", "Zoe\xCC\x88"},  // composed against base letter and combining
                               // diaeresis
      {"ZOË", "zoë"},
      {"İz", "iz"},
      {"IZ", "ız"},
      {"İz", "ız"},
      {"Şule", "şULE"},
      {"Straße", "STRASSE"},
      {"Ａｄａ", "ada"},  // full-width letters, a compatibility form
  };
  for (const auto& [a, b] : same) EXPECT_EQ(folded_name(a), folded_name(b)) << a << " / " << b;
  const std::pair<const char*, const char*> different[] = {
      {"Ada", "Adb"},
      {"Zoe", "Zoë"},
      {"Sule", "Şule"},
      {"Ada", "Ada2"},
  };
  for (const auto& [a, b] : different) EXPECT_NE(folded_name(a), folded_name(b)) << a << " / " << b;
}

TEST(NameFold, ComposedFormIsStoredAndBadUtf8HasNoForm) {
  EXPECT_EQ(composed_name("Zoe\xCC\x88"), "Zoë");
  EXPECT_EQ(composed_name("Ada"), "Ada");
  EXPECT_FALSE(composed_name("Ad\xFF"));
  EXPECT_FALSE(folded_name("\xC0\xAF"));
}

}  // namespace
}  // namespace quillmere::server
