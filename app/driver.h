// The automation driver: runs a script of commands against the game, one line at a time,
// answering every query with one line of JSON on the output, flushed at once, so that another
// program can hold a conversation with the game through a pipe. Commands and answers are a
// contract with the acceptance scripts; see README.md for the list.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/recorders.h"
#include "engine/backend.h"
#include "engine/runtime.h"

namespace app {

class Driver {
 public:
  // `recorders` are the decorators the run's services were wrapped in (wrapInRecorders).
  Driver(engine::Runtime& runtime, engine::Backend& backend, Recorders recorders, std::ostream& out);

  // Runs one line; false when the run should end (the command `quit`, or the game quit).
  bool runLine(const std::string& line);
  // Runs every line of the stream until its end or the run ends.
  void runAll(std::istream& in);
  // 1 if any command failed, else 0.
  int exitCode() const { return failed_ ? 1 : 0; }
  // Called with each command before it runs (the window's frame-time record notes which
  // command its frames ran in).
  void onCommand(std::function<void(const std::string&)> hook) { onCommand_ = std::move(hook); }

 private:
  // One command of the driver (driver.cpp holds the table).
  struct Command {
    enum class Kind { Action, Query };
    const char* name;
    const char* args;  // what follows the name, "" for none
    const char* what;
    Kind kind;
    bool needsArg;
    void (*run)(Driver& driver, const std::string& arg);
  };
  static const std::vector<Command>& commands();
  // The `help` answer's lines: each command with its arguments and what it does.
  static std::vector<std::string> helpLines();

  void runFrames(long n);
  void answerField(const std::string& arg);
  void answerSounds();
  void answerRequests();
  void fail(const std::string& message);
  void answer(const nlohmann::ordered_json& j);

  engine::Runtime& rt_;
  engine::Backend& backend_;
  Recorders recorders_;
  std::ostream& out_;
  std::function<void(const std::string&)> onCommand_;
  bool failed_ = false;
};

}  // namespace app
