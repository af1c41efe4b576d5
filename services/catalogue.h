// The other-games catalogue "OtherGames.json" from the game server: a JSON array of entries
// {"UygulamaID": int, "UygulamaAdi", "ResimURL", "UygulamaURL", "PaketAdi": strings}. The
// catalogue and its pictures are outside input, so everything here is strict: the document
// has a size limit, must be an array, and an entry that is not exactly such an object, or whose
// addresses are not http or https, is skipped with a reason for the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace services {

// The largest catalogue and picture the game takes from the server.
inline constexpr size_t kCatalogueMaxBytes = 64 * 1024;
inline constexpr size_t kPictureMaxBytes = 2 * 1024 * 1024;

// One catalogue entry.
struct DigerUygulama {
  DigerUygulama() = default;
  DigerUygulama(int32_t UygulamaID, std::string UygulamaAdi, std::string ResimURL, std::string UygulamaURL,
                std::string PaketAdi)
      : UygulamaID(UygulamaID),
        UygulamaAdi(std::move(UygulamaAdi)),
        ResimURL(std::move(ResimURL)),
        UygulamaURL(std::move(UygulamaURL)),
        PaketAdi(std::move(PaketAdi)) {}

  int32_t UygulamaID = 0;
  std::string UygulamaAdi;
  std::string ResimURL;
  std::string UygulamaURL;
  std::string PaketAdi;
};

// The catalogue document: the parsed array, or none (with the reason) when the text is too
// large, is not JSON or is not an array.
std::optional<nlohmann::json> parseCatalogue(std::string_view text, std::string& why);

// The entry built from one array element, or none (with the reason) when the element is not an
// object with the five keys of their types, the id outside 32 bits, or an address not http(s).
std::optional<DigerUygulama> entryFrom(const nlohmann::json& element, std::string& why);

// A whole catalogue read from outside text (the server's answer or the cache in the data
// folder): the parsed document, the entries built from its elements in order, and the reason
// for each element that was skipped, by its position in the array.
// Its implicit moves are those of json and vector, which do not throw; clang-tidy cannot see
// through json's invariant assertion.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Catalogue {
  nlohmann::json document;
  std::vector<DigerUygulama> entries;
  std::vector<std::pair<size_t, std::string>> skipped;
};

// The catalogue in `text`, or none (with the reason) when parseCatalogue refuses the text.
std::optional<Catalogue> readCatalogue(std::string_view text, std::string& why);

// Whether the bytes start like a picture the game can show (PNG or JPEG).
bool looksLikePicture(std::string_view bytes);

}  // namespace services
