#pragma once
// The local cluster of scripts/pg-server, cut and started again by the tests
// of server faults. They run alone (RUN_SERIAL): every session on the server
// is cut with it. Whatever happens in a test, the server is left running.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <cstdlib>

namespace vx::test {

// Runs scripts/pg-server COMMAND; its exit status.
inline int pgServer(const QString& command, QString* output = nullptr) {
    QProcess p;
    p.start(QStringLiteral(VOREX_SOURCE_DIR "/scripts/pg-server"), {command});
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Whether the server the tests use (VOREX_TEST_SERVER) is this checkout's cluster:
// only that one may be stopped.
inline bool testServerIsTheLocalCluster() {
    QString uri;
    if (pgServer(QStringLiteral("uri"), &uri) != 0) return false;
    const QString port = QRegularExpression(QStringLiteral(":(\\d+)/")).match(uri).captured(1);
    const char* server = std::getenv("VOREX_TEST_SERVER");
    return !port.isEmpty() && server &&
           QString::fromLocal8Bit(server).contains(QStringLiteral("port=") + port);
}

// Cuts the server as a power failure would (pg_ctl stop -m immediate) and
// starts it again; started again on destruction too.
class ServerOutage {
public:
    ServerOutage() = default;
    ~ServerOutage() {
        if (down_) restart();
    }
    ServerOutage(const ServerOutage&) = delete;
    ServerOutage& operator=(const ServerOutage&) = delete;

    // Callable from another thread than the test's.
    bool cut() {
        down_ = true;
        return pgServer(QStringLiteral("crash")) == 0;
    }
    bool restart() {
        const bool started = pgServer(QStringLiteral("start")) == 0;
        down_ = !started;
        return started;
    }

private:
    std::atomic<bool> down_ = false;
};

}  // namespace vx::test
