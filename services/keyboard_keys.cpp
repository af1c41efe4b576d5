// The on-screen keyboard's keys (see keyboard_keys.h).
#include "services/keyboard_keys.h"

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

std::vector<std::string> keyboardKeys(int32_t language, bool capitals, KeySigns signs) {
  const Letters& letters = kLetters[language >= 0 && language < 4 ? static_cast<size_t>(language) : 0];
  std::vector<std::string> keys = characters(capitals ? letters.upper : letters.lower);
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
