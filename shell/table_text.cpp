// Table rows looked up in the current language (see table_text.h).
#include "shell/table_text.h"

#include "engine/object.h"
#include "shell/oyun_dil_ayar.h"

namespace shell {

std::string tableText(const engine::Object& sistem, int32_t id) {
  const auto* dil = sistem.get<OyunDilAyar>();
  if (!dil) return {};
  const Diller* row = dil->IdleBul(id);
  if (!row) return {};
  const std::string* text = row->textFor(dil->DilDeger);
  return text ? *text : std::string();
}

}  // namespace shell
