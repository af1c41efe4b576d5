// OnlineMod, the duel scene's controller, in three parts:
//  - the protocol (online_mod.cpp): the requests to the game server and the state they fill.
//    Every request is a form post (fields in a fixed order) to "http://" + the setting
//    "serverBase" + a path of server_paths.h. No time-out of its own, no retry, no status
//    check: the body is the answer whatever the status, and a failed connection answers an
//    empty text;
//  - the lobby (lobby.cpp): the opening, the avatar choice, the connectivity checks before
//    the duel, the choice of the simulated opponent and its answer pattern, the countdown;
//  - the duel board (duel_board.cpp): twenty questions of 15 s each, the reveal of both
//    answers, the scoring, the end with its gold, the pause rule;
//  - recorded games (recorded_play.cpp): when matching starts, the server is asked for another
//    player's recorded game near the player's strength; one that arrives before the opponent
//    is revealed is played back (its questions, its player's name, avatar and flag, its choices
//    at their moments on letters drawn afresh), and anything else leaves the generated duel as
//    it is. Every duel's end sends the player's own record, and a duel against a record its
//    result; the selection panel shows how the player's own records fared since last looked.
// Everything runs on the main loop; web requests complete in the background and resume their
// routine there, so a silent or slow server never holds up a frame. The state lives as long
// as the scene and is never stored on the device, apart from the preferences named below.
// Relies on: the persistent object (question bank, gold wallet), the shared effect player,
// the signed-in name; the scene sets every screen reference.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "duel/answer_lists.h"
#include "duel/karekterler.h"
#include "duel/recorded_duel.h"
#include "engine/animator.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace questions {
class JsonDataOku;
}

namespace duel {

// The longest player-list answer read; a longer one fails as a failed connection does. The
// server's list holds 1,000 rooms by default, whose names of up to 32 characters take at
// most 129,000 bytes; the list is read in the frame it arrives in, and twice this (a quarter
// of a million empty names) costs a frame of its own.
inline constexpr size_t kPlayerListMaxBytes = 128 * 1024;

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

  // ---- lobby state
  engine::ObjRef Bulunan;                     // the persistent object
  engine::Ref<questions::JsonDataOku> Datam;  // its question bank
  std::string KarakterAdi;                    // the player's display name
  std::vector<int32_t> SoruID;                // pool of question numbers to draw from
  std::vector<int32_t> SorulacakIDlist;       // the scene's 20 question numbers, in drawing order
  int32_t RasgeCevapID = 0;                   // 0..3, sent in the question packet
  bool Oyunbasladi = false;                   // matching has started
  int32_t IDS = 0;                            // the avatar chosen by the arrows in this scene
  int32_t SonKalanID = 0;                     // index of the opponent in the entry list
  std::optional<Karekterler> RasgeleRakip;    // the chosen opponent
  int32_t Yanlis = 0;                         // the opponent's wrong-answer budget
  std::vector<int32_t> RasgeleCevapListe;     // the opponent's pattern: 1 right, 0 wrong list
  int32_t RasgeleCevapIDNo = 0;               // which answer-layout list the duel uses
  int32_t Gerizaman = 5;                      // the countdown's value

  // ---- duel state
  std::optional<Karekterler> MevcutKarakter;  // the player's own record, built on the device
  std::vector<int32_t> SoruIDlistem;          // the duel's question numbers in asking order
  int32_t SorumID = 0;                        // index of the current question; 20 once over
  std::string CevapListString;                // the answer-layout list of this duel
  int32_t DogruCevapKonum = 0;                // position of the right answer, 0..3 for A..D
  int32_t SoruRasgeleCevap = 0;               // copy of DogruCevapKonum
  int32_t sure = 15;                          // seconds left for the current question
  bool tikladim = false;                      // the player answered the current question
  int32_t TikladigimKonums = 0;               // the position the player chose
  int32_t RakipTiklananKonum = 0;             // the position the opponent chose
  std::string Ce, De;                         // the letters of the player's and opponent's choice
  int32_t toplamDogrum = 0;                   // the player's correct answers
  int32_t RakipToplamDogrum = 0;              // the opponent's correct answers
  bool YuklenA = false;                       // advance request, taken by the next fixed step
  bool oyunuBitirdin = false;                 // the duel is over
  bool reklamGosteriliyor = false;            // pause grace: a pause does not leave the scene

