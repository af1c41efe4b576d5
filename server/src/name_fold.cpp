// Name folding with ICU (see name_fold.h).
#include "name_fold.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "wire/utf8.h"

namespace quillmere::server {

namespace {

std::optional<std::string> normalized(std::string_view name,
                                      const icu::Normalizer2* (*instance)(UErrorCode&)) {
  if (!wire::isValidUtf8(name)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = instance(status);
  if (U_FAILURE(status)) return std::nullopt;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  icu::UnicodeString out = normalizer->normalize(text, status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

const icu::Normalizer2* nfc(UErrorCode& status) { return icu::Normalizer2::getNFCInstance(status); }
const icu::Normalizer2* nfkcCasefold(UErrorCode& status) {
  return icu::Normalizer2::getNFKCCasefoldInstance(status);
}

}  // namespace

std::optional<std::string> composed_name(std::string_view name) { return normalized(name, nfc); }

std::optional<std::string> folded_name(std::string_view name) {
  auto folded = normalized(name, nfkcCasefold);
  if (!folded) return std::nullopt;
  // Case folding turns "İ" into "i" with a combining dot above (U+0307) and keeps the dotless
  // "ı" (U+0131); both become a plain "i".
  std::string out;
  out.reserve(folded->size());
  for (std::size_t i = 0; i < folded->size(); ++i) {
    const std::string_view rest = std::string_view(*folded).substr(i);
    if (rest.starts_with("\xC4\xB1")) {  // U+0131
      out.push_back('i');
      ++i;
    } else if (rest.starts_with("i\xCC\x87")) {  // i, U+0307
      out.push_back('i');
      i += 2;
    } else {
      out.push_back((*folded)[i]);
    }
  }
  return out;
}

}  // namespace quillmere::server
