#include "dbserver/CompanyLogo.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <stdexcept>

namespace vx::dbserver::demo {

std::string companyLogoPng()
{
    const QColor field(0x1B, 0x5E, 0x20);
    const QColor gold(0xF9, 0xC7, 0x2D);

    // Raster painting on an image needs no application object or display, so
    // the tools that make databases can draw it too.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(field);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gold);
        painter.drawEllipse(QPointF(50.5, 9.5), 5.5, 5.5);
        // The "V": two slanted bars, four pixels wide, meeting at its foot.
        painter.setBrush(Qt::white);
        painter.drawPolygon(QPolygonF({{9, 3}, {13, 3}, {24, 29}, {20, 29}}));
        painter.drawPolygon(QPolygonF({{28, 3}, {32, 3}, {21, 29}, {17, 29}}));
        painter.fillRect(QRectF(4, 29, 56, 2), gold);
    }

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("demo data: the company logo could not be written as PNG");
    return png.toStdString();
}

}  // namespace vx::dbserver::demo
