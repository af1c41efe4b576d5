// TestLogin: a small client of the game server's three account endpoints with fixed test
// values. It queries when its scene starts, saves a score each time the space key goes down,
// and offers an account creation that nothing starts. It keeps the last answer's pieces and
// does nothing else with them. Requests are form posts as in OnlineMod: no time-out of its
// own, no retry, no status check, an empty answer when the connection fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/web.h"

namespace duel {

class TestLogin : public engine::Component {
 public:
  TestLogin();
  const char* typeName() const override { return "TestLogin"; }

  // The ";"-separated pieces of the last answer to arrive; empty until then.
  std::vector<std::string> informations;

  engine::Routine Get_data();     // query of the account "velto"
  engine::Routine Set_data();     // score 50000 saved for "denemede"
  engine::Routine Insert_data();  // account "Velto" created with score 0

 protected:
  void onStart() override;
  // Starts Set_data() in the frame in which the space key went down: holding the key down
  // starts one request, each new press another.
  void onFrame(double dt) override;

 private:
  engine::WebRequest request(std::string_view path, engine::FormFields form) const;
  // Sends `request` and keeps the answer's pieces in informations.
  engine::Routine post(engine::WebRequest request);
};

}  // namespace duel
