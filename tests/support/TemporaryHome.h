#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace quorvel::test {

// A home folder of the test's own (the documents folder backups go to), given back however the
// test ends.
struct TemporaryHome {
    QTemporaryDir dir;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    TemporaryHome()
    {
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral(".config")).toLocal8Bit());
    }
    ~TemporaryHome()
    {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QString path() const { return dir.path(); }
};

}  // namespace quorvel::test
