#pragma once
// The database component: a named connection (its alias) that datasets reach
// by name. It opens a connection of its own from its parameter list, or
// attaches to a connection another component opened (by handle) without
// owning it.

#include "platform/db/Session.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::db {

class Query;

class Database : public QObject {
public:
    explicit Database(QObject* owner = nullptr, Session* session = nullptr);
    ~Database() override;

    // The alias through which datasets find this component.
    const QString& databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name) { databaseName_ = name; }
    const QString& driverName() const { return driverName_; }
    void setDriverName(const QString& name) { driverName_ = name; }
    bool loginPrompt() const { return false; }  // never asks: the host's session is used

    // Parameter lines "name=value"; look-up ignores letter case, first line wins.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines) { params_ = lines; }
    // Replaces the list by the lines of a text (CR LF or LF separated).
    void setParamsText(const QString& text);
    QString paramValue(const QString& name, bool* found = nullptr) const;

    Session& session() const { return *session_; }

    // Handle of the current connection; 0 when closed.
    DbHandle handle() const { return handle_; }
    // Attaches to a connection of the same session (0 detaches: the handle is forgotten).
    void setHandle(DbHandle handle);

    bool connected() const { return connection_ != nullptr; }
    // Whether the connection in use has lost its server (see Connection::lost).
    bool connectionLost() const;
    // The login's password for the connections this component opens itself, when the
    // user typed it. Held in memory only: never among the parameters, which are handed over.
    void setLoginPassword(const std::string& password) { loginPassword_ = password; }
    bool ownsConnection() const { return owns_; }
    // Opens a connection of its own from the parameters ("SERVER NAME" = database
    // file, "USER NAME" = session user) and runs the after-connect handler.
    void open();
    // Closes the datasets and the connection; a foreign connection is only forgotten.
    void close();
    void closeDataSets();

    // The connection, opening one of its own when closed.
    Connection& connection();

    bool inTransaction();
    void startTransaction();
    void commit();
    void rollback();
    // Applies the cached updates of several datasets inside one transaction;
    // their caches are committed only after the database commit. On failure
    // the transaction is rolled back and every cache still holds its changes.
    void applyUpdates(const std::vector<Query*>& dataSets);

    std::function<void(Database& sender)> afterConnect;

    // Datasets report themselves while open on this database.
    void registerDataSet(Query* q);
    void unregisterDataSet(Query* q);
    const std::vector<Query*>& dataSets() const { return dataSets_; }

private:
    Session* session_;
    QString databaseName_;
    QString driverName_;
    QStringList params_;
    DbHandle handle_ = 0;
    std::shared_ptr<Connection> connection_;
    bool owns_ = false;
    std::string loginPassword_;
    std::vector<Query*> dataSets_;
};

}  // namespace vx::db
