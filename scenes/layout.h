// Small helpers for building screens: texts, images and buttons placed on the 720 x 1280
// canvas. Only scene files use them.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui.h"

namespace scenes {

// The game's palette.
inline constexpr engine::Color kNavy{0.078f, 0.086f, 0.227f, 1.0f};
inline constexpr engine::Color kGold{0.98f, 0.78f, 0.25f, 1.0f};
inline constexpr engine::Color kSoftWhite{0.94f, 0.94f, 0.98f, 1.0f};
inline constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.55f};

// The font files of every text on screen (fonts-dejavu-core).
inline constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The folder of the interface pictures that the screens share (buttons, panels, icons).
inline constexpr const char* kInterfacePictures = "ui";

engine::Object& place(engine::Object& o, engine::Rect r);

// A text element on its own object.
engine::Object& addText(engine::Object& parent, std::string name, engine::Rect r, std::string text, float size = 36.0f,
                        engine::Color color = kSoftWhite);
// An image element on its own object (empty sprite: a plain rectangle of the colour).
engine::Object& addImage(engine::Object& parent, std::string name, engine::Rect r, std::string sprite,
                         engine::Color color = engine::kWhite);
// A button whose picture is all it shows (an icon, or a face that gets its own children).
engine::Object& addImageButton(engine::Object& parent, std::string name, engine::Rect r, std::string sprite,
                               std::function<void()> onPress);
// A button with a picture and a label (child 0, named after the button with "Txt").
engine::Object& addButton(engine::Object& parent, const std::string& name, engine::Rect r, std::string sprite,
                          std::string label, std::function<void()> onPress, float labelSize = 36.0f);

// The same at the root of the scene.
engine::Object& rootImage(engine::Runtime& rt, std::string name, engine::Rect r, std::string sprite,
                          engine::Color color = engine::kWhite);

}  // namespace scenes
