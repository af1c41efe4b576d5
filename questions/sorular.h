// One question in one language, as the question sets hold it. Records are never changed
// after construction; the question bank hands out references to the records it owns.
#pragma once

#include <cstdint>
#include <string>

namespace questions {

struct Sorular {
  Sorular(int32_t soruID, std::string soruTxt, std::string dogruCevap, std::string yanlisCevapA,
          std::string yanlisCevapB, std::string yanlisCevapC)
      : SoruID(soruID),
        SoruTxt(std::move(soruTxt)),
        DogruCevap(std::move(dogruCevap)),
        YanlisCevapA(std::move(yanlisCevapA)),
        YanlisCevapB(std::move(yanlisCevapB)),
        YanlisCevapC(std::move(yanlisCevapC)) {}

  const int32_t SoruID;
  const std::string SoruTxt;
  const std::string DogruCevap;
  const std::string YanlisCevapA;
  const std::string YanlisCevapB;
  const std::string YanlisCevapC;
};

}  // namespace questions
