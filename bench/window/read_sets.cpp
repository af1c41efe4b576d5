// The headless anchor: a program that does the least a headless game run must do, reading
// the four question sets with the game's JSON library, and prints how many questions it read.
//
//   read_sets ASSETS_DIR
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_sets ASSETS_DIR\n");
    return 2;
  }
  size_t questions = 0;
  for (const char* lang : {"EN", "ES", "FR", "TR"}) {
    std::ifstream in(std::string(argv[1]) + "/Data/Sorular" + lang + ".json", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
      std::fprintf(stderr, "read_sets: Sorular%s.json is not JSON\n", lang);
      return 1;
    }
    questions += doc.size();
  }
  std::printf("%zu\n", questions);
  return 0;
}
