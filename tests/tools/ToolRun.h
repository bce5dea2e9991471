#pragma once
// Runs one of the built programs as a user would, and collects what it said.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace vx::test {

struct ToolRun {
    int code = -1;
    bool crashed = false;
    QString out, err;
};

struct ToolEnvironment {
    QStringList set;    // NAME=VALUE
    QStringList unset;  // NAME, taken away before `set` applies
    bool unprivileged = false;  // as user nobody when the tests run as root (file permissions count then)
};

inline QString binPath(const QString& program) { return QStringLiteral(VOREX_BIN_DIR "/") + program; }

// `program` is a name in the build's bin folder or a path.
inline ToolRun runTool(const QString& program, const QStringList& args, const QByteArray& input = {},
                       const ToolEnvironment& environment = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.unset) env.remove(name);
    for (const QString& kv : environment.set) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(env);
    const QString path = program.contains(QLatin1Char('/')) ? program : binPath(program);
    if (environment.unprivileged && geteuid() == 0) {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("setpriv"),
                QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", path} + args);
    } else {
        p.start(path, args);
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace vx::test
