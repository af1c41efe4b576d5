// Scene "Mod": the mode choice. Classic opens the level screen; survival, picture and the duel
// open their modes; the duel's button is locked until the level results add up to 100 correct
// answers (SistemS). Below the modes, the promotion box shows the maker's promoted game from
// the server's catalogue, and the rating panel asks, now and then, to rate this game.
//
// Driver-visible names:
//   Baslik                  the title "Game Modes"
//   Modlar                  carries MenuKonturol
//     SahneAc:Levels        "Classic"
//     SahneAc:Survival      "Survival"
//     SahneAc:Picture       "Picture Quiz"
//     TriviaButon           "Online Duel": loads "Trivia"; unusable while locked
//       TriviaKilit         shown while locked: the lock TriviaKilitResim, and under the
//                           button TriviaKilitBilgi ("Correct answers needed") over
//                           TriviaKilitTxt, the progress "n/100"
//       TriviaAcik          shown when open: the trophy
//     SahneAc:Menu          the back control: loads "Menu"
//   SistemS                 carries SistemS
//   Resimler                the picture in the promotion box's place, hidden when the box or
//                           the rating panel shows
//   URLAc                   the promotion box's clickable element (SistemClik)
//     SistemObjes           the promotion box, hidden until a promotion
//       UygulamaAdiTxt      child 0: the promoted game's name
//       TanitimBaslik       child 1: "Try our new game!"
//       UygulamaResim       child 2: the picture, replaced by the downloaded one
//   AnimasYonlar            tag "AnimasYonlar"; its child 0 is the rating panel
//     OyuverPanel           the rating panel (hidden until the rating cycle shows it)
//       OyuverPerde         the shade; takes the taps meant for the screen beneath
//       OyuverDolgu         the opaque fill behind the panel's picture
//       OyuverZemin, OyuverBaslik, OyuverTxt
//       PuanVerURLAC        "Rate": 100 gold and this game's store page; closes the panel
//       BulVeKapat:AnimasYonlar  "Later": closes the panel
//   (each button's caption is its name followed by "Txt")
//   Kamera                  SadeceKamera
#include <functional>
#include <string>
#include <utility>

#include "engine/runtime.h"
#include "scenes/layout.h"
#include "scenes/scene_builders.h"
#include "scenes/text_slots.h"
#include "services/sistem_s.h"
#include "shell/menu_konturol.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/scene_table.h"
#include "shell/text_ids.h"

