// User-interface elements, as components: texts, images and buttons, plus the audio source
// that plays clips on top of each other. They hold state only; the window backend draws them
// and the input step delivers presses to buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/types.h"

namespace engine {

enum class Align { Left, Center, Right };

// A UTF-8 text, drawn with the game's font inside the object's rectangle, wrapped at its width.
class Text final : public Component {
 public:
  Text() = default;
  explicit Text(std::string text, float size = 36.0f, Color color = kWhite)
      : text(std::move(text)), size(size), color(color) {}
  const char* typeName() const override { return "Text"; }

  std::string text;
  float size = 36.0f;  // line height in canvas units
  Color color = kWhite;
  Align align = Align::Center;
  bool bold = false;
};

// A picture by asset path ("Bayraklar/1"), tinted by `color`; without a picture, a plain
// rectangle of `color`. A downloaded picture can replace the asset (its bytes are kept here).
class Image final : public Component {
 public:
  Image() = default;
  explicit Image(std::string sprite, Color color = kWhite) : sprite(std::move(sprite)), color(color) {}
  const char* typeName() const override { return "Image"; }

  void setDownloaded(std::string sourceUrl, std::string bytes);
  bool hasDownloaded() const { return downloaded_ != nullptr; }
  // Bytes of the downloaded picture (PNG or JPEG) and a key that changes with each download.
  const std::string* downloadedBytes() const { return downloaded_.get(); }
  // The same bytes, shared with whoever decodes them off the main thread.
  std::shared_ptr<const std::string> sharedDownloadedBytes() const { return downloaded_; }
  const std::string& downloadedKey() const { return downloadedKey_; }

  std::string sprite;  // asset path; empty: a plain rectangle
  Color color = kWhite;

 private:
  std::shared_ptr<std::string> downloaded_;
  std::string downloadedKey_;
};

// A button: pressed by a tap on the topmost shown, usable button under the pointer, or by the
// driver. The operation is bound with its argument when the scene is designed.
class Button final : public Component {
 public:
  Button() = default;
  explicit Button(std::function<void()> onPress) : onPress(std::move(onPress)) {}
  const char* typeName() const override { return "Button"; }

  bool usable = true;
  std::function<void()> onPress;

  void press() {
    if (onPress) onPress();
  }
};

// An audio source: plays clips on top of whatever it already plays; a muted source plays
// nothing (what was played while muted is not held back).
class AudioSource : public Component {
 public:
  const char* typeName() const override { return "AudioSource"; }

  bool muted = false;
  void playOneShot(const std::string& clipAssetPath);
};

}  // namespace engine
