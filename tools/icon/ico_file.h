// Windows icon files (.ico) built from square 32-bit images: each image is
// stored as a bottom-up 32-bit DIB with its alpha channel and an AND mask,
// which every Windows version and Wine can show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One square image, `size` by `size` pixels, rows from the top, each pixel
// four bytes in the order blue, green, red, alpha (straight alpha).
struct IcoImage {
  int size = 0;
  std::vector<std::uint8_t> bgra;
};

// The bytes of an .ico file holding `images` in the given order. Empty when an
// image is not 1 to 256 pixels wide or its pixel data has the wrong length.
std::string BuildIcoFile(const std::vector<IcoImage>& images);
