// One duel room as the game server holds it: a plain record built by its single constructor.
// Rows of the room query fill every field; entries built from the player list carry the name
// and the defaults of a new room.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace duel {

struct Karekterler {
  Karekterler(std::string odaAdi, std::string karakterAdi, int32_t onlineDurumu, int32_t mactaDurum,
              std::string rakipAd, std::string cevap, int32_t toplamDogru, std::string rasgeleSoruPaket,
              int32_t startzaman, int32_t Idm)
      : ID(Idm),
        OdaAdi(std::move(odaAdi)),
        KarakterAdi(std::move(karakterAdi)),
        OnlineDurumu(onlineDurumu),
        MactaDurum(mactaDurum),
        RakipAd(std::move(rakipAd)),
        Cevap(std::move(cevap)),
        ToplamDogru(toplamDogru),
        RasgeleSoruPaket(std::move(rasgeleSoruPaket)),
        Startzaman(startzaman) {}

  int32_t ID;                    // the room's row number; in player-list entries, the index
  std::string OdaAdi;            // room name: the player's display name
  std::string KarakterAdi;       // the player's display name
  int32_t OnlineDurumu;          // online state: 1 at registration
  int32_t MactaDurum;            // in-match state: 0 at registration
  std::string RakipAd;           // the opponent's room name, empty when there is none
  std::string Cevap;             // answer text: "1)0" at registration
  int32_t ToplamDogru;           // number of correct answers
  std::string RasgeleSoruPaket;  // the question packet (see protocol.h)
  int32_t Startzaman;            // start time: 0 at registration
};

}  // namespace duel
