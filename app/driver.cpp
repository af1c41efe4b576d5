// The automation driver (see driver.h).
#include "app/driver.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/frame.h"
#include "engine/platforms/headless/headless.h"
#include "engine/ui.h"

namespace app {

// Answers keep their members in the documented order.
using json = nlohmann::ordered_json;

namespace {

// Channels are stored as floats; four decimals keep 0.98 from reading as 0.9800000190734863.
double channel(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }
json colorJson(const engine::Color& c) {
  return json::array({channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
}

const engine::Text* labelOf(const engine::Object& o) {
  if (auto* t = o.get<engine::Text>()) return t;
  for (const auto& ch : o.children())
    if (auto* t = labelOf(*ch)) return t;
  return nullptr;
}

json objectJson(const engine::Object& o) {
  json j;
  j["name"] = o.name();
  j["shown"] = o.shown();
  if (const auto* t = labelOf(o)) {
    j["text"] = t->text;
    j["textColor"] = colorJson(t->color);
  }
  if (const auto* img = o.get<engine::Image>()) {
    j["sprite"] = img->sprite;
    j["color"] = colorJson(img->color);
  }
  if (const auto* b = o.get<engine::Button>()) j["usable"] = b->usable;
  json children = json::array();
  for (const auto& ch : o.children())
    if (!ch->removed()) children.push_back(ch->name());
  j["children"] = children;
  return j;
}

json treeJson(const engine::Object& o) {
  json j;
  j["name"] = o.name();
  if (!o.tag().empty()) j["tag"] = o.tag();
  j["shownSelf"] = o.shownSelf();
  json comps = json::array();
  for (const auto& c : o.components()) {
    json cj;
    cj["type"] = c->typeName();
    if (auto* t = dynamic_cast<const engine::Text*>(c.get())) cj["text"] = t->text;
    if (auto* i = dynamic_cast<const engine::Image*>(c.get())) cj["sprite"] = i->sprite;
    if (auto* b = dynamic_cast<const engine::Button*>(c.get())) cj["usable"] = b->usable;
    comps.push_back(cj);
  }
  j["components"] = comps;
  json children = json::array();
  for (const auto& ch : o.children())
    if (!ch->removed()) children.push_back(treeJson(*ch));
  j["children"] = children;
  return j;
}

// A name under the data folder that stays inside it.
bool safeDataName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  for (const auto& part : std::filesystem::path(name))
    if (part == "..") return false;
  return true;
}

// The longest run one command may ask for: a day of game time. More is a mistake in the
// script (1e19 frames, 1e300 seconds), which would otherwise overflow the frame count.
constexpr double kMaxRunSeconds = 24 * 60 * 60;
constexpr double kMaxRunFrames = kMaxRunSeconds / engine::HeadlessBackend::kFrameSeconds;

// A plain decimal number (digits, a point, an exponent), read whole. strtod rather than
// from_chars, which the web build's standard library lacks for floating point; what strtod
// takes beyond from_chars (leading blanks or '+', hexadecimal) is refused first. The game never
// changes the C locale, so the point is '.'.
bool parseNumber(const std::string& s, double& out) {
  if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos || s[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}

}  // namespace

Driver::Driver(engine::Runtime& runtime, engine::Backend& backend, Recorders recorders, std::ostream& out)
    : rt_(runtime), backend_(backend), recorders_(recorders), out_(out) {}

// Texts that are not valid UTF-8 are answered with replacement characters, never dropped.
void Driver::answer(const nlohmann::ordered_json& j) {
  out_ << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out_.flush();
}

void Driver::fail(const std::string& message) {
  failed_ = true;
  answer(json{{"error", message}});
}

// Frames in a scripted run are always 1/60 s, in both backends, so that a script repeats.
void Driver::runFrames(long n) {
  for (long i = 0; i < n && engine::frame(rt_, backend_, engine::HeadlessBackend::kFrameSeconds); ++i) {
  }
}

bool Driver::runLine(const std::string& raw) {
  // "#" starts a comment at the start of a line or after white space; inside a word it is
  // part of a name ("CevapButtonlar#0").
  std::string line = raw;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      line.resize(i);
      break;
    }
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd)) return true;
  // What the commands before this one wrote is on disk before it runs: the answers, and
  // whoever reads the data folder after one, see every write.
  rt_.files().flush();
  std::string arg;
  std::getline(in >> std::ws, arg);
  while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\r' || arg.back() == '\t')) arg.pop_back();
  if (onCommand_) onCommand_(arg.empty() ? cmd : cmd + " " + arg);

