// The program's icon: a round gauge dial with tick marks and a needle, drawn
// at 16, 32 and 48 pixels.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include "app/setup_resources.h"

namespace {

std::string DrawDial(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    const qreal radius = size / 2.0 - 0.5;

    // Bezel and face.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x9a, 0xa4, 0xae));
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(QColor(0x1c, 0x27, 0x33));
    painter.drawEllipse(centre, radius * 0.84, radius * 0.84);

    // Tick marks over a 270-degree arc, from lower left to lower right.
    const int ticks = size >= 32 ? 9 : 5;
    painter.setPen(QPen(QColor(0xe8, 0xee, 0xf2), qMax(1.0, size / 24.0), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < ticks; ++i) {
      const qreal angle = qDegreesToRadians(225.0 - 270.0 * i / (ticks - 1));
      const QPointF direction(qCos(angle), -qSin(angle));
      painter.drawLine(centre + direction * radius * 0.62, centre + direction * radius * 0.76);
    }

    // The needle, pointing up and to the right, and its hub.
    const qreal needleAngle = qDegreesToRadians(50.0);
    const QPointF tip = centre + QPointF(qCos(needleAngle), -qSin(needleAngle)) * radius * 0.70;
    painter.setPen(QPen(QColor(0xff, 0x9f, 0x1c), qMax(1.5, size / 14.0), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, tip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x5d, 0xd3, 0x6a));
    painter.drawEllipse(centre, radius * 0.14, radius * 0.14);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png.toStdString();
}

}  // namespace

std::vector<std::string> DrawMainIconImages() { return {DrawDial(16), DrawDial(32), DrawDial(48)}; }
