// The on-screen keyboard's keys (see keyboard_keys.h).
#include "services/keyboard_keys.h"

#include <algorithm>
#include <array>

#include "engine/ui.h"
#include "wire/utf8.h"

namespace services {

namespace {

// The letters of each game language's keyboard, capitals and small letters in the same
// order (Turkish pairs I with ı and İ with i).
struct Letters {
  const char* upper;
  const char* lower;
};
constexpr std::array<Letters, 4> kLetters{{
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
    {"ABCDEFGHIJKLMNÑOPQRSTUVWXYZÁÉÍÓÚÜ", "abcdefghijklmnñopqrstuvwxyzáéíóúü"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ", "abcdefghijklmnopqrstuvwxyzàâæçéèêëîïôœùûüÿ"},
    {"ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ", "abcçdefgğhıijklmnoöpqrsştuüvwxyz"},
}};
constexpr const char* kNameSigns = "0123456789_-";
// No ";": a report's text never holds one.
constexpr const char* kNoteSigns = "0123456789.,?!'-()";

}  // namespace

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    if (!wire::decodeUtf8(text, pos)) break;
    out.emplace_back(text.substr(start, pos - start));
  }
  return out;
}

std::string withoutLastCharacter(const std::string& text) {
  const auto chars = characters(text);
  size_t kept = 0;
  for (size_t i = 0; i + 1 < chars.size(); ++i) kept += chars[i].size();
  return text.substr(0, kept);
}

namespace {

// The letters of the other languages that `own`'s keys lack, in the languages' order, each
// once. A pair is left out only when both its capital and its small letter are already there:
// English keys get Turkish I/ı and İ/i for their ı and İ, Turkish keys no English I/i.
std::vector<std::string> otherLetters(const Letters& own, bool capitals) {
  std::vector<std::string> uppers = characters(own.upper), lowers = characters(own.lower);
  std::vector<std::string> out;
  auto has = [](const std::vector<std::string>& v, const std::string& c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  for (const Letters& other : kLetters) {
    const auto up = characters(other.upper), low = characters(other.lower);
    for (size_t i = 0; i < up.size() && i < low.size(); ++i) {
      if (has(uppers, up[i]) && has(lowers, low[i])) continue;
      uppers.push_back(up[i]);
      lowers.push_back(low[i]);
      out.push_back(capitals ? up[i] : low[i]);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> keyboardKeys(int32_t language, bool capitals, KeySigns signs, LetterSet set) {
  const Letters& letters = kLetters[language >= 0 && language < 4 ? static_cast<size_t>(language) : 0];
  std::vector<std::string> keys = set == LetterSet::Language ? characters(capitals ? letters.upper : letters.lower)
                                                             : otherLetters(letters, capitals);
  for (auto& sign : characters(signs == KeySigns::Name ? kNameSigns : kNoteSigns)) keys.push_back(sign);
  if (keys.size() > static_cast<size_t>(kKeyboardKeys)) keys.resize(kKeyboardKeys);
  return keys;
}

void setCaption(engine::ObjRef& control, const std::string& caption) {
  engine::Object* o = control.get();
  if (!o) return;
  engine::Text* t = o->get<engine::Text>();
  if (!t && o->childCount() > 0) t = o->child(0)->get<engine::Text>();
  if (t) t->text = caption;
}

void showKeys(std::vector<engine::ObjRef>& keys, const std::vector<std::string>& captions) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (engine::Object* key = keys[i].get()) key->setShown(i < captions.size());
    setCaption(keys[i], i < captions.size() ? captions[i] : std::string());
  }
}

}  // namespace services
