// The strict reading of the other-games catalogue (see catalogue.h).
#include "services/catalogue.h"

#include "engine/json_depth.h"
#include "engine/json_int.h"
#include "shell/web_address.h"

namespace services {

namespace {

// Turns the catalogue text into checked entries in two stages. parseCatalogue judges the document
// as a whole, and a failure there gives no catalogue, only a reason in `why`. readCatalogue then
// passes each element to entryFrom, where a failure costs just that element. The levels counted
// here are the array, its objects and one spare.
constexpr int kCatalogueLevels = 3;

bool readString(const nlohmann::json& object, const char* key, std::string& out, std::string& why) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) {
    why = std::string("\"") + key + "\" is missing or not a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

// Compares only the leading bytes, the 8-byte PNG signature or the first 3 bytes of a JPEG;
// shorter input, empty included, gives false.
bool looksLikePicture(std::string_view bytes) {
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  static constexpr std::string_view kJpeg("\xff\xd8\xff", 3);
  return bytes.starts_with(kPng) || bytes.starts_with(kJpeg);
}

std::optional<nlohmann::json> parseCatalogue(std::string_view text, std::string& why) {
  if (text.size() > kCatalogueMaxBytes) {
    why = "the catalogue is larger than " + std::to_string(kCatalogueMaxBytes) + " bytes";
    return std::nullopt;
  }
  // An array of flat objects; one level more is left for fields the game does not read.
  bool tooDeep = false;
  auto doc = engine::parseJsonNested(text, kCatalogueLevels, &tooDeep);
  // Tested before is_discarded, so that deep nesting is reported as such whatever the parser
  // returned for it.
  if (tooDeep) {
    why = "the catalogue nests deeper than " + std::to_string(kCatalogueLevels) + " levels";
    return std::nullopt;
  }
  if (doc.is_discarded()) {
    why = "the catalogue is not JSON";
    return std::nullopt;
  }
  if (!doc.is_array()) {
    why = "the catalogue is not a JSON array";
    return std::nullopt;
  }
  return doc;
}

std::optional<DigerUygulama> entryFrom(const nlohmann::json& element, std::string& why) {
  if (!element.is_object()) {
    why = "not an object";
    return std::nullopt;
  }
  auto id = element.find("UygulamaID");
  if (id == element.end() || !id->is_number_integer()) {
    why = "\"UygulamaID\" is missing or not an integer";
    return std::nullopt;
  }
  // An integer can still be too large: 2147483648 passes the type check above and is refused here.
  const auto uygulamaId = engine::jsonInt32(*id);
  if (!uygulamaId) {
    why = "\"UygulamaID\" is outside 32 bits";
    return std::nullopt;
  }
  DigerUygulama e;
  e.UygulamaID = *uygulamaId;
  if (!readString(element, "UygulamaAdi", e.UygulamaAdi, why) || !readString(element, "ResimURL", e.ResimURL, why) ||
      !readString(element, "UygulamaURL", e.UygulamaURL, why) || !readString(element, "PaketAdi", e.PaketAdi, why))
    return std::nullopt;
  if (!shell::isWebAddress(e.ResimURL)) {
    why = "\"ResimURL\" is not an http or https address";
    return std::nullopt;
  }
  if (!shell::isWebAddress(e.UygulamaURL)) {
    why = "\"UygulamaURL\" is not an http or https address";
    return std::nullopt;
  }
  return e;
}

std::optional<Catalogue> readCatalogue(std::string_view text, std::string& why) {
  auto doc = parseCatalogue(text, why);
  if (!doc) return std::nullopt;
  Catalogue out;
  out.document = std::move(*doc);
  // The index is the position in the document, which keeps the refused elements too. Of three
  // elements with a bad second one, entries holds the first and third and skipped holds 1 with its
  // reason. An empty array gives an empty catalogue, not a failure.
  for (size_t i = 0; i < out.document.size(); ++i) {
    std::string skipped;
    if (auto entry = entryFrom(out.document[i], skipped)) out.entries.push_back(std::move(*entry));
    else out.skipped.emplace_back(i, std::move(skipped));
  }
  return out;
}

}  // namespace services
