// The automation driver (see driver.h).
#include "app/driver.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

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
json colorJson(const engine::Color& c) { return json::array({channel(c.r), channel(c.g), channel(c.b), channel(c.a)}); }

// Searches depth first: the object's own Text wins, then the first one found under its children in
// their order. The result is null when the whole subtree has none.
const engine::Text* labelOf(const engine::Object& o) {
  if (auto* t = o.get<engine::Text>()) return t;
  for (const auto& ch : o.children())
    if (auto* t = labelOf(*ch)) return t;
  return nullptr;
}

// The answer to "get". The text may come from a descendant (a button's label), while sprite, color
// and usable are read from the object itself. A member is left out when its component is missing,
// so a script can tell "no button" from "usable": false.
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

// One node of the answer to "tree", built recursively. Unlike objectJson, it lists a Text under
// the object that holds it and reports shownSelf() instead of shown().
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
  // An absolute name must be refused because joining it with operator/ would replace the data
  // folder instead of extending it. The loop compares whole path parts, so "a..b" passes and
  // "x/../y" does not.
  if (name.empty() || name.front() == '/') return false;
  for (const auto& part : std::filesystem::path(name))
    if (part == "..") return false;
  return true;
}

// The longest run one command may ask for: a day of game time. More is a mistake in the
// script (1e19 frames, 1e300 seconds), which would otherwise overflow the frame count.
constexpr double kMaxRunSeconds = 24 * 60 * 60;
// With frames of 1/60 s this is about 5184000 frames.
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

// The runtime, backend and stream are kept as references and must outlive the driver. The
// recorders must be filled in, since "sounds", "opened" and "requests" follow their pointers
// without a check.
Driver::Driver(engine::Runtime& runtime, engine::Backend& backend, Recorders recorders, std::ostream& out)
    : rt_(runtime), backend_(backend), recorders_(recorders), out_(out) {}

// Texts that are not valid UTF-8 are answered with replacement characters, never dropped.
void Driver::answer(const nlohmann::ordered_json& j) {
  // An indent of -1 keeps the answer on one line, and line breaks inside texts are escaped, so a
  // reader can take one line as one answer. The library's default error handler would throw on
  // invalid UTF-8.
  out_ << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out_.flush();
}

void Driver::fail(const std::string& message) {
  // Nothing resets this, so a single failure makes exitCode() 1 although the script goes on.
  failed_ = true;
  answer(json{{"error", message}});
}

// Frames in a scripted run are always 1/60 s, in both backends, so that a script repeats.
void Driver::runFrames(long n) {
  for (long i = 0; i < n && engine::frame(rt_, backend_, engine::HeadlessBackend::kFrameSeconds); ++i) {
  }
}