namespace scenes {

namespace {

namespace tid = shell::text_id;

using MenuOp = std::function<void(shell::MenuKonturol&)>;

std::function<void()> bindMenu(const engine::Ref<shell::MenuKonturol>& menu, MenuOp op) {
  return [menu, op = std::move(op)] {
    if (auto* m = menu.get()) op(*m);
  };
}

// The duel's button with its two faces: locked (the lock and the progress) and open.
void buildDuelButton(engine::Object& modlar, shell::SadeceKamera& kamera, const engine::Ref<shell::MenuKonturol>& menu,
                     services::SistemS& sistem) {
  engine::Object& trivia =
      addSlotButton(kamera.Textler, modlar, "TriviaButon", {120, 650, 480, 130}, "ui/button_menu", tid::kTitleTrivia,
                    bindMenu(menu, [](auto& m) { m.SahneAc(shell::scene::kTrivia); }), 38);
  // The caption leaves room on the left for the lock or the trophy and a margin on the right
  // ("Çevrimiçi Düello" at 40 points touched the button's edge).
  place(*trivia.child(0), {82, 0, 378, 130}).get<engine::Text>()->bold = true;

  engine::Object& kilit = place(trivia.createChild("TriviaKilit"), {0, 0, 480, 130});
  addImage(kilit, "TriviaKilitResim", {20, 38, 56, 56}, "ui/lock");
  engine::Object& ilerleme = addText(kilit, "TriviaKilitTxt", {0, 172, 480, 40}, "", 34, kGold);
  addSlotText(kamera.Textler, kilit, "TriviaKilitBilgi", {0, 134, 480, 38}, tid::kDuelLocked, "", 28);

  engine::Object& acik = place(trivia.createChild("TriviaAcik"), {0, 0, 480, 130});
  addImage(acik, "TriviaAcikResim", {20, 38, 56, 56}, "ui/trophy");
  acik.hide();

  sistem.TriviaButon = trivia.get<engine::Button>();
  sistem.TriviaKilit = &kilit;
  sistem.TriviaAcik = &acik;
  sistem.TriviaKilitTxt = ilerleme.get<engine::Text>();
}

// The promotion box, hidden until a promotion, over the picture that holds its place.
void buildPromotion(engine::Runtime& rt, shell::SadeceKamera& kamera, services::SistemS& sistem) {
  const engine::Rect area{120, 870, 480, 240};
  sistem.Resimler =
      &rootImage(rt, "Resimler", {area.x + 165, area.y + 50, 150, 150}, "ui/app_icon", engine::Color{1, 1, 1, 0.35f});

  engine::Object& clickable = place(rt.create("URLAc"), area);
  auto& clik = clickable.add<services::SistemClik>();
  engine::Object& box = addImage(clickable, "SistemObjes", {0, 0, area.w, area.h}, "ui/panel");
  box.hide();
  engine::Ref<services::SistemClik> clikRef = &clik;
  engine::ObjRef boxRef = &box;
  // The element answers only while the box shows: a hidden box leaves no invisible button.
  clickable.add<engine::Button>([clikRef, boxRef] {
    engine::Object* b = boxRef.get();
    if (b && b->shownSelf())
      if (auto* c = clikRef.get()) c->URLAc();
  });
  // The picture on the left, the texts beside it with a gap.
  addText(box, "UygulamaAdiTxt", {200, 110, 262, 90}, "", 38, kGold).get<engine::Text>()->bold = true;
  addSlotText(kamera.Textler, box, "TanitimBaslik", {200, 40, 262, 60}, tid::kTryOurGame, "", 30);
  addImage(box, "UygulamaResim", {24, 40, 160, 160}, "ui/app_icon");
  sistem.SistemObjes = &box;
}

// The rating panel: child 0 of the object tagged "AnimasYonlar", drawn over the screen.
void buildRatingPanel(engine::Runtime& rt, shell::SadeceKamera& kamera, const engine::Ref<shell::MenuKonturol>& menu,
                      services::SistemS& sistem) {
  engine::Object& holder = place(rt.create("AnimasYonlar"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  holder.setTag("AnimasYonlar");
  holder.layer = 5;
  engine::Object& panel = place(holder.createChild("OyuverPanel"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  panel.hide();
  addImage(panel, "OyuverPerde", {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, "", kShade)
      .add<engine::Button>([] {});
  addImage(panel, "OyuverDolgu", {70, 340, 580, 580}, "", kNavy);  // the mode buttons do not show through
  addImage(panel, "OyuverZemin", {60, 330, 600, 600}, "ui/panel");
  // The title fits one line in every language at 38 points ("Quillmere’i beğendin mi?" at 44 left
  // "mi?" alone on a second line), with room for two; the text fits one line but in French.
  addSlotText(kamera.Textler, panel, "OyuverBaslik", {80, 360, 560, 110}, tid::kRateTitle, "", 38, kGold)
      .get<engine::Text>()
      ->bold = true;
  addSlotText(kamera.Textler, panel, "OyuverTxt", {80, 480, 560, 120}, tid::kRateText, "", 30);

  engine::Ref<services::SistemS> sistemRef = &sistem;
  engine::ObjRef panelRef = &panel;
  addSlotButton(kamera.Textler, panel, "PuanVerURLAC", {140, 630, 440, 120}, "ui/button_normal", tid::kRate,
                [sistemRef, panelRef] {
                  if (auto* s = sistemRef.get()) s->PuanVerURLAC();
                  if (auto* p = panelRef.get()) p->hide();
                });
  addSlotButton(kamera.Textler, panel, "BulVeKapat:AnimasYonlar", {140, 780, 440, 110}, "ui/button_menu", tid::kLater,
                bindMenu(menu, [](auto& m) { m.BulVeKapat("AnimasYonlar"); }), 40);
  sistem.OyuverPanel = &panel;
}

}  // namespace

void buildMod(engine::Runtime& rt) {
  auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();
  addSlotText(kamera.Textler, rt.create("Ekran"), "Baslik", {60, 104, 600, 96},
              shell::scene::titleOf(shell::scene::kMod), "", 64, kGold)
      .get<engine::Text>()
      ->bold = true;

  engine::Object& modlar = place(rt.create("Modlar"), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
  engine::Ref<shell::MenuKonturol> menu = &modlar.add<shell::MenuKonturol>();
  struct Mode {
    const char* scene;
    int32_t caption;
  };
  const Mode modes[] = {{shell::scene::kLevels, tid::kTitleClassic},
                        {shell::scene::kSurvival, tid::kTitleSurvival},
                        {shell::scene::kPicture, tid::kTitlePicture}};
  float y = 230;
  for (const Mode& mode : modes) {
    const std::string scene = mode.scene;
    engine::Object& b = addSlotButton(kamera.Textler, modlar, "SahneAc:" + scene, {120, y, 480, 130}, "ui/button_menu",
                                      mode.caption, bindMenu(menu, [scene](auto& m) { m.SahneAc(scene); }), 40);
    b.child(0)->get<engine::Text>()->bold = true;
    y += 140;
  }

  // The catalogue component: its screen references are set here, before its creation step.
  auto& sistem = rt.create("SistemS").add<services::SistemS>();
  buildDuelButton(modlar, kamera, menu, sistem);
  buildPromotion(rt, kamera, sistem);
  buildRatingPanel(rt, kamera, menu, sistem);

  addBackButton(kamera.Textler, modlar, "SahneAc:Menu",
                bindMenu(menu, [](auto& m) { m.SahneAc(shell::scene::kMenu); }));
}

}  // namespace scenes
