#pragma once

// Remote-control navigation: the arrow keys move the focus to the nearest focus target in that
// direction, inside the current scope (a screen, or an open dialog or sheet). A focus target is
// any item with the property `focusTarget: true`; targets may name a `region` that keeps arrow
// movement among themselves while a target of that region is reachable in the direction.

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

class FocusNavigation : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FocusNav)
    QML_SINGLETON
public:
    static FocusNavigation& instance();
    static FocusNavigation* create(QQmlEngine*, QJSEngine*);

    // The one definition of "OK" for every control: Return, Enter and the remote's Select; Space
    // too for buttons and cards (a text field keeps Space for typing).
    Q_INVOKABLE static bool isOkKey(int key, bool withSpace = true);

    // Moves the focus from the scope's focused item one step in the arrow's direction; with no
    // focused target in the scope, focuses the first target. True when the key was used.
    Q_INVOKABLE bool move(QQuickItem* scope, int key);
    // The first visible, enabled target of the scope (top-most, then start-most); null if none.
    Q_INVOKABLE QQuickItem* firstTarget(QQuickItem* scope) const;
    // Focuses the scope's target whose objectName is `name`; false when there is none.
    Q_INVOKABLE bool focusNamed(QQuickItem* scope, const QString& name);
    // Scrolls the enclosing Flickables (a row, then the page it is on) so that the item is shown
    // with a margin.
    Q_INVOKABLE void scrollIntoView(QQuickItem* item, double margin = 24) const;

    // Focus memory: remembers the scope's focused target under `key`; restore focuses it again
    // (false when nothing usable is remembered).
    Q_INVOKABLE void remember(QQuickItem* scope, const QString& key);
    Q_INVOKABLE bool restore(QQuickItem* scope, const QString& key);
    // The name of the control remembered under `key` ("" when none).
    Q_INVOKABLE QString remembered(const QString& key) const;
    // The initial focus of a scope: its target flagged `initialFocus`, if any.
    Q_INVOKABLE bool focusInitial(QQuickItem* scope);
    // A target flagged `initialFocus` that appears after its screen opened (a list filled once its
    // answer arrived): the enclosing screen that still waits for its first focus is told of it.
    Q_INVOKABLE void offerInitial(QQuickItem* target);

    // Focus that is never lost. A dialog or sheet hands back the focus to the control that had it
    // when it opened, once it has closed and no other one took the focus meanwhile; when that
    // control is gone or hidden, the screen shown takes its remembered or first control.
    Q_INVOKABLE void giveBack(QQuickItem* opener, QQuickItem* anywhere);
    // The item holding the keyboard focus in the window of `anywhere` (a dialog's opener).
    Q_INVOKABLE QQuickItem* focusedItem(QQuickItem* anywhere) const;
    // Whether the window's focus has fallen out of everything that handles keys (Qt leaves it on
    // the window's root when a popup or a native dialog closes): no screen, dialog or control.
    Q_INVOKABLE bool focusIsLost(QQuickItem* anywhere) const;
    // Gives the focus to the screen shown, as when it appears.
    Q_INVOKABLE bool recoverFocus(QQuickItem* anywhere);

    // Focuses the target itself, not a control inside it that had the focus last.
    Q_INVOKABLE static void focusTarget(QQuickItem* target);
    static bool isTarget(const QQuickItem* item);
    static bool isUsable(const QQuickItem* item);

private:
    static QQuickItem* popupOf(const QQuickItem* item);
    static bool insidePopup(const QQuickItem* item);
    static QQuickItem* shownScreen(QQuickWindow* window);
    void collect(QQuickItem* item, QList<QQuickItem*>& out) const;
};

}  // namespace quorvel
