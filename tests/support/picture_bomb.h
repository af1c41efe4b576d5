// Pictures for the tests of outside pictures: a PNG of any size in pixels whose bytes stay
// small (grey, every row zero, compressed), as a hostile server would serve one that takes a
// gigabyte once decoded.
#pragma once

#include <string>

namespace testing_support {

// A valid 8-bit grey PNG of `width` x `height` pixels, all black. Only the first `rows` rows
// are in it when `rows` is given (the rest cut off, as a bomb that only needs its header to
// do harm); otherwise all of them, which for a large picture takes a while to compress.
std::string greyPng(int width, int height, int rows = -1);

}  // namespace testing_support
