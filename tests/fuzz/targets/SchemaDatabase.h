#pragma once
// A database built once per process from the application's schema, and a
// fresh copy of it for each input, so that nothing one input commits (DDL,
// COMMIT inside a block) reaches the next one.

#include <QString>
#include <QTemporaryDir>

namespace vx::fuzz {

class SchemaDatabase {
public:
    // The schema's database (and `fixture`, statements run after the schema).
    explicit SchemaDatabase(const char* fixture = "");
    // Puts a fresh copy of the template at `work()`; what the last input left
    // beside it goes first.
    void renew() const;
    const QString& work() const { return work_; }

private:
    QTemporaryDir dir_;
    QString path_;
    QString work_;
};

}  // namespace vx::fuzz
