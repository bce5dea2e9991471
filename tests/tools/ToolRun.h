#pragma once
// Runs one of the built programs as a user would, and collects what it said.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// The built programs and libraries, copied to a folder every user may enter: the
// checkout may sit below a folder that the unprivileged user cannot pass (0700),
// and the copies find their libraries through LD_LIBRARY_PATH.
inline QString unprivilegedCopyRoot() {
    static const QString root = [] {
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorex-tools-XXXXXX"));
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
        QFile::setPermissions(dir.path(), open);
        for (const char* folder : {VOREX_BIN_DIR, VOREX_LIB_DIR}) {
            const QString target = dir.path() + QLatin1Char('/') + QFileInfo(QString::fromUtf8(folder)).fileName();
            QDir().mkpath(target);
            QFile::setPermissions(target, open);
            for (const QFileInfo& f : QDir(QString::fromUtf8(folder)).entryInfoList(QDir::Files)) {
                // The programs users run and the shared libraries (not the tests and benchmarks).
                const bool program = f.isExecutable() && !f.fileName().startsWith(QLatin1String("vorex-tests")) &&
                                     !f.fileName().startsWith(QLatin1String("vorex-bench"));
                if (!program && f.suffix() != QLatin1String("so")) continue;
                const QString copy = target + QLatin1Char('/') + f.fileName();
                QFile::copy(f.filePath(), copy);
                QFile::setPermissions(copy, open);
            }
        }
        return dir.path();
    }();
    return root;
}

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
        const QString root = unprivilegedCopyRoot();
        const QString lib = root + QLatin1Char('/') + QFileInfo(QStringLiteral(VOREX_LIB_DIR)).fileName();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), lib);
        p.setProcessEnvironment(env);
        const QString copy = path.startsWith(QStringLiteral(VOREX_BIN_DIR "/"))
                                 ? root + QLatin1Char('/') + QFileInfo(QStringLiteral(VOREX_BIN_DIR)).fileName() +
                                       QLatin1Char('/') + QFileInfo(path).fileName()
                                 : path;
        p.start(QStringLiteral("setpriv"),
                QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", copy} + args);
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
