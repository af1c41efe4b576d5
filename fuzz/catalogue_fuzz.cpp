// libFuzzer target for the other-games catalogue: any bytes as the server's answer or as the
// cache in the data folder. A catalogue that reads accounts for every element of its array
// (an entry or a skipped element, in order), keeps only web addresses, and the text the game
// writes to its cache reads back as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/catalogue.h"
#include "shell/web_address.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool sameEntry(const services::DigerUygulama& a, const services::DigerUygulama& b) {
  return a.UygulamaID == b.UygulamaID && a.UygulamaAdi == b.UygulamaAdi && a.ResimURL == b.ResimURL &&
         a.UygulamaURL == b.UygulamaURL && a.PaketAdi == b.PaketAdi;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto catalogue = services::readCatalogue(text, why);
  if (!catalogue) {
    check(!why.empty());
    return 0;
  }
  check(size <= services::kCatalogueMaxBytes);
  check(catalogue->document.is_array());
  check(catalogue->entries.size() + catalogue->skipped.size() == catalogue->document.size());
  for (size_t i = 1; i < catalogue->skipped.size(); ++i)
    check(catalogue->skipped[i - 1].first < catalogue->skipped[i].first);
  for (const auto& e : catalogue->entries) {
    check(shell::isWebAddress(e.ResimURL));
    check(shell::isWebAddress(e.UygulamaURL));
  }

  const std::string cached = catalogue->document.dump();
  if (cached.size() > services::kCatalogueMaxBytes) return 0;  // the game does not write such a cache
  const auto again = services::readCatalogue(cached, why);
  check(again.has_value());
  check(again->entries.size() == catalogue->entries.size());
  for (size_t i = 0; i < again->entries.size(); ++i) check(sameEntry(again->entries[i], catalogue->entries[i]));
  return 0;
}
