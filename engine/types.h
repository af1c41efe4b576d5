// Small value types shared by the whole runtime: canvas points, rectangles and colours.
// The layout canvas is portrait, 720 x 1280 units, origin at the top left.
#pragma once

namespace engine {

inline constexpr float kCanvasWidth = 720.0f;
inline constexpr float kCanvasHeight = 1280.0f;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool operator==(const Rect&) const = default;
};

// Colour channels are 0..1, alpha included.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{1, 1, 1, 1};

}  // namespace engine
