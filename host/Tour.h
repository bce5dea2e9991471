#pragma once
// The headless tour: screenshots of real widgets, as a user would see them.

#include <QString>
#include <QStringList>
#include <QWidget>

namespace vx::host {

class Tour {
public:
    explicit Tour(QString dir);
    // Shows `w`, lets it lay out and paint, and writes it as DIR/<name>.png.
    void shoot(QWidget& w, const QString& name);
    // Adds a file written otherwise (a report page) to the tour's list.
    void add(const QString& file) { files_ << file; }
    const QString& dir() const { return dir_; }
    const QStringList& files() const { return files_; }

private:
    QString dir_;
    QStringList files_;
};

}  // namespace vx::host
