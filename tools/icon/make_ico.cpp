// Writes the program's icon, drawn by the same code as the window icon on
// the other systems, as a Windows .ico file of 16, 32 and 48 pixels:
//   gaugefit_ico FILE.ico
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/setup_resources.h"
#include "ico_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.ico\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  std::vector<IcoImage> images;
  for (const std::string& png : DrawMainIconImages()) {
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG") ||
        image.width() != image.height()) {
      std::fprintf(stderr, "cannot decode a drawn icon image\n");
      return 1;
    }
    // ARGB32 is stored as 0xAARRGGBB words: blue, green, red, alpha in memory
    // on this little-endian machine, as the DIB wants them.
    image = image.convertToFormat(QImage::Format_ARGB32);
    IcoImage out;
    out.size = image.width();
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const std::uint8_t*>(image.constScanLine(y));
      out.bgra.insert(out.bgra.end(), line, line + image.width() * 4);
    }
    images.push_back(std::move(out));
  }
  const std::string ico = BuildIcoFile(images);
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(ico.data(), static_cast<std::streamsize>(ico.size()));
  if (ico.empty() || !file.good()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
