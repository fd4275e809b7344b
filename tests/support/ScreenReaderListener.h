#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quorvel::test {

// Listens as a screen reader does, on the desktop's accessibility bus (AT-SPI): it registers for
// focus events with the registry, so that the program's accessibility bridge sends them, and
// keeps the name of each control the focus went to, read back from the program over the bus.
// Needs a session bus with the accessibility bus on it (at-spi-bus-launcher) and a program
// whose bridge is on (an X display; QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 without a screen reader).
class ScreenReaderListener : public QObject {
    Q_OBJECT
public:
    ScreenReaderListener();
    ~ScreenReaderListener() override;
    // Whether it is on the accessibility bus, registered for focus events.
    bool listening() const { return listening_; }
    // The names heard since the last clear, in order ("" for a control without one).
    QStringList heard() const { return names_; }
    void clear() { names_.clear(); }

private slots:
    void focusEvent(const QDBusMessage& message);

private:
    QDBusConnection bus_{QString()};
    bool listening_ = false;
    QStringList names_;
};

}  // namespace quorvel::test
