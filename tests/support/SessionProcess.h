#pragma once
// Another user's program on the test's database: vorex-test-team-session in a
// process of its own, driven one command a line (see tests/team_session).

#include "support/TestDatabase.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>

namespace vx::test {

class SessionProcess {
public:
    struct Answer {
        QStringList rows;  // the values of each row, joined by tabs
        QString error;     // empty when the command went well
    };

    SessionProcess(const TestDatabase& db, const std::string& user) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(VOREX_BIN_DIR "/vorex-test-team-session"),
                       {QString::fromStdString(db.targetFor(user)), QString::fromStdString(user)});
        if (!process_.waitForStarted(10000)) throw std::runtime_error("vorex-test-team-session did not start");
        const Answer connected = next();
        if (!connected.error.isEmpty()) throw std::runtime_error("session: " + connected.error.toStdString());
    }
    ~SessionProcess() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) process_.kill();
        process_.waitForFinished(1000);
    }
    SessionProcess(const SessionProcess&) = delete;
    SessionProcess& operator=(const SessionProcess&) = delete;

    // Sends a command and waits for its answer.
    Answer run(const QString& command) {
        send(command);
        return next();
    }
    // Sends a command without waiting; next() gives its answer.
    void send(const QString& command) {
        process_.write((command + QLatin1Char('\n')).toUtf8());
        process_.waitForBytesWritten(10000);
    }
    // The answer of the oldest command not yet answered (waits up to 60 s).
    Answer next() {
        Answer a;
        for (;;) {
            while (!process_.canReadLine()) {
                if (!process_.waitForReadyRead(60000))
                    throw std::runtime_error("vorex-test-team-session gave no answer");
            }
            const QString line = QString::fromUtf8(process_.readLine()).chopped(1);
            if (line == QLatin1String("ok")) return a;
            if (line.startsWith(QLatin1String("error "))) {
                a.error = line.mid(6);
                return a;
            }
            a.rows << line.mid(4);  // "row\t"
        }
    }

private:
    QProcess process_;
};

}  // namespace vx::test
