/*
 * Handles key presses and releases alone: a Back event is swallowed, and its receiver gets an
 * Escape event with the same type, modifiers and repeat data instead.
 */
#include "presentation/shell/BackKey.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace quorvel {

BackKey& BackKey::instance()
{
    static BackKey filter;
    return filter;
}

bool BackKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Back)
        return false;
    QKeyEvent escape(key->type(), Qt::Key_Escape, key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                     key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count());
    // Escape fails the Key_Back test above, so this nested send cannot loop.
    QCoreApplication::sendEvent(watched, &escape);
    return true;
}

}  // namespace quorvel
