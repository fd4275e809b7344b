#pragma once

#include "helpers/Timers.h"

#include <QQuickItem>
#include <QQuickView>
#include <QString>

#include <memory>

namespace quorvel::test {

// A real (offscreen) Qt Quick window for UI tests, driven by key events. Items are found by
// objectName in the object tree of the root, then in the whole visual tree (popups draw in the
// window's overlay; repeated rows hang only in the visual tree).
class QuickScene {
public:
    explicit QuickScene(QSize size = QSize(1280, 720));
    virtual ~QuickScene();

    // The players' controls hide after a while only when a test moves this time on.
    ManualTimers& autoHideTimers() { return autoHide_; }

    QQuickView& view() { return view_; }
    QQuickItem* root() const { return view_.rootObject() ? view_.rootObject() : extraRoot_; }
    void setExtraRoot(QQuickItem* root) { extraRoot_ = root; }

    QQuickItem* item(const QString& name) const;
    QQuickItem* item(const char* name) const { return item(QString::fromLatin1(name)); }
    static QQuickItem* findVisual(QQuickItem* item, const QString& objectName);
    bool focused(const char* name) const;
    // True when the named item is shown: visible itself and all its ancestors.
    bool shown(const char* name) const;
    void type(const QString& text);
    void key(Qt::Key key);
    void click(const char* name);
    // Saved when QUORVEL_SCREENSHOTS names a folder (the screenshot tour).
    void shoot(const QString& name);
    // Shows the window and waits until it is exposed.
    bool showAndWait();
    // Builds a scene from QML text (QtQuick, Controls and the program's module are imported),
    // fills the window with it and shows it. In an empty window the scene's root becomes root();
    // over a running shell it lies on top of the shell's screens and root() stays the shell.
    bool load(const QByteArray& body);
    QQuickItem* loaded() const { return loaded_.get(); }

private:
    ManualTimers autoHide_;
    QQuickView view_;
    std::unique_ptr<QQuickItem> loaded_;  // destroyed before the window
    QQuickItem* extraRoot_ = nullptr;
};

}  // namespace quorvel::test
