// Scene "Trivia": the online duel for a phone in portrait. Five panels, one shown at a time
// (the end panel lies over the board): the avatar choice, the matching panel with its search
// effect and countdown, the board of twenty questions, the end panel and the no-connection
// panel. The controller OnlineMod (duel/online_mod.h) sits on "GameManager"; the texts come
// from the text table through the scene's SadeceKamera.
//
// Driver-visible names:
//   GameManager                 OnlineMod
//   Animat                      the animator with the state "Trivia" (played at every reveal)
//   KarakterSecPanel            the avatar choice, shown when the scene opens
//     KarakterSecArka           its panel picture
//     KarakterSecBaslik         "Choose your avatar"
//     KarakterDegistirImage     the player's avatar
//     RakipDegistirGeri, RakipDegistirIleri   the arrows
//     InternetKonturol          the play control; its caption InternetKonturolTxt
//     OyunGeriButton            back to "Mod"; its caption OyunGeriButtonTxt
//     SonuclarTxt               how the player's recorded games fared since last looked (hidden
//                               until the server lists one)
//   RasgeleKatilPanel           matching, hidden until the play control
//     RasgeleArka               its panel picture
//     RasgeleKarakterImage, RasgeleKarakterBaryak, RasgeleKarakterTxt   the player
//     RasgeleRakipImage, RasgeleRakipBayrak, RasgeleRakipTxt   the opponent (hidden while searching)
//     RasgeleVs                 "vs"
//     AramaEfektBul             the search effect: AramaHalka, AramaSoru "?", AramaTxt
//                               "Looking for an opponent…"
//     GeriSayimBaslik           "Get ready!"
//     GeriSayimTxt              the countdown: "?" while searching, then 5 … 0
//   SoruSistemi                 the board, hidden until the countdown ends
//     KarakterKutu              KarakterImage, KarakterBaryak, KarakterAdiTxt, KarakterimToplamTxt,
//                               KarakterCevapBaslik "You", KarakterCevapTxt (the player's letter)
//     RakipKutu                 RakipImage, RakipBayrak, RakipAdiTxt, RakibimToplamTxt,
//                               RakipCevapBaslik "Opponent", RakipCevapTxt (the opponent's letter),
//                               RakipCevapladi "Answered" (a recorded opponent has chosen)
//     RakipKayitliTxt, RakipSimuleTxt   which opponent this is: a real player's recorded game,
//                               or a simulated one (one shows from the opponent's reveal)
//     OyunSoruDurumTXT          "n/20"
//     SureText                  seconds left
//     SoruArka                  the question's panel: SoruTxt, the question
//     Buttonlar                 the answer buttons
//       CevapButtonlar#0 … #3   A-D: ClassicModCevapla(0..3); labels CevapAtxt … CevapDtxt;
//                               CevapIsaret#0 … #3 the tick or cross shown with a right or
//                               wrong look (Isaretler, a LookMarks)
//       ButtonSecmeOnay#0 … #11 the markers, three beside each button: 3p "Opponent",
//                               3p + 1 "You", 3p + 2 "Both"; captions ButtonSecmeOnayTxt#0 … #11
//     ZamanDoldu                ZamanDolduTxt "Time's up!", shown over the counters at the
//                               reveal of a question the player did not answer
//   OyunSonu                    the end panel over the board, hidden until the end
//     OyunSonuGolge             the shade that keeps taps off the board; OyunSonuZemin, OyunSonuArka
//     OyunSonuBaslik            "Game over"
//     KazndinTxt, RakipKazandiTxt, EsitlikTxt   the result objects (one shows)
//     SkorBaslik "Score", SkorText the player's correct answers
//     SahneTekrarYukle          play again (SahneTekrarYukleTxt); reportDuel "Report" (reportDuelTxt)
//                               opens DuelQuestions; OyunGeriButton#1 back
//   DuelQuestions               the duel's questions to report one, over the end panel (hidden):
//     DuelQuestionsGolge, DuelQuestionsZemin, DuelQuestionsArka, DuelQuestionsBaslik
//     DuelQuestions#0 … #19     "n. question" (DuelQuestionsTxt#i): opens the report panel for it;
//                               ten show at a time, each on up to three lines at one size
//     DuelQuestionsPage#0, #1   "1-10", "11-20": which ten show (the first when the list opens)
//     hideDuelQuestions         "Close" (hideDuelQuestionsTxt)
//   InternetPanel               no connection, hidden unless a check fails
//     InternetGolge, InternetZemin, InternetArka   shade and panel
//     InternetBaslik "No connection", InternetMesaj "Check your connection and try again."
//     TekrarDeneInternet        retry (TekrarDeneInternetTxt); OyunGeriButton#2 back
//   NasilOynanir                the "how to play" card at the first entry (scenes/mode_parts.h)
//   Isaretler                   LookMarks; Tuslar: KeyShortcuts (1-4 and A-D answer, Enter plays again)
//   Kamera                      SadeceKamera
#include <string>
#include <utility>

#include "duel/answer_lists.h"
#include "duel/online_mod.h"
#include "engine/animator.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "questions/json_data_oku.h"
#include "scenes/layout.h"
#include "scenes/mode_parts.h"
#include "scenes/scene_builders.h"
#include "scenes/text_slots.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/sesler.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

namespace tid = shell::text_id;

constexpr engine::Rect kFull{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
constexpr double kRevealSeconds = 1.2;  // how long the "Trivia" state shows its banner
constexpr engine::Color kDim{0.70f, 0.72f, 0.80f, 1.0f};

using Mod = engine::Ref<duel::OnlineMod>;

// Fills the rows of the duel's question list while it shows: "n. question" for each question
// of the duel, in the game language; rows without a question are hidden.
class DuelQuestionRows : public engine::Component {
 public:
  static constexpr size_t kPerPage = 10;

  DuelQuestionRows(Mod mod, std::vector<engine::ObjRef> rows) : mod_(std::move(mod)), rows_(std::move(rows)) {
    enableHook(Hook::Frame);
  }
  const char* typeName() const override { return "DuelQuestionRows"; }

  // Which ten rows show: 0 the first ten, 1 the rest.
  void showPage(size_t page) { page_ = page; }
  // The page controls, in page order: the one showing is drawn in gold.
  std::vector<engine::ObjRef> pageControls;

 protected:
  void onFrame(double) override {
    const duel::OnlineMod* mod = mod_.get();
    const bool shown = object().shown();
    if (shown && !wasShown_) page_ = 0;  // the list opens at its first ten
    wasShown_ = shown;
    if (!mod || !shown) return;
    for (size_t page = 0; page < pageControls.size(); ++page)
      if (engine::Object* c = pageControls[page].get())
        if (auto* img = c->get<engine::Image>()) img->color = page == page_ ? kGold : engine::kWhite;
    for (size_t i = 0; i < rows_.size(); ++i) {
      engine::Object* row = rows_[i].get();
      if (!row) continue;
      const questions::Sorular* q =
          i < mod->SoruIDlistem.size() && mod->Datam ? mod->Datam->IdleBul(mod->SoruIDlistem[i]) : nullptr;
      row->setShown(q != nullptr && i / kPerPage == page_);
      if (!q || row->childCount() == 0) continue;
      if (auto* t = row->child(0)->get<engine::Text>(); t) {
        std::string line = std::to_string(i + 1) + ". " + q->SoruTxt;
        if (t->text != line) t->text = std::move(line);
      }
    }
  }

 private:
  Mod mod_;
  std::vector<engine::ObjRef> rows_;
  size_t page_ = 0;
  bool wasShown_ = false;
};

// A control that plays the click, then runs `op` on the controller.
std::function<void()> onMod(const Mod& mod, void (duel::OnlineMod::*op)()) {
  return [mod, op] {
    shell::Sesler::SesOynat(shell::kSoundClick);
    if (auto* m = mod.get()) (m->*op)();
  };
}

engine::Object& panel(engine::Runtime& rt, std::string name) { return place(rt.create(std::move(name)), kFull); }

engine::Object& slotButton(SlotList& slots, engine::Object& parent, const std::string& name, engine::Rect r, int32_t id,
                           std::string english, std::function<void()> onPress, float size = 44) {
  engine::Object& b = addImageButton(parent, name, r, "ui/button_menu", std::move(onPress));
  addSlotText(slots, b, name + "Txt", {0, 0, r.w, r.h}, id, std::move(english), size).get<engine::Text>()->bold = true;
  return b;
}

void buildSelection(engine::Runtime& rt, SlotList& slots, duel::OnlineMod& mod, const Mod& ref) {
  engine::Object& p = panel(rt, "KarakterSecPanel");
  mod.KarakterSecPanel = &p;
  addImage(p, "KarakterSecArka", {60, 150, 600, 760}, "ui/panel");
  addSlotText(slots, p, "KarakterSecBaslik", {80, 200, 560, 80}, tid::kChooseAvatar, "Choose your avatar", 50, kGold)
      .get<engine::Text>()
      ->bold = true;
  mod.KarakterDegistirImage =
      addImage(p, "KarakterDegistirImage", {220, 340, 280, 280}, "Dokumanlar/1").get<engine::Image>();
  addImageButton(p, "RakipDegistirGeri", {90, 420, 110, 120}, "ui/arrow_left",
                 onMod(ref, &duel::OnlineMod::RakipDegistirGeri));
  addImageButton(p, "RakipDegistirIleri", {520, 420, 110, 120}, "ui/arrow_right",
                 onMod(ref, &duel::OnlineMod::RakipDegistirIleri));
  // Wide enough for "Trouver un adversaire" on one line.
  slotButton(slots, p, "InternetKonturol", {100, 700, 520, 140}, tid::kFindOpponent, "Find an opponent",
             onMod(ref, &duel::OnlineMod::InternetKonturol), 36);
  slotButton(slots, p, "OyunGeriButton", {210, 1080, 300, 110}, tid::kBack, "Back",
             onMod(ref, &duel::OnlineMod::OyunGeriButton));
  // Between the panel and the back control: up to three lines, filled from the server's answer.
  engine::Object& sonuclar = addText(p, "SonuclarTxt", {30, 918, 660, 150}, "", 28, kGold);
  sonuclar.hide();
  mod.ownResultsText = sonuclar.get<engine::Text>();
}

// One player's side of the matching panel; `x` is its left edge.
void buildMatchSide(engine::Object& p, const std::string& who, float x, engine::Ref<engine::Image>& avatar,
                    engine::Ref<engine::Image>& flag, engine::Ref<engine::Text>& name) {
  avatar = addImage(p, "Rasgele" + who + "Image", {x + 30, 345, 200, 200}, "Dokumanlar/1").get<engine::Image>();
  flag = addImage(p, "Rasgele" + who + (who == "Karakter" ? "Baryak" : "Bayrak"), {x + 80, 570, 100, 66}, "Bayraklar/1")
             .get<engine::Image>();
  name = addText(p, "Rasgele" + who + "Txt", {x - 20, 650, 300, 60}, "", 36).get<engine::Text>();
}

void buildMatching(engine::Runtime& rt, SlotList& slots, duel::OnlineMod& mod) {
  engine::Object& p = panel(rt, "RasgeleKatilPanel");
  p.hide();
  mod.RasgeleKatilPanel = &p;
  addImage(p, "RasgeleArka", {40, 240, 640, 780}, "ui/panel");
  buildMatchSide(p, "Karakter", 70, mod.RasgeleKarakterImage, mod.RasgeleKarakterBaryak, mod.RasgeleKarakterTxt);
  buildMatchSide(p, "Rakip", 390, mod.RasgeleRakipImage, mod.RasgeleRakipBayrak, mod.RasgeleRakipTxt);
  // Narrower than the gap between the avatars: a longer word ("contre") is drawn smaller to fit.
  addSlotText(slots, p, "RasgeleVs", {305, 405, 110, 80}, tid::kVersus, "vs", 36, kGold).get<engine::Text>()->bold =
      true;

  engine::Object& arama = place(p.createChild("AramaEfektBul"), {390, 330, 260, 380});
  mod.AramaEfektBul = &arama;
  // Where the opponent's avatar will show, and its text inside the panel's edge.
  addImage(arama, "AramaHalka", {30, 15, 200, 200}, "", engine::Color{0.25f, 0.30f, 0.62f, 0.8f});
  addText(arama, "AramaSoru", {30, 15, 200, 200}, "?", 140, kGold);
  addSlotText(slots, arama, "AramaTxt", {-10, 240, 280, 120}, tid::kSearchingOpponent, "Looking for an opponent…", 32);

  addSlotText(slots, p, "GeriSayimBaslik", {80, 760, 560, 60}, tid::kGetReady, "Get ready!", 40);
  mod.GeriSayimTxt = addText(p, "GeriSayimTxt", {260, 830, 200, 150}, "?", 120, kGold).get<engine::Text>();
}

// One player's box at the top of the board; `x` is its left edge.
struct BoardSide {
  engine::Ref<engine::Image>& avatar;
  engine::Ref<engine::Image>& flag;
  engine::Ref<engine::Text>& name;
  engine::Ref<engine::Text>& total;
  engine::Ref<engine::Text>& letter;
};

engine::Object& buildBoardSide(SlotList& slots, engine::Object& board, const std::string& who, float x,
                               int32_t captionId, const char* caption, BoardSide side) {
  engine::Object& kutu = addImage(board, who + "Kutu", {x, 100, 330, 250}, "", kShade);
  side.avatar = addImage(kutu, who + "Image", {14, 14, 110, 110}, "Dokumanlar/1").get<engine::Image>();
  side.flag = addImage(kutu, who + (who == "Karakter" ? "Baryak" : "Bayrak"), {26, 134, 86, 57}, "Bayraklar/1")
                  .get<engine::Image>();
  side.name = addText(kutu, who + "AdiTxt", {132, 14, 190, 50}, "", 28).get<engine::Text>();
  side.total =
      addText(kutu, who == "Karakter" ? "KarakterimToplamTxt" : "RakibimToplamTxt", {132, 64, 190, 70}, "0", 60, kGold)
          .get<engine::Text>();
  addSlotText(slots, kutu, who + "CevapBaslik", {132, 140, 120, 44}, captionId, caption, 26, kDim);
  side.letter = addText(kutu, who + "CevapTxt", {252, 136, 64, 52}, "", 44, kSoftWhite).get<engine::Text>();
  side.letter->bold = true;
  return kutu;
}

void buildBoard(engine::Runtime& rt, SlotList& slots, duel::OnlineMod& mod, const Mod& ref, AnswerButtons& answers) {
  auto& marks = rt.create("Isaretler").add<LookMarks>();
  engine::Object& board = panel(rt, "SoruSistemi");
  board.hide();
  mod.SoruSistemi = &board;
  buildBoardSide(
      slots, board, "Karakter", 20, tid::kYou, "You",
      {mod.KarakterImage, mod.KarakterBaryak, mod.KarakterAdiTxt, mod.KarakterimToplamTxt, mod.KarakterCevapTxt});
  engine::Object& rakipKutu =
      buildBoardSide(slots, board, "Rakip", 370, tid::kOpponent, "Opponent",
                     {mod.RakipImage, mod.RakipBayrak, mod.RakipAdiTxt, mod.RakibimToplamTxt, mod.RakipCevapTxt});
  // Under the opponent's flag and letter: shown from the moment a recorded opponent chose.
  engine::Object& chose = addImage(rakipKutu, "RakipCevapladi", {14, 198, 302, 44}, "", kNavy);
  addSlotText(slots, chose, "RakipCevapladiTxt", {0, 0, 302, 44}, tid::kOpponentChose, "Answered", 28, kGold);
  chose.hide();
  mod.opponentChose = &chose;
  // Over the two boxes, between the gold and the settings control: which opponent the board plays
  // against (two lines where a language needs them).
  engine::Object& kayitli = addSlotText(slots, board, "RakipKayitliTxt", {244, 18, 396, 74}, tid::kRecordedGame,
                                        "A real player's recorded game", 28, kGold);
  engine::Object& simule = addSlotText(slots, board, "RakipSimuleTxt", {244, 18, 396, 74}, tid::kSimulatedOpponent,
                                       "Simulated opponent", 28, kDim);
  kayitli.hide();
  simule.hide();
  mod.recordedLabel = &kayitli;
  mod.simulatedLabel = &simule;
  mod.OyunSoruDurumTXT =
      addText(board, "OyunSoruDurumTXT", {40, 365, 300, 60}, "1/20", 40, kSoftWhite).get<engine::Text>();
  mod.SureText = addText(board, "SureText", {380, 355, 300, 80}, "15", 64, kGold).get<engine::Text>();
  mod.SureText->bold = true;
  engine::Object& soru = addImage(board, "SoruArka", {30, 440, 660, 250}, "ui/panel");
  mod.SoruTxt = addText(soru, "SoruTxt", {30, 20, 600, 210}, "", 36).get<engine::Text>();

  engine::Object& buttonlar =
      place(board.createChild("Buttonlar"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  mod.Buttonlar = &buttonlar;
  engine::Ref<engine::Text>* labels[] = {&mod.CevapAtxt, &mod.CevapBtxt, &mod.CevapCtxt, &mod.CevapDtxt};
  const char* labelNames[] = {"CevapAtxt", "CevapBtxt", "CevapCtxt", "CevapDtxt"};
  for (int k = 0; k < 4; ++k) {
    const std::string n = "#" + std::to_string(k);
    const float y = 715.0f + static_cast<float>(k) * 125.0f;
    engine::Object& b =
        addImageButton(buttonlar, "CevapButtonlar" + n, {30, y, 520, 110}, "ui/button_normal", [ref, k] {
          if (auto* m = ref.get()) m->ClassicModCevapla(k);
        });
    engine::Object& label = addText(b, labelNames[k], {20, 0, 420, 110}, "", 32);
    label.get<engine::Text>()->align = engine::Align::Left;
    *labels[k] = label.get<engine::Text>();
    engine::Object& isaret = addImage(b, "CevapIsaret" + n, {448, 22, 66, 66}, kMarkRight);
    isaret.hide();
    marks.watch(*b.get<engine::Image>(), isaret);
    mod.CevapButtonlar.push_back(b.get<engine::Button>());
    answers.buttons.push_back(&b);
  }
  // The markers beside each button: the opponent's, the player's and the shared one. The shared
  // one shows with the other two and lies over both (made after them, so drawn on top): a button
  // both chose reads "Both", not three tags.
  const int32_t markerTexts[] = {tid::kOpponent, tid::kYou, tid::kBoth};
  const char* markerEnglish[] = {"Opponent", "You", "Both"};
  const engine::Color markerColors[] = {
      {0.85f, 0.35f, 0.30f, 1.0f}, {0.25f, 0.50f, 0.90f, 1.0f}, {0.55f, 0.35f, 0.80f, 1.0f}};
  for (int i = 0; i < duel::kMarkerCount; ++i) {
    const int p = i / 3, which = i % 3;
    const bool shared = which == 2;
    const float y = 715.0f + static_cast<float>(p) * 125.0f + (shared ? 0.0f : static_cast<float>(which) * 37.0f);
    const float h = shared ? 71.0f : 34.0f;
    engine::Object& m =
        addImage(buttonlar, "ButtonSecmeOnay#" + std::to_string(i), {558, y, 140, h}, "", markerColors[which]);
    addSlotText(slots, m, "ButtonSecmeOnayTxt#" + std::to_string(i), {0, 0, 140, h}, markerTexts[which],
                markerEnglish[which], 24);
    m.hide();
    mod.ButtonSecmeOnay.push_back(&m);
  }

  // Over the counter and the seconds, which read 0 then: the question stays readable. Opaque,
  // so that the counters do not show through its text.
  engine::Object& zaman = addImage(board, "ZamanDoldu", {30, 350, 660, 86}, "", kNavy);
  addSlotText(slots, zaman, "ZamanDolduTxt", {0, 0, 660, 86}, tid::kTimesUp, "Time's up!", 48, kGold)
      .get<engine::Text>()
      ->bold = true;
  zaman.hide();
  mod.timesUpBanner = &zaman;
  engine::Object& animat = rt.create("Animat");
  auto& animator = animat.add<engine::Animator>();
  animator.addState("Trivia", kRevealSeconds);
  mod.Animat = &animator;

  mod.ButtonOrjinal = kLookNormal;
  mod.ButtonDogru = kLookRight;
  mod.ButtonYanlis = kLookWrong;
}

// The duel's twenty questions, over the end panel, to choose the one to report: each row, its
// number and its question in the game language, opens the report panel for it.
engine::Object& buildQuestionList(engine::Runtime& rt, SlotList& slots, const Mod& ref) {
  engine::Object& p = panel(rt, "DuelQuestions");
  p.layer = 2;  // over the end panel
  p.hide();
  addImage(p, "DuelQuestionsGolge", kFull, "", kShade).add<engine::Button>();
  addImage(p, "DuelQuestionsZemin", {30, 110, 660, 1060}, "", kNavy);
  addImage(p, "DuelQuestionsArka", {20, 100, 680, 1080}, "ui/panel");
  addSlotText(slots, p, "DuelQuestionsBaslik", {50, 120, 620, 60}, tid::kWhichQuestion,
              "Which question do you want to report?", 36, kGold)
      .get<engine::Text>()
      ->bold = true;
  std::vector<engine::ObjRef> rows;
  for (int i = 0; i < duel::kDuelQuestions; ++i) {
    // Ten rows a page, each with room inside its frame for the longest question of the four
    // languages (about 135 letters with its number) on three lines at one size.
    const auto onPage = static_cast<float>(static_cast<size_t>(i) % DuelQuestionRows::kPerPage);
    engine::Object& row = addImageButton(p, "DuelQuestions#" + std::to_string(i),
                                         {50, 190.0f + onPage * 87.0f, 620, 82}, "ui/button_normal", {});
    engine::Object& line = addText(row, "DuelQuestionsTxt#" + std::to_string(i), {18, 6, 584, 70}, "", 20);
    line.get<engine::Text>()->align = engine::Align::Left;
    // The report panel names the question as this row shows it.
    row.get<engine::Button>()->onPress = [ref, runtime = &rt, i,
                                          seen = engine::Ref<engine::Text>(line.get<engine::Text>())] {
      shell::Sesler::SesOynat(shell::kSoundClick);
      const auto* m = ref.get();
      if (m && static_cast<size_t>(i) < m->SoruIDlistem.size())
        openReportPanel(*runtime, m->SoruIDlistem[static_cast<size_t>(i)], seen ? seen->text : std::string());
    };
    rows.push_back(&row);
  }
  engine::ObjRef self = &p;
  slotButton(slots, p, "hideDuelQuestions", {210, 1070, 300, 90}, tid::kClose, "Close", [self] {
    shell::Sesler::SesOynat(shell::kSoundClick);
    if (self) self->hide();
  });
  // Shown with the questions asked, in the language of the moment.
  engine::Ref<DuelQuestionRows> pages(&p.add<DuelQuestionRows>(ref, std::move(rows)));
  const char* pageCaptions[] = {"1-10", "11-20"};
  for (size_t page = 0; page < 2; ++page) {
    engine::Object& b = addButton(
        p, "DuelQuestionsPage#" + std::to_string(page), {50.0f + static_cast<float>(page) * 480.0f, 1080, 140, 70},
        "ui/button_normal", pageCaptions[page],
        [pages, page] {
          shell::Sesler::SesOynat(shell::kSoundClick);
          if (auto* r = pages.get()) r->showPage(page);
        },
        30);
    pages->pageControls.push_back(&b);
  }
  return p;
}

engine::Object& buildEnd(engine::Runtime& rt, SlotList& slots, duel::OnlineMod& mod, const Mod& ref) {
  engine::Object& p = panel(rt, "OyunSonu");
  p.layer = 1;  // over the board
  p.hide();
  mod.OyunSonu = &p;
  addImage(p, "OyunSonuGolge", kFull, "", kShade).add<engine::Button>();  // keeps taps off the board
  addImage(p, "OyunSonuZemin", {70, 300, 580, 780}, "", kNavy);           // the board does not show through
  addImage(p, "OyunSonuArka", {60, 290, 600, 800}, "ui/panel");
  addSlotText(slots, p, "OyunSonuBaslik", {80, 330, 560, 70}, tid::kGameOver, "Game over", 50, kGold)
      .get<engine::Text>()
      ->bold = true;
  engine::Object* results[3] = {};
  const int32_t ids[] = {tid::kYouWin, tid::kYouLose, tid::kDraw};
  const char* names[] = {"KazndinTxt", "RakipKazandiTxt", "EsitlikTxt"};
  const char* english[] = {"You win!", "You lose", "Draw"};
  const engine::Color colors[] = {{0.40f, 0.85f, 0.50f, 1.0f}, {0.95f, 0.45f, 0.40f, 1.0f}, kSoftWhite};
  for (int i = 0; i < 3; ++i) {
    // One line in every language ("Tu as gagné !").
    results[i] = &addSlotText(slots, p, names[i], {80, 414, 560, 100}, ids[i], english[i], 52, colors[i]);
    results[i]->get<engine::Text>()->bold = true;
    results[i]->hide();
  }
  mod.KazndinTxt = results[0];
  mod.RakipKazandiTxt = results[1];
  mod.EsitlikTxt = results[2];
  addSlotText(slots, p, "SkorBaslik", {80, 526, 560, 50}, tid::kScore, "Score", 36, kDim);
  mod.SkorText = addText(p, "SkorText", {80, 576, 560, 100}, "0", 80, kGold).get<engine::Text>();
  engine::Object& replay = slotButton(slots, p, "SahneTekrarYukle", {130, 700, 460, 120}, tid::kPlayAgain, "Play again",
                                      onMod(ref, &duel::OnlineMod::SahneTekrarYukle));
  engine::ObjRef list = &buildQuestionList(rt, slots, ref);
  slotButton(slots, p, "reportDuel", {130, 840, 460, 100}, tid::kReport, "Report", [list] {
    shell::Sesler::SesOynat(shell::kSoundClick);
    if (list) list->show();
  });
  slotButton(slots, p, "OyunGeriButton#1", {210, 960, 300, 100}, tid::kBack, "Back",
             onMod(ref, &duel::OnlineMod::OyunGeriButton));
  return replay;
}

void buildNoConnection(engine::Runtime& rt, SlotList& slots, duel::OnlineMod& mod, const Mod& ref) {
  engine::Object& p = panel(rt, "InternetPanel");
  p.layer = 2;  // over everything else of the scene
  p.hide();
  mod.InternetPanel = &p;
  addImage(p, "InternetGolge", kFull, "", kShade).add<engine::Button>();
  addImage(p, "InternetZemin", {70, 390, 580, 540}, "", kNavy);
  addImage(p, "InternetArka", {60, 380, 600, 560}, "ui/panel");
  addSlotText(slots, p, "InternetBaslik", {80, 430, 560, 80}, tid::kNoConnection, "No connection", 54, kGold)
      .get<engine::Text>()
      ->bold = true;
  addSlotText(slots, p, "InternetMesaj", {100, 530, 520, 130}, tid::kCheckConnection,
              "Check your connection and try again.", 34);
  slotButton(slots, p, "TekrarDeneInternet", {130, 690, 460, 120}, tid::kTryAgain, "Try again",
             onMod(ref, &duel::OnlineMod::TekrarDeneInternet));
  slotButton(slots, p, "OyunGeriButton#2", {210, 830, 300, 90}, tid::kBack, "Back",
             onMod(ref, &duel::OnlineMod::OyunGeriButton));
}

}  // namespace

void buildTrivia(engine::Runtime& rt) {
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();
  auto& mod = rt.create("GameManager").add<duel::OnlineMod>();
  const Mod ref = &mod;
  buildSelection(rt, kamera.Textler, mod, ref);
  buildMatching(rt, kamera.Textler, mod);
  AnswerButtons answers;
  buildBoard(rt, kamera.Textler, mod, ref, answers);
  engine::Object& replay = buildEnd(rt, kamera.Textler, mod, ref);
  buildNoConnection(rt, kamera.Textler, mod, ref);
  engine::Object* card =
      buildHowToCard(rt, kamera.Textler, keys::ModeCard::Duel, tid::kTitleTrivia, "Online Duel", tid::kHowDuel);
  bindModeKeys(rt, answers, replay, {card, rt.findByName("DuelQuestions")});
}

}  // namespace scenes
