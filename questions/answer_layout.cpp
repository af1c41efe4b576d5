// The answer arrangement (see answer_layout.h).
#include "questions/answer_layout.h"

namespace questions {

namespace {

using enum CevapAlani;

// Row p: the fields on A, B, C, D when the right answer is at p.
constexpr std::array<std::array<CevapAlani, kCevapSayisi>, kCevapSayisi> kDizilim{{
    {Dogru, YanlisA, YanlisB, YanlisC},
    {YanlisB, Dogru, YanlisC, YanlisA},
    {YanlisB, YanlisA, Dogru, YanlisC},
    {YanlisC, YanlisA, YanlisB, Dogru},
}};

constexpr const char* kOnekler[kCevapSayisi] = {"A) ", "B) ", "C) ", "D) "};

const std::string& alan(const Sorular& soru, CevapAlani a) {
  switch (a) {
    case Dogru: return soru.DogruCevap;
    case YanlisA: return soru.YanlisCevapA;
    case YanlisB: return soru.YanlisCevapB;
    case YanlisC: return soru.YanlisCevapC;
  }
  return soru.DogruCevap;
}

}  // namespace

std::array<CevapAlani, kCevapSayisi> cevapDizilimi(int32_t dogruKonum) {
  if (dogruKonum < 0 || dogruKonum >= kCevapSayisi) dogruKonum = 0;
  return kDizilim[static_cast<size_t>(dogruKonum)];
}

std::array<std::string, kCevapSayisi> cevapMetinleri(const Sorular& soru, int32_t dogruKonum) {
  const auto dizilim = cevapDizilimi(dogruKonum);
  std::array<std::string, kCevapSayisi> out;
  for (size_t i = 0; i < out.size(); ++i) out[i] = kOnekler[i] + alan(soru, dizilim[i]);
  return out;
}

}  // namespace questions