  auto needArg = [&]() {
    if (arg.empty()) {
      fail(cmd + ": missing argument");
      return false;
    }
    return true;
  };

  if (cmd == "quit") return false;

  if (cmd == "advance") {
    double s = 0;
    if (!needArg()) return true;
    if (!parseNumber(arg, s)) {
      fail("advance: not a number of seconds: " + arg);
      return true;
    }
    if (s > kMaxRunSeconds) {
      fail("advance: more than " + std::to_string(static_cast<long>(kMaxRunSeconds)) + " seconds: " + arg);
      return true;
    }
    runFrames(std::lround(s / engine::HeadlessBackend::kFrameSeconds));
  } else if (cmd == "frames") {
    double n = 0;
    if (!needArg()) return true;
    if (!parseNumber(arg, n) || n != std::floor(n)) {
      fail("frames: not a whole number: " + arg);
      return true;
    }
    if (n > kMaxRunFrames) {
      fail("frames: more than " + std::to_string(static_cast<long>(kMaxRunFrames)) + " frames: " + arg);
      return true;
    }
    runFrames(static_cast<long>(n));
  } else if (cmd == "press") {
    if (!needArg()) return true;
    engine::Object* o = rt_.findByName(arg);
    if (!o) {
      fail("press: no object named " + arg);
    } else if (!o->shown()) {
      fail("press: " + arg + " is not shown");
    } else if (auto* b = o->get<engine::Button>(); !b) {
      fail("press: " + arg + " is not a button");
    } else if (!b->usable) {
      fail("press: " + arg + " is not usable");
    } else {
      rt_.input().queuePress(o);
      runFrames(1);
    }
  } else if (cmd == "key") {
    if (arg == "back") rt_.input().queueKey(engine::Key::Back);
    else if (arg == "space") rt_.input().queueKey(engine::Key::Space);
    else fail("key: unknown key " + arg);
  } else if (cmd == "pause" || cmd == "resume") {
    rt_.setPaused(cmd == "pause");
  } else if (cmd == "net") {
    if (arg == "on" || arg == "off") rt_.setReachable(arg == "on");
    else fail("net: expected on or off");
  } else if (cmd == "load") {
    if (!needArg()) return true;
    if (!rt_.hasScene(arg)) fail("load: no scene named " + arg);
    else rt_.loadScene(arg);
  } else if (cmd == "shot") {
    if (!needArg()) return true;
    if (!backend_.writeScreenshot(rt_, arg)) fail("shot: cannot write " + arg);
  } else if (cmd == "scene") {
    answer(json{{"scene", rt_.activeScene()}});
  } else if (cmd == "get") {
    if (!needArg()) return true;
    if (engine::Object* o = rt_.findByName(arg)) answer(objectJson(*o));
    else fail("get: no object named " + arg);
  } else if (cmd == "rect") {
    // Where the object lies on the canvas (its 720 x 1280 units, before letterboxing), so
    // that a test outside the game, the browser test, can tap it where a player would.
    if (!needArg()) return true;
    if (engine::Object* o = rt_.findByName(arg)) {
      const engine::Rect r = o->worldRect();
      answer(json{{"name", arg}, {"rect", json::array({r.x, r.y, r.w, r.h})}});
    } else {
      fail("rect: no object named " + arg);
    }
  } else if (cmd == "count-tag") {
    if (!needArg()) return true;
    answer(json{{"tag", arg}, {"count", rt_.findAllByTag(arg).size()}});
  } else if (cmd == "field") {
    auto dot = arg.find('.');
    if (dot == std::string::npos) {
      fail("field: expected COMPONENT.FIELD");
      return true;
    }
    // "ZorlukButtonDeger#2.BasLangicSoruID": the third component of that type, where a scene
    // holds several; without "#i", the first.
    std::string comp = arg.substr(0, dot), field = arg.substr(dot + 1);
    const std::string asked = comp;
    size_t index = 0;
    if (auto hash = comp.find('#'); hash != std::string::npos) {
      auto [end, ec] = std::from_chars(comp.data() + hash + 1, comp.data() + comp.size(), index);
      if (ec != std::errc() || end != comp.data() + comp.size()) {
        fail("field: bad component index in " + comp);
        return true;
      }
      comp.resize(hash);
    }
    engine::Component* c = rt_.findComponent(comp, index);
    if (!c) {
      fail("field: no component " + asked);
      return true;
    }
    auto names = c->fieldNames();
    if (std::find(names.begin(), names.end(), field) == names.end()) {
      fail("field: " + asked + " has no field " + field);
      return true;
    }
    answer(json{{"field", arg}, {"value", c->field(field)}});
  } else if (cmd == "pref") {
    std::istringstream a(arg);
    std::string key, type;
    a >> key >> type;
    if (type == "int") answer(json{{"key", key}, {"value", rt_.prefs().getInt(key)}});
    else if (type == "float") answer(json{{"key", key}, {"value", static_cast<double>(rt_.prefs().getFloat(key))}});
    else if (type == "string") answer(json{{"key", key}, {"value", rt_.prefs().getString(key)}});
    else fail("pref: expected KEY int|float|string");
  } else if (cmd == "file") {
    if (!needArg()) return true;
    if (!safeDataName(arg)) {
      fail("file: not a name inside the data folder: " + arg);
      return true;
    }
    auto text = engine::readFile(rt_.dataDir() / arg);
    answer(json{{"file", arg}, {"exists", text.has_value()}, {"text", text.value_or("")}});
  } else if (cmd == "log") {
    answer(json{{"log", rt_.log().takeLines()}});
  } else if (cmd == "sounds") {
    // Effects are numbered as the game plays them: clip "Sesler/N" is effect N-1.
    json list = json::array();
    for (const auto& clip : recorders_.audio->takePlayed()) {
      const std::string prefix = "Sesler/";
      int n = 0;
      const char* digits = clip.c_str() + prefix.size();
      auto [end, ec] = std::from_chars(digits, clip.c_str() + clip.size(), n);
      if (clip.rfind(prefix, 0) == 0 && ec == std::errc() && *end == '\0') list.push_back(n - 1);
      else list.push_back(clip);
    }
    answer(json{{"sounds", list}});
  } else if (cmd == "opened") {
    answer(json{{"opened", recorders_.platform->takeOpened()}});
  } else if (cmd == "requests") {
    json list = json::array();
    for (const auto& r : recorders_.web->takeRequests()) {
      json form = json::array();
      for (const auto& [k, v] : r.form) form.push_back(json::array({k, v}));
      list.push_back({{"method", r.method == engine::WebRequest::Method::Get ? "GET" : "POST"},
                      {"url", r.url},
                      {"form", form}});
    }
    answer(json{{"requests", list}});
  } else if (cmd == "tree") {
    json roots = json::array();
    for (const auto& r : rt_.roots())
      if (!r->removed()) roots.push_back(treeJson(*r));
    answer(json{{"scene", rt_.activeScene()}, {"roots", roots}});
  } else {
    fail("unknown command: " + cmd);
  }
  return !rt_.quitRequested();
}

void Driver::runAll(std::istream& in) {
  std::string line;
  while (std::getline(in, line))
    if (!runLine(line)) break;
}

}  // namespace app
