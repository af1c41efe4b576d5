// Reading a picture's size from its header (see picture_size.h).
#include "engine/picture_size.h"

#include <cstdint>

namespace engine {

namespace {

uint32_t bigEndian(std::string_view bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// PNG: the signature, then the IHDR chunk (length, "IHDR", width, height as 32-bit values).
std::optional<PictureSize> pngSize(std::string_view bytes) {
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  const uint32_t width = bigEndian(bytes, 16, 4);
  const uint32_t height = bigEndian(bytes, 20, 4);
  // The format allows up to 2^31 - 1 on a side.
  if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return std::nullopt;
  return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

// JPEG: segments after the start marker, each "FF xx" and a 16-bit length (itself included),
// until a start-of-frame segment: precision, then height and width as 16-bit values.
std::optional<PictureSize> jpegSize(std::string_view bytes) {
  size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    // Markers without a length: the restart markers and the start of the picture.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    const uint32_t length = bigEndian(bytes, at + 2, 2);
    if (length < 2) return std::nullopt;
    // Start-of-frame markers C0 to CF, but for C4 (tables), C8 (reserved) and CC (coding).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
      const uint32_t height = bigEndian(bytes, at + 5, 2);
      const uint32_t width = bigEndian(bytes, at + 7, 2);
      if (width == 0 || height == 0) return std::nullopt;
      return PictureSize{static_cast<int>(width), static_cast<int>(height)};
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // the end, or data before any frame
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> pictureSize(std::string_view bytes) {
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  if (bytes.starts_with(kPng)) return pngSize(bytes);
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8)
    return jpegSize(bytes);
  return std::nullopt;
}

}  // namespace engine
