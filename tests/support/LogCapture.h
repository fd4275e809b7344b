#pragma once

#include <QStringList>
#include <QtGlobal>

namespace quorvel::test {

// Collects the debug-console lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString& text) const;

private:
    QtMessageHandler previous_;
};

}  // namespace quorvel::test
