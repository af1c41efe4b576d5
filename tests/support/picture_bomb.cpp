// The test pictures (see picture_bomb.h), written chunk by chunk with zlib's deflate and CRC.
#include "tests/support/picture_bomb.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace testing_support {

namespace {

// Builds a grey PNG in memory as one string: the signature, then a header chunk, one data chunk
// and an end chunk, each framed by putChunk. The rows pass one at a time through a single deflate
// stream, so the raw picture is not held in memory, only one row of it. The header states the full
// height even when fewer rows are compressed.
void putBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void putChunk(std::string& out, const char* type, const std::string& data) {
  putBigEndian(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the four type bytes and the data but not the length, so these two are joined
  // first.
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  putBigEndian(out, static_cast<uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string greyPng(int width, int height, int rows) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putBigEndian(header, static_cast<uint32_t>(width));
  putBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey, deflate, no filter, no interlace
  putChunk(out, "IHDR", header);

  // Each row: the filter byte (none) and a zero per pixel.
  const int kept = rows < 0 || rows > height ? height : rows;
  const std::vector<Bytef> row(static_cast<size_t>(width) + 1, 0);
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  std::string compressed;
  std::vector<Bytef> buffer(64 * 1024);
  for (int r = 0; r < kept; ++r) {
    stream.next_in = const_cast<Bytef*>(row.data());
    stream.avail_in = static_cast<uInt>(row.size());
    // Only the last kept row ends the stream: three rows give no flush, no flush, finish.
    const int flush = r + 1 == kept ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer may mean that deflate has more to give, so it is called again
    // until room is left over.
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      compressed.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  putChunk(out, "IDAT", compressed);
  putChunk(out, "IEND", "");
  return out;
}

}  // namespace testing_support
