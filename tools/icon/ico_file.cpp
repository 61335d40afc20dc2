/*
 * Encodes every image first and writes the icon directory afterwards, because each directory entry
 * needs the length and offset of its encoded image. All numbers pass through Put16 and Put32,
 * which write the low byte first whatever the host's byte order.
 */
#include "ico_file.h"

namespace {

void Put16(std::string* out, unsigned v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string* out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// BITMAPINFOHEADER, the pixels bottom-up, then the AND mask (rows padded to
// four bytes; a bit set where the pixel is fully transparent).
std::string Dib(const IcoImage& image) {
  const auto size = static_cast<std::uint32_t>(image.size);
  // One bit per pixel, rounded up to whole 32-bit words: 48 pixels take 2 words, so 8 bytes a row.
  const std::uint32_t maskStride = ((size + 31) / 32) * 4;
  std::string dib;
  Put32(&dib, 40);
  Put32(&dib, size);
  Put32(&dib, size * 2);  // colour rows and mask rows
  Put16(&dib, 1);
  Put16(&dib, 32);
  Put32(&dib, 0);  // BI_RGB
  Put32(&dib, size * size * 4 + maskStride * size);
  Put32(&dib, 0);
  Put32(&dib, 0);
  Put32(&dib, 0);
  Put32(&dib, 0);
  // The test comes before the decrement, so the body sees size - 1 down to 0 although row is
  // unsigned.
  for (std::uint32_t row = size; row-- > 0;) {
    const std::uint8_t* p = image.bgra.data() + static_cast<std::size_t>(row) * size * 4;
    dib.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(size) * 4);
  }
  for (std::uint32_t row = size; row-- > 0;) {
    std::string mask(maskStride, '\0');
    for (std::uint32_t x = 0; x < size; ++x) {
      const std::uint8_t alpha = image.bgra[(static_cast<std::size_t>(row) * size + x) * 4 + 3];
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      if (alpha == 0) mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
    }
    dib += mask;
  }
  return dib;
}

}  // namespace

std::string BuildIcoFile(const std::vector<IcoImage>& images) {
  std::vector<std::string> dibs;
  for (const IcoImage& image : images) {
    // Dib indexes the pixels by size without checking, so the length must match here; one bad
    // image discards the whole result.
    if (image.size < 1 || image.size > 256 ||
        image.bgra.size() != static_cast<std::size_t>(image.size) * static_cast<std::size_t>(image.size) * 4) {
      return {};
    }
    dibs.push_back(Dib(image));
  }
  std::string out;
  Put16(&out, 0);  // reserved
  Put16(&out, 1);  // icon
  Put16(&out, static_cast<unsigned>(images.size()));
  // The first image follows the 6-byte header and 16 bytes per entry: with two images it starts at
  // 38.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // The field is one byte wide, so 256 does not fit; the format uses 0 for it.
    const unsigned side = images[i].size == 256 ? 0 : static_cast<unsigned>(images[i].size);
    out.push_back(static_cast<char>(side));
    out.push_back(static_cast<char>(side));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(&out, 1);   // planes
    Put16(&out, 32);  // bits per pixel
    Put32(&out, static_cast<std::uint32_t>(dibs[i].size()));
    Put32(&out, offset);
    offset += static_cast<std::uint32_t>(dibs[i].size());
  }
  for (const std::string& dib : dibs) out += dib;
  return out;
}
