#pragma once

#include <QString>
#include <QTemporaryDir>

namespace quorvel::test {

// A fresh data folder for one test: the containers, the key file and the start-up log live in
// it, and every container is closed again when the test ends.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;
    // Opens the three containers the way start-up does.
    void openContainers();
    // Closes and reopens them, as a restart of the program would.
    void reopenContainers();

private:
    QTemporaryDir dir_;
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace quorvel::test