// Every command of the driver, in the order `help` lists them: its name, what it takes, what
// it does, and how. A command that needs an argument is refused without one before it runs.
// `help` answers this table, and the README quotes that answer.
const std::vector<Driver::Command>& Driver::commands() {
  using Kind = Command::Kind;
  static const std::vector<Command> table = {
      {"advance", "S", "runs S seconds of game time (a day at most)", Kind::Action, true,
       [](Driver& d, const std::string& arg) {
         double s = 0;
         if (!parseNumber(arg, s)) return d.fail("advance: not a number of seconds: " + arg);
         if (s > kMaxRunSeconds)
           return d.fail("advance: more than " + std::to_string(static_cast<long>(kMaxRunSeconds)) +
                         " seconds: " + arg);
         d.runFrames(std::lround(s / engine::HeadlessBackend::kFrameSeconds));
       }},
      {"frames", "N", "runs N frames of 1/60 s (a day at most)", Kind::Action, true,
       [](Driver& d, const std::string& arg) {
         double n = 0;
         if (!parseNumber(arg, n) || n != std::floor(n)) return d.fail("frames: not a whole number: " + arg);
         if (n > kMaxRunFrames)
           return d.fail("frames: more than " + std::to_string(static_cast<long>(kMaxRunFrames)) + " frames: " + arg);
         d.runFrames(static_cast<long>(n));
       }},
      {"press", "NAME", "taps the shown, usable button NAME and runs the frame the tap lands in", Kind::Action, true,
       [](Driver& d, const std::string& arg) {
         engine::Object* o = d.rt_.findByName(arg);
         if (!o) return d.fail("press: no object named " + arg);
         if (!o->shown()) return d.fail("press: " + arg + " is not shown");
         auto* b = o->get<engine::Button>();
         if (!b) return d.fail("press: " + arg + " is not a button");
         if (!b->usable) return d.fail("press: " + arg + " is not usable");
         d.rt_.input().queuePress(o);
         d.runFrames(1);
       }},
      {"key", "back|space|enter|backspace", "queues the key for the next frame", Kind::Action, true,
       [](Driver& d, const std::string& arg) {
         if (arg == "back") d.rt_.input().queueKey(engine::Key::Back);
         else if (arg == "space") d.rt_.input().queueKey(engine::Key::Space);
         else if (arg == "enter") d.rt_.input().queueKey(engine::Key::Enter);
         else if (arg == "backspace") d.rt_.input().queueKey(engine::Key::Backspace);
         else d.fail("key: unknown key " + arg);
       }},
      {"type", "TEXT", "text typed on a keyboard, as the window's text input gives it; runs one frame", Kind::Action,
       true,
       [](Driver& d, const std::string& arg) {
         d.rt_.input().queueText(arg);
         d.runFrames(1);
       }},
      {"pause", "", "the platform reports the app paused (game time stands still until resume)", Kind::Action, false,
       [](Driver& d, const std::string&) { d.rt_.setPaused(true); }},
      {"resume", "", "the platform reports the app resumed", Kind::Action, false,
       [](Driver& d, const std::string&) { d.rt_.setPaused(false); }},
      {"net", "on|off", "the platform's report of a network", Kind::Action, true,
       [](Driver& d, const std::string& arg) {
         if (arg == "on" || arg == "off") d.rt_.setReachable(arg == "on");
         else d.fail("net: expected on or off");
       }},
      {"load", "SCENE", "loads the scene at once, between frames", Kind::Action, true,
       [](Driver& d, const std::string& arg) {
         if (!d.rt_.hasScene(arg)) return d.fail("load: no scene named " + arg);
         d.rt_.loadScene(arg);
       }},
      {"shot", "FILE", "writes what the screen shows as PNG (headless: drawn in software)", Kind::Action, true,
       [](Driver& d, const std::string& arg) {
         if (!d.backend_.writeScreenshot(d.rt_, arg)) d.fail("shot: cannot write " + arg);
       }},
      {"quit", "", "ends the run", Kind::Action, false, [](Driver&, const std::string&) {}},
      {"scene", "", "the active scene", Kind::Query, false,
       [](Driver& d, const std::string&) {
         d.answer(json{{"scene", d.rt_.activeScene()}});
       }},
      {"get", "NAME", "the object NAME: shown, text, sprite, colours, usable, children", Kind::Query, true,
       [](Driver& d, const std::string& arg) {
         if (engine::Object* o = d.rt_.findByName(arg)) d.answer(objectJson(*o));
         else d.fail("get: no object named " + arg);
       }},
      {"rect", "NAME", "where the object lies on the 720 x 1280 canvas: {\"name\":...,\"rect\":[x,y,w,h]}", Kind::Query,
       true,
       [](Driver& d, const std::string& arg) {
         // Before letterboxing, so that a test outside the game, the browser test, can tap it
         // where a player would.
         engine::Object* o = d.rt_.findByName(arg);
         if (!o) return d.fail("rect: no object named " + arg);
         const engine::Rect r = o->worldRect();
         d.answer(json{{"name", arg}, {"rect", json::array({r.x, r.y, r.w, r.h})}});
       }},
      {"count-tag", "TAG", "how many objects carry the tag", Kind::Query, true,
       [](Driver& d, const std::string& arg) {
         d.answer(json{{"tag", arg}, {"count", d.rt_.findAllByTag(arg).size()}});
       }},
      {"field", "COMPONENT.FIELD", "a component's field (COMPONENT#i.FIELD: the i-th of its type, depth first)",
       Kind::Query, true, [](Driver& d, const std::string& arg) { d.answerField(arg); }},
      {"pref", "KEY int|float|string", "a stored preference", Kind::Query, true,
       [](Driver& d, const std::string& arg) {
         std::istringstream a(arg);
         std::string key, type;
         a >> key >> type;
         auto& prefs = d.rt_.prefs();
         if (type == "int") d.answer(json{{"key", key}, {"value", prefs.getInt(key)}});
         else if (type == "float") d.answer(json{{"key", key}, {"value", static_cast<double>(prefs.getFloat(key))}});
         else if (type == "string") d.answer(json{{"key", key}, {"value", prefs.getString(key)}});
         else d.fail("pref: expected KEY int|float|string");
       }},
      {"file", "NAME", "a file of the data folder: whether it exists, and its text", Kind::Query, true,
       [](Driver& d, const std::string& arg) {
         if (!safeDataName(arg)) return d.fail("file: not a name inside the data folder: " + arg);
         auto text = engine::readFile(d.rt_.dataDir() / arg);
         d.answer(json{{"file", arg}, {"exists", text.has_value()}, {"text", text.value_or("")}});
       }},
      {"log", "", "the log lines since the last `log`", Kind::Query, false,
       [](Driver& d, const std::string&) {
         d.answer(json{{"log", d.rt_.log().takeLines()}});
       }},
      {"sounds", "", "the effects played since the last `sounds` (numbers 0 to 3)", Kind::Query, false,
       [](Driver& d, const std::string&) { d.answerSounds(); }},
      {"opened", "", "the addresses opened since the last `opened`", Kind::Query, false,
       [](Driver& d, const std::string&) {
         d.answer(json{{"opened", d.recorders_.platform->takeOpened()}});
       }},
      {"requests", "", "the web requests sent since the last `requests`", Kind::Query, false,
       [](Driver& d, const std::string&) { d.answerRequests(); }},
      {"tree", "", "the whole object tree with its components", Kind::Query, false,
       [](Driver& d, const std::string&) {
         json roots = json::array();
         for (const auto& r : d.rt_.roots())
           if (!r->removed()) roots.push_back(treeJson(*r));
         d.answer(json{{"scene", d.rt_.activeScene()}, {"roots", roots}});
       }},
      {"help", "", "this list, one line a command", Kind::Query, false,
       [](Driver& d, const std::string&) {
         d.answer(json{{"help", helpLines()}});
       }},
  };
  return table;
}

