// The size in pixels of a PNG or JPEG picture, read from its header without decoding it, and
// the largest size the game decodes from outside. A small download may describe a huge
// picture (16384 x 16384 pixels in a megabyte of compressed zeros): decoded, it takes a
// gigabyte and its upload freezes the frame. Its size is known from the first bytes, so it is
// refused before anything is allocated for it.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// A downloaded picture larger than this on either side is refused; the screen shows none
// larger than about 1280 pixels on its longer side.
inline constexpr int kPictureMaxSide = 4096;

// The size given by a PNG's header chunk, or by a JPEG's first frame header; nothing when the
// bytes are neither, or end before the size.
std::optional<PictureSize> pictureSize(std::string_view bytes);

// True when a picture of `size` may be decoded.
inline bool isDecodableSize(PictureSize size) {
  return size.width > 0 && size.height > 0 && size.width <= kPictureMaxSide && size.height <= kPictureMaxSide;
}

}  // namespace engine
