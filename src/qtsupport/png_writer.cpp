/*
 * Copies a surface pixel by pixel into an RGB image and saves it as PNG, returning false on an
 * empty surface, an empty path or a failed write.
 */
#include "qtsupport/png_writer.h"

#include <QFile>
#include <QImage>
#include <QSaveFile>

namespace talvoro {

bool writePng(const Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0 || path.empty()) return false;
  QImage image(surface.width, surface.height, QImage::Format_RGB888);
  for (int y = 0; y < surface.height; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < surface.width; ++x) {
      const std::uint32_t value = surface.pixel(x, y);
      // The top byte is dropped: 0x80336699 is stored as 0x33, 0x66, 0x99.
      line[3 * x] = static_cast<uchar>(value >> 16);
      line[3 * x + 1] = static_cast<uchar>(value >> 8);
      line[3 * x + 2] = static_cast<uchar>(value);
    }
  }
  // QSaveFile writes to a temporary file in the same folder and renames it.
  QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!image.save(&file, "PNG")) {
    // Cancelling leaves a file already at the path as it was.
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace talvoro
