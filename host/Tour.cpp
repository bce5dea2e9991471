/*
 * Writes widget screenshots as PNG files into one folder and keeps their paths in the order they
 * were written.
 */
#include "host/Tour.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <stdexcept>

namespace vx::host {

Tour::Tour(QString dir) : dir_(std::move(dir)) {
    if (!QDir().mkpath(dir_)) throw std::runtime_error("cannot create the tour folder " + dir_.toStdString());
}

void Tour::shoot(QWidget& w, const QString& name) {
    w.show();
    // Five event-loop passes let pending layout and paint events run before the grab.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString file = QDir(dir_).filePath(name + QStringLiteral(".png"));
    if (!w.grab().save(file, "PNG")) throw std::runtime_error("cannot write " + file.toStdString());
    // A path is recorded only after its file was saved.
    files_ << file;
}

}  // namespace vx::host
