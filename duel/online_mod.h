// OnlineMod, the duel scene's controller: here its protocol part, the requests to the game
// server and the state they fill. Every request is a form post (fields in a fixed order) to
// "http://" + the setting "serverBase" + a path of server_paths.h. No time-out of its own, no
// retry, no status check: the body is the answer whatever the status, and a failed connection
// answers an empty text. Everything runs on the main loop; the state lives as long as the
// scene and is never stored on the device.
//
// The lobby fills KarakterAdi, SorulacakIDlist and RasgeCevapID when the scene opens; until
// it is built they are plain members that the caller sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "duel/karekterler.h"
#include "engine/component.h"

namespace duel {

class OnlineMod : public engine::Component {
 public:
  OnlineMod();
  const char* typeName() const override { return "OnlineMod"; }

  // ---- protocol state
  std::vector<std::string> SiteBilgi;             // pieces of the last list or registration answer
  std::vector<Karekterler> KarakterOnlineListem;  // entries of the last player-list answer
  std::vector<std::string> OyuncularListe;        // every name entered since the scene opened
  std::vector<Karekterler> RakipListem;           // rows from Oda_Ara, in arrival order
  std::optional<Karekterler> Karakterim;          // the player's own row
  std::optional<Karekterler> Rakibim;             // the opponent's row

  // ---- filled by the lobby
  std::string KarakterAdi;               // the player's display name
  std::vector<int32_t> SorulacakIDlist;  // the scene's 20 question numbers, in drawing order
  int32_t RasgeCevapID = 0;              // 0..3, sent in the question packet

  // ---- requests (waiting routines)
  // Player list: splits the answer into SiteBilgi, then RakipEkle().
  engine::Routine Online_Ara();
  // Registration of the player's room: splits the answer into SiteBilgi and nothing more.
  engine::Routine Insert_data();
  // Room query for `Odaadim`: a valid row is appended to RakipListem.
  engine::Routine Oda_Ara(std::string Odaadim);
  // Room query for KarakterAdi: a valid row goes to Karakterim.
  engine::Routine Kendini_KontruolEt();
  // Room query for Karakterim's RakipAd: a valid row goes to Rakibim. Without Karakterim it
  // ends without a request.
  engine::Routine Rakibim_KontruolEt();

  // Starts Online_Ara(); for a control of the scene.
  void RakipAra();
  // Rebuilds KarakterOnlineListem from SiteBilgi (see playerListEntries in protocol.h).
  void RakipEkle();
  // The first entry of KarakterOnlineListem whose OdaAdi is `OdaAdi` (byte for byte), or none.
  std::optional<Karekterler> IdleBul(const std::string& OdaAdi) const;

 private:
  engine::WebRequest playerListRequest() const;
  engine::WebRequest registrationRequest() const;
  engine::WebRequest roomQueryRequest(const std::string& odaAdi) const;
  // Posts a room query for `odaAdi`; the parsed row, or none when the answer is not a row.
  engine::Routine queryRoom(std::string odaAdi, std::optional<Karekterler>& row);
};

// The record as the driver shows it: an object with the ten fields by name.
nlohmann::json toJson(const Karekterler& record);

}  // namespace duel
