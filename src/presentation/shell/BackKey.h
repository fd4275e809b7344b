#pragma once

// A remote's Back key is the keyboard's Escape everywhere in the window: screens leave on both
// already, and Qt's dialogs and sheets close on Escape alone outside Android. The window's key
// events pass through here first.

#include <QObject>

namespace quorvel {

class BackKey : public QObject {
    Q_OBJECT
public:
    static BackKey& instance();
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorvel
