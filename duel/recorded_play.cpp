// OnlineMod's recorded games (see online_mod.h): the offer of another player's recorded game
// while matching, the decision at the opponent's reveal, the recorded choices shown at their
// moments, the records sent at the duel's end, and the selection panel's line on how the
// player's own records fared.
//
// A recorded game replaces the generated opponent only when a well-formed offer has arrived
// by the moment the opponent shows (the matching panel's 3 to 11 s): no offer, an offer that
// does not read, a silent server or no connection leave the generated duel exactly as it is,
// its draws included (a recorded duel draws its letters after every draw of the generated one).
// Relies on: the games services on the persistent object (signed reports), the text table, the
// record's text form and the server's answers of wire/duel_record.h.
#include <algorithm>
#include <string>
#include <utility>

#include "duel/online_mod.h"
#include "duel/screen_refs.h"
#include "duel/server_paths.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "services/games_services.h"
#include "services/printable.h"
#include "shell/table_text.h"
#include "shell/text_ids.h"
#include "wire/duel_record.h"
#include "wire/forms.h"
#include "wire/player_name.h"

namespace duel {

namespace {

namespace tid = shell::text_id;
namespace fields = wire::fields;

// An offer is one record of a few hundred bytes; the results at most twenty short lines.
constexpr size_t kOfferMaxBytes = 4 * 1024;
constexpr size_t kResultsMaxBytes = 8 * 1024;
// The results the selection panel shows, the latest first.
constexpr size_t kResultsShown = 3;
constexpr size_t kShownNameMax = 16 * 4;  // a player name: 16 letters of at most 4 bytes

// The stored number of the last result shown, as the server reads it: decimal, "0" before any.
std::string sinceField(const std::string& stored) {
  const bool digits = !stored.empty() && stored.size() <= 18 &&
                      std::all_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? stored : "0";
}

}  // namespace

engine::WebRequest OnlineMod::opponentRecordRequest(int32_t strength) const {
  engine::WebRequest request = engine::WebRequest::post(
      paths::url(runtime().settings(), paths::kDuelOpponent),
      {{fields::kName, KarakterAdi},
       {fields::kStrength, std::to_string(std::clamp(strength, 0, wire::duel::kStrengthMax))}});
  request.maxBodyBytes = kOfferMaxBytes;
  return request;
}

engine::WebRequest OnlineMod::ownResultsRequest(const std::string& since) const {
  engine::WebRequest request = engine::WebRequest::post(paths::url(runtime().settings(), paths::kDuelResults),
                                                        {{fields::kName, KarakterAdi}, {fields::kSince, since}});
  request.maxBodyBytes = kResultsMaxBytes;
  return request;
}

// ---------------------------------------------------------------------------------------
// [SECTION] The offer and the decision

engine::Routine OnlineMod::askForRecord(int32_t strength) {
  const auto answer = co_await engine::fetch(opponentRecordRequest(strength));
  engine::Log& log = runtime().log();
  if (recordDecided_) {
    log.write("OnlineMod: a recorded game came after the opponent showed; the duel goes on as it began");
    co_return;
  }
  if (!answer.connected || answer.status != 200) {
    log.write("OnlineMod: no recorded game (no answer from the server)");
    co_return;
  }
  auto offer = wire::duel::readOpponentAnswer(answer.body);
  // The name is shown on the board: only a name the game itself would take.
  if (offer && (!wire::isPlayerName(offer->name) || offer->name == KarakterAdi)) offer.reset();
  if (!offer) {
    log.write(answer.body == wire::duel::kNoOpponent ? "OnlineMod: no recorded game to play"
                                                     : "OnlineMod: the recorded game offered does not read");
    co_return;
  }
  recorded_ = RecordedOpponent{offer->id, std::move(offer->name), offer->record};
}

void OnlineMod::decideOpponent() {
  recordDecided_ = true;
  setShown(recordedLabel, recorded_.has_value());
  setShown(simulatedLabel, !recorded_.has_value());
  if (!recorded_) return;
  const wire::duel::Record& record = recorded_->record;
  SorulacakIDlist.clear();
  for (const wire::duel::Answer& a : record.answers) SorulacakIDlist.push_back(a.question);
  SoruOlustur();
  const auto letters = drawLetters([this] { return runtime().random().range(0, 4); });
  recordedLetters_ = letterList(letters);
  recordedChoices_ = replayedChoices(record, letters);

  // The record's player, with the avatar and flag of the record, in place of the list's name.
  const std::string& name = recorded_->name;
  if (RasgeleRakip) RasgeleRakip->OdaAdi = RasgeleRakip->KarakterAdi = name;
  setText(RasgeleRakipTxt, name);
  setSprite(RasgeleRakipBayrak, flagSprite(record.flag));
  setSprite(RasgeleRakipImage, avatarSprite(record.avatar));
  setSprite(RakipBayrak, flagSprite(record.flag));
  setSprite(RakipImage, avatarSprite(record.avatar));
  runtime().log().write("OnlineMod: the duel plays a recorded game");
}

// ---------------------------------------------------------------------------------------
// [SECTION] The recorded choices

void OnlineMod::scheduleRecordedChoice() {
  setShown(opponentChose, false);
  if (!playsRecord() || SorumID < 0 || SorumID >= kDuelQuestions) return;
  const ReplayedChoice& choice = recordedChoices_[static_cast<size_t>(SorumID)];
  if (choice.konum < 0) return;
  const int32_t question = SorumID;
  callLater(choice.tenths / 10.0, [this, question] {
    if (SorumID == question && questionOpen_) setShown(opponentChose, true);
  });
}

int32_t OnlineMod::recordedPick() const {
  if (SorumID < 0 || SorumID >= kDuelQuestions) return -1;
  return recordedChoices_[static_cast<size_t>(SorumID)].konum;
}

// ---------------------------------------------------------------------------------------
// [SECTION] The duel's end

void OnlineMod::sendRecords() {
  engine::Runtime& rt = runtime();
  engine::Object* sistem = Bulunan.get();
  services::GamesServices* games = sistem ? sistem->get<services::GamesServices>() : nullptr;
  if (!games || SoruIDlistem.size() != static_cast<size_t>(kDuelQuestions)) {
    rt.log().write("OnlineMod: the duel's record is not sent: no games services or no questions");
    return;
  }
  std::array<int32_t, kDuelQuestions> asked{};
  std::copy(SoruIDlistem.begin(), SoruIDlistem.end(), asked.begin());
  const wire::duel::Record own =
      ownRecord(asked, CevapListString, ownChoices_, rt.prefs().getInt(keys::KaraktterIDM),
                keys::languageIndex(rt.prefs().getInt(keys::DilDeger)) + 1,
                std::clamp(rt.prefs().getInt(keys::OyunToplamDogru), 0, wire::duel::kStrengthMax));
  if (const auto why = wire::duel::problem(own)) {
    // A choice quicker than a person reads, say: the server would refuse it.
    rt.log().write("OnlineMod: the duel's record is not sent: " + std::string(*why));
  } else {
    games->reportDuelRecord(wire::duel::encode(own), [&rt](bool ok) {
      rt.log().write(ok ? "OnlineMod: the duel's record is sent" : "OnlineMod: the duel's record is not taken");
    });
  }
  if (playsRecord()) {
    games->reportDuelResult(recorded_->id, toplamDogrum, RakipToplamDogrum, [&rt](bool ok) {
      rt.log().write(ok ? "OnlineMod: the result against the recorded game is sent"
                        : "OnlineMod: the result against the recorded game is not taken");
    });
  }
}

// ---------------------------------------------------------------------------------------
// [SECTION] How the player's own records fared

engine::Routine OnlineMod::askOwnResults(std::string since) {
  const auto answer = co_await engine::fetch(ownResultsRequest(sinceField(since)));
  if (!answer.connected || answer.status != 200) co_return;
  const auto results = wire::duel::readResultsAnswer(answer.body);
  if (!results) {
    runtime().log().write("OnlineMod: the results of the player's recorded games do not read");
    co_return;
  }
  engine::Object* sistem = Bulunan.get();
  if (results->empty() || !sistem) co_return;
  std::string lines;
  int64_t last = 0;
  for (const wire::duel::Result& r : *results) last = std::max(last, r.id);
  size_t shown = 0;
  for (auto r = results->rbegin(); r != results->rend() && shown < kResultsShown; ++r, ++shown) {
    const int32_t row = [&] {
      switch (outcomeOf(r->ownerScore, r->playerScore)) {
        case Outcome::Won:
          return tid::kYourGameWon;
        case Outcome::Lost:
          return tid::kYourGameLost;
        case Outcome::Draw:
          break;
      }
      return tid::kYourGameDraw;
    }();
    if (!lines.empty()) lines += '\n';
    lines += resultLine(shell::tableText(*sistem, row), services::printable(r->player, kShownNameMax), r->ownerScore,
                        r->playerScore);
  }
  setText(ownResultsText, lines);
  if (engine::Text* t = ownResultsText.get()) t->object().show();
  // Shown once: the next visit asks for the results after these.
  runtime().prefs().setString(keys::DuelSonucGorulen, std::to_string(last));
}

}  // namespace duel