  // ---- screen references, set by the scene
  engine::ObjRef KarakterSecPanel, RasgeleKatilPanel, SoruSistemi, OyunSonu, InternetPanel;
  engine::ObjRef AramaEfektBul;
  engine::Ref<engine::Text> RasgeleKarakterTxt, RasgeleRakipTxt, GeriSayimTxt;
  engine::Ref<engine::Text> KarakterimToplamTxt, RakibimToplamTxt;
  engine::Ref<engine::Image> KarakterDegistirImage, RasgeleKarakterImage, RasgeleRakipImage;
  engine::Ref<engine::Image> RasgeleKarakterBaryak, RasgeleRakipBayrak;
  engine::Ref<engine::Image> KarakterImage, RakipImage, KarakterBaryak, RakipBayrak;
  engine::Ref<engine::Text> SoruTxt, CevapAtxt, CevapBtxt, CevapCtxt, CevapDtxt;
  engine::Ref<engine::Text> KarakterAdiTxt, RakipAdiTxt, KarakterCevapTxt, RakipCevapTxt;
  engine::Ref<engine::Text> OyunSoruDurumTXT, SureText, SkorText;
  std::string ButtonOrjinal, ButtonDogru, ButtonYanlis;     // sprites of the answer buttons
  std::vector<engine::Ref<engine::Button>> CevapButtonlar;  // A, B, C, D
  std::vector<engine::ObjRef> ButtonSecmeOnay;              // the twelve choice markers
  engine::ObjRef Buttonlar;                                 // holds the answer buttons
  engine::ObjRef KazndinTxt, RakipKazandiTxt, EsitlikTxt;   // the end panel's results
  engine::ObjRef timesUpBanner;                             // "Time's up!", at the reveal of an unanswered question
  engine::Ref<engine::Animator> Animat;                     // plays "Trivia" at every reveal
  // Recorded games: which opponent the board shows (one of the two is shown from the reveal
  // of the opponent), the sign that the recorded opponent has chosen (from that moment until
  // the reveal), and the selection panel's line on the player's own records.
  engine::ObjRef recordedLabel, simulatedLabel, opponentChose;
  engine::Ref<engine::Text> ownResultsText;

  // ---- lobby (lobby.cpp)
  void RakipDegistirIleri();
  void RakipDegistirGeri();
  void InternetKonturol();
  void TekrarDeneInternet();
  void RasgeleMod();
  void RasgeleRakipBulunduOlay();
  void GecgelZaman();
  engine::Routine GeRiSayim();

  // ---- duel board (duel_board.cpp)
  void SoruOlustur();
  void RasgeleSoruSor();
  engine::Routine SoruKonturolZaman();
  void ClassicModCevapla(int32_t TiklananKonum);
  void CevaplariDogrula();
  void YanSonButtonA();
  void YanSonButtonB();
  void CevapButtonlarAC();
  void GecreklamGosterildi();
  void OyunGeriButton();
  void SahneTekrarYukle();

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

  // ---- recorded games (recorded_play.cpp)
  // Whether this duel plays another player's recorded game; decided when the opponent shows.
  bool playsRecord() const { return recorded_.has_value() && recordDecided_; }
  const std::optional<RecordedOpponent>& recordedOpponent() const { return recorded_; }

  // The gold a finished duel adds: a draw and a win.
  static constexpr int32_t kDrawGold = 20;
  static constexpr int32_t kWinGold = 50;
  static constexpr int kQuestionSeconds = 15;  // seconds a question stays open
  static constexpr double kPauseGrace = 10.0;  // seconds of the pause grace

 protected:
  void onStart() override;               // the opening of the scene
  void onFixedStep(double dt) override;  // the advance
  void onPause(bool paused) override;    // the pause rule

 private:
  // Lobby helpers.
  void showNoConnectionPanel();  // the no-connection panel in place of every other one
  void showAvatar(int32_t avatar);
  void showOpponentObjects(bool shown);
  // "Try again" while the platform has a network but the last request did not get through:
  // asks the player list once more and opens the duel afresh when it gets through.
  engine::Routine retryConnection();
  bool retrying_ = false;  // that request is in flight
  // Duel helpers.
  void endDuel();
  void setButtonSprite(int32_t konum, const std::string& sprite);
  void setButtonAlpha(int32_t konum, float alpha);
  // The player's pick: the "You" marker beside it and a tint on it until the reveal.
  void markChosen(int32_t konum);

  bool questionOpen_ = false;   // a question is shown and its time is running: answers count
  double questionShownAt_ = 0;  // the runtime's time when the current question showed

  // Recorded games (recorded_play.cpp).
  engine::Routine askForRecord(int32_t strength);
  engine::Routine askOwnResults(std::string since);
  // At the opponent's reveal: a record that has arrived becomes this duel.
  void decideOpponent();
  // The current question's opponent choice: shown at its moment, the position at the reveal.
  void scheduleRecordedChoice();
  int32_t recordedPick() const;
  // At the duel's end: the player's record, and the result against a record.
  void sendRecords();
  std::optional<RecordedOpponent> recorded_;  // the record the server offered while matching
  bool recordDecided_ = false;                // the opponent has shown: later offers are dropped
  std::string recordedLetters_;               // the drawn right letters of a recorded duel
  std::array<ReplayedChoice, kDuelQuestions> recordedChoices_{};
  std::array<OwnChoice, kDuelQuestions> ownChoices_{};

  engine::WebRequest playerListRequest() const;
  engine::WebRequest registrationRequest() const;
  engine::WebRequest roomQueryRequest(const std::string& odaAdi) const;
  engine::WebRequest opponentRecordRequest(int32_t strength) const;
  engine::WebRequest ownResultsRequest(const std::string& since) const;
  // Posts a room query for `odaAdi`; the parsed row, or none when the answer is not a row.
  engine::Routine queryRoom(std::string odaAdi, std::optional<Karekterler>& row);
};

// The record as the driver shows it: an object with the ten fields by name.
nlohmann::json toJson(const Karekterler& record);

}  // namespace duel
