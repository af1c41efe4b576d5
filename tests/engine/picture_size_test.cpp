// Outside pictures by their size: the size read from a PNG's or a JPEG's header without
// decoding, and the decoder refusing a picture past the limit before it allocates anything for
// it, while it decodes an allowed one at the size it is shown at.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/picture_size.h"
#include "tests/support/picture_bomb.h"

#ifdef QUILLMERE_HAVE_SDL
#include <SDL2/SDL.h>

#include "engine/platforms/desktop/window/picture_decoder.h"
#endif

namespace {

// A JPEG's start, an APP0 segment, then a frame header of `marker` for `width` x `height`.
std::string jpegHeader(unsigned char marker, int width, int height) {
  std::string out("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  out += std::string("\xff", 1) + static_cast<char>(marker) + std::string("\x00\x11\x08", 3);
  out += static_cast<char>(height >> 8);
  out += static_cast<char>(height & 0xFF);
  out += static_cast<char>(width >> 8);
  out += static_cast<char>(width & 0xFF);
  out += std::string(10, '\0');
  return out;
}

TEST(PictureSize, IsReadFromTheHeaderOfAPngOrAJpeg) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<engine::PictureSize> size;
  };
  const std::string png = testing_support::greyPng(300, 200, 1);
  const Case cases[] = {
      {"a PNG", png, engine::PictureSize{300, 200}},
      {"a PNG cut in its header", png.substr(0, 22), std::nullopt},
      {"a PNG whose first chunk is not its header", std::string(png).replace(12, 4, "IDAT"), std::nullopt},
      {"a baseline JPEG after an APP0 segment", jpegHeader(0xC0, 640, 480), engine::PictureSize{640, 480}},
      {"a progressive JPEG", jpegHeader(0xC2, 16384, 8), engine::PictureSize{16384, 8}},
      {"a JPEG cut before its frame", jpegHeader(0xC0, 640, 480).substr(0, 24), std::nullopt},
      {"a JPEG whose frame says zero pixels", jpegHeader(0xC0, 0, 480), std::nullopt},
      {"neither", "<html>", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = engine::pictureSize(c.bytes);
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
      EXPECT_EQ(size->width, c.size->width);
      EXPECT_EQ(size->height, c.size->height);
    }
  }
  EXPECT_TRUE(engine::isDecodableSize({engine::kPictureMaxSide, engine::kPictureMaxSide}));
  EXPECT_FALSE(engine::isDecodableSize({engine::kPictureMaxSide + 1, 1}));
  EXPECT_FALSE(engine::isDecodableSize({1, engine::kPictureMaxSide + 1}));
}

#ifdef QUILLMERE_HAVE_SDL
// Decodes `bytes` as a download shown at `fit` and waits for the result.
engine::PictureDecoder::Decoded decodeDownload(std::string bytes, engine::PictureDecoder::Size fit) {
  engine::PictureDecoder decoder(SDL_PIXELFORMAT_ARGB8888, 1);
  decoder.decodeBytes("download", std::make_shared<const std::string>(std::move(bytes)),
                      engine::PictureDecoder::Urgency::Now, fit);
  decoder.waitForAll();
  auto results = decoder.takeDecoded();
  EXPECT_EQ(results.size(), 1u);
  return results.empty() ? engine::PictureDecoder::Decoded{} : std::move(results.front());
}

TEST(DownloadedPicture, ABombIsRefusedByItsHeaderAndAnAllowedOneIsDecodedAtTheSizeShown) {
  // 16384 x 16384 pixels (a gigabyte as surface) in a few kilobytes.
  const auto bomb = decodeDownload(testing_support::greyPng(16384, 16384, 8), {180, 180});
  EXPECT_EQ(bomb.surface, nullptr);
  EXPECT_EQ(bomb.error, "16384 x 16384 pixels, more than 4096 on a side");

  const auto allowed = decodeDownload(testing_support::greyPng(2000, 1000), {200, 100});
  ASSERT_NE(allowed.surface, nullptr) << allowed.error;
  EXPECT_EQ(allowed.surface->w, 200);
  EXPECT_EQ(allowed.surface->h, 100);
  EXPECT_EQ(allowed.naturalWidth, 2000);
  EXPECT_EQ(allowed.naturalHeight, 1000);
  SDL_FreeSurface(allowed.surface);

  const auto unreadable = decodeDownload(std::string("\x89PNG\r\n\x1a\n", 8) + "pixels", {});
  EXPECT_EQ(unreadable.surface, nullptr);
  EXPECT_EQ(unreadable.error, "not a PNG or JPEG picture whose size can be read");
}
#endif

}  // namespace