std::vector<std::string> Driver::helpLines() {
  std::vector<std::string> lines;
  for (const Command& c : commands()) {
    std::string usage = c.name;
    if (*c.args) usage += std::string(" ") + c.args;
    lines.push_back((c.kind == Command::Kind::Action ? "action  " : "query   ") + usage + "  -  " + c.what);
  }
  return lines;
}

void Driver::answerField(const std::string& arg) {
  auto dot = arg.find('.');
  if (dot == std::string::npos) return fail("field: expected COMPONENT.FIELD");
  // "ZorlukButtonDeger#2.BasLangicSoruID": the third component of that type, where a scene
  // holds several; without "#i", the first.
  std::string comp = arg.substr(0, dot), field = arg.substr(dot + 1);
  const std::string asked = comp;
  size_t index = 0;
  if (auto hash = comp.find('#'); hash != std::string::npos) {
    auto [end, ec] = std::from_chars(comp.data() + hash + 1, comp.data() + comp.size(), index);
    if (ec != std::errc() || end != comp.data() + comp.size()) return fail("field: bad component index in " + comp);
    comp.resize(hash);
  }
  engine::Component* c = rt_.findComponent(comp, index);
  if (!c) return fail("field: no component " + asked);
  auto names = c->fieldNames();
  if (std::find(names.begin(), names.end(), field) == names.end())
    return fail("field: " + asked + " has no field " + field);
  answer(json{{"field", arg}, {"value", c->field(field)}});
}

void Driver::answerSounds() {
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
}

void Driver::answerRequests() {
  json list = json::array();
  for (const auto& r : recorders_.web->takeRequests()) {
    json form = json::array();
    for (const auto& [k, v] : r.form) form.push_back(json::array({k, v}));
    list.push_back(
        {{"method", r.method == engine::WebRequest::Method::Get ? "GET" : "POST"}, {"url", r.url}, {"form", form}});
  }
  answer(json{{"requests", list}});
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

  if (cmd == "quit") return false;
  const auto& table = commands();
  const auto command = std::find_if(table.begin(), table.end(), [&](const Command& c) { return cmd == c.name; });
  if (command == table.end()) {
    fail("unknown command: " + cmd);
  } else if (command->needsArg && arg.empty()) {
    fail(cmd + ": missing argument");
  } else {
    command->run(*this, arg);
  }
  return !rt_.quitRequested();
}

void Driver::runAll(std::istream& in) {
  std::string line;
  // Lines after the one that ends the run stay unread. A last line without a line break still
  // runs.
  while (std::getline(in, line))
    if (!runLine(line)) break;
}

}  // namespace app
