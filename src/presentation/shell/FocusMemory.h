#pragma once

// The last 50 focus positions: which control of which screen had the focus, so that returning to
// a screen focuses that control again.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <deque>

namespace quorvel {

class FocusMemory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell's focus memory")
public:
    static constexpr size_t kCapacity = 50;
    static FocusMemory& instance();

    // `screen` names the screen instance (route plus its place in the stack); `control` the
    // focused control's objectName.
    Q_INVOKABLE void remember(const QString& screen, const QString& control);
    // The control focused last on this screen, or "" when none is remembered.
    Q_INVOKABLE QString recall(const QString& screen) const;
    Q_INVOKABLE void forget(const QString& screen);
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        QString screen;
        QString control;
    };
    std::deque<Entry> entries_;
};

}  // namespace quorvel
