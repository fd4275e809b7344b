#include "presentation/components/FocusNavigation.h"

#include "presentation/shell/FocusMemory.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>
#include <limits>

namespace quorvel {

FocusNavigation& FocusNavigation::instance()
{
    static FocusNavigation navigation;
    return navigation;
}

FocusNavigation* FocusNavigation::create(QQmlEngine*, QJSEngine*)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool FocusNavigation::isOkKey(int key, bool withSpace)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        return true;
    case Qt::Key_Space:
        return withSpace;
    default:
        return false;
    }
}

bool FocusNavigation::isTarget(const QQuickItem* item) { return item && item->property("focusTarget").toBool(); }

bool FocusNavigation::isUsable(const QQuickItem* item)
{
    if (!item || !item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0)
        return false;
    for (const QQuickItem* p = item; p; p = p->parentItem())
        if (!p->isVisible() || p->opacity() <= 0.0)
            return false;
    return true;
}

void FocusNavigation::collect(QQuickItem* item, QList<QQuickItem*>& out) const
{
    if (!item || !item->isVisible())
        return;
    if (isTarget(item) && isUsable(item))
        out.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, out);
}

namespace {

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Focuses the target itself: a card that kept the focus of a button inside it (a focus scope
// remembers its focused child) would hand it straight back to that button.
void focusItself(QQuickItem* target, Qt::FocusReason reason)
{
    target->forceActiveFocus(reason);
    QQuickWindow* window = target->window();
    QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
    if (!focused || focused == target || !target->isAncestorOf(focused))
        return;
    bool inner = false;
    for (QQuickItem* p = focused; p && p != target; p = p->parentItem())
        if (FocusNavigation::isTarget(p)) {
            p->setFocus(false);
            inner = true;
        }
    if (inner)
        target->forceActiveFocus(reason);
}

QQuickItem* focusedTarget(QQuickItem* scope)
{
    QQuickWindow* window = scope->window();
    QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
    for (QQuickItem* p = focused; p; p = p->parentItem()) {
        if (FocusNavigation::isTarget(p))
            return scope->isAncestorOf(p) ? p : nullptr;
    }
    return nullptr;
}

// Distance along the direction plus a penalty for sideways offset; negative when the candidate
// does not lie in that direction at all.
double score(const QRectF& from, const QRectF& to, int key)
{
    double along = 0, across = 0;
    switch (key) {
    case Qt::Key_Left:
        along = from.left() - to.right();
        if (to.center().x() >= from.center().x())
            return -1;
        across = std::max(0.0, std::max(to.top() - from.bottom(), from.top() - to.bottom()));
        break;
    case Qt::Key_Right:
        along = to.left() - from.right();
        if (to.center().x() <= from.center().x())
            return -1;
        across = std::max(0.0, std::max(to.top() - from.bottom(), from.top() - to.bottom()));
        break;
    case Qt::Key_Up:
        along = from.top() - to.bottom();
        if (to.center().y() >= from.center().y())
            return -1;
        across = std::max(0.0, std::max(to.left() - from.right(), from.left() - to.right()));
        break;
    case Qt::Key_Down:
        along = to.top() - from.bottom();
        if (to.center().y() <= from.center().y())
            return -1;
        across = std::max(0.0, std::max(to.left() - from.right(), from.left() - to.right()));
        break;
    default:
        return -1;
    }
    return std::max(0.0, along) + across * 2.0 + 0.001;
}

}  // namespace

QQuickItem* FocusNavigation::firstTarget(QQuickItem* scope) const
{
    if (!scope)
        return nullptr;
    QList<QQuickItem*> targets;
    collect(scope, targets);
    QQuickItem* best = nullptr;
    for (QQuickItem* t : targets) {
        if (t->property("initialFocus").toBool())
            return t;
    }
    for (QQuickItem* t : targets) {
        if (!best) {
            best = t;
            continue;
        }
        const QRectF a = sceneRect(t), b = sceneRect(best);
        if (a.top() < b.top() - 1 || (std::abs(a.top() - b.top()) <= 1 && a.left() < b.left()))
            best = t;
    }
    return best;
}

bool FocusNavigation::move(QQuickItem* scope, int key)
{
    if (!scope)
        return false;
    QQuickItem* current = focusedTarget(scope);
    if (!current) {
        QQuickItem* first = firstTarget(scope);
        if (!first)
            return false;
        focusItself(first, Qt::TabFocusReason);
        scrollIntoView(first);
        return true;
    }
    // Right to left layouts mirror the horizontal keys.
    if (current->property("mirrorKeys").toBool() || (scope->property("mirrorKeys").toBool())) {
        if (key == Qt::Key_Left)
            key = Qt::Key_Right;
        else if (key == Qt::Key_Right)
            key = Qt::Key_Left;
    }
    QList<QQuickItem*> targets;
    collect(scope, targets);
    const QRectF from = sceneRect(current);
    const QString region = current->property("region").toString();
    QQuickItem* best = nullptr;
    QQuickItem* bestInRegion = nullptr;
    double bestScore = std::numeric_limits<double>::max(), bestRegionScore = bestScore;
    for (QQuickItem* t : targets) {
        // A control inside the current one (a card's delete button) is a neighbour, and so is the
        // control around the current one: from a card's corner button, the arrows that point
        // into the card give it back.
        if (t == current)
            continue;
        const double s = score(from, sceneRect(t), key);
        if (s < 0)
            continue;
        if (s < bestScore) {
            bestScore = s;
            best = t;
        }
        if (!region.isEmpty() && t->property("region").toString() == region && s < bestRegionScore) {
            bestRegionScore = s;
            bestInRegion = t;
        }
    }
    QQuickItem* next = bestInRegion ? bestInRegion : best;
    if (!next)
        return false;
    focusItself(next, Qt::TabFocusReason);
    scrollIntoView(next);
    return true;
}

bool FocusNavigation::focusNamed(QQuickItem* scope, const QString& name)
{
    if (!scope || name.isEmpty())
        return false;
    QList<QQuickItem*> targets;
    collect(scope, targets);
    for (QQuickItem* t : targets) {
        if (t->objectName() == name) {
            t->forceActiveFocus(Qt::OtherFocusReason);
            scrollIntoView(t);
            return true;
        }
    }
    return false;
}

void FocusNavigation::scrollIntoView(QQuickItem* item, double margin) const
{
    if (!item)
        return;
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        QQuickItem* content = p->property("contentItem").value<QQuickItem*>();
        if (!content)
            return;
        const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const double viewH = p->height(), viewW = p->width();
        const double contentH = p->property("contentHeight").toDouble();
        const double contentW = p->property("contentWidth").toDouble();
        double y = p->property("contentY").toDouble();
        double x = p->property("contentX").toDouble();
        if (r.top() - margin < y)
            y = r.top() - margin;
        else if (r.bottom() + margin > y + viewH)
            y = r.bottom() + margin - viewH;
        if (r.left() - margin < x)
            x = r.left() - margin;
        else if (r.right() + margin > x + viewW)
            x = r.right() + margin - viewW;
        y = std::clamp(y, 0.0, std::max(0.0, contentH - viewH));
        x = std::clamp(x, 0.0, std::max(0.0, contentW - viewW));
        p->setProperty("contentY", y);
        p->setProperty("contentX", x);
        return;
    }
}

}  // namespace quorvel

namespace quorvel {

void FocusNavigation::remember(QQuickItem* scope, const QString& key)
{
    if (!scope)
        return;
    if (QQuickItem* target = focusedTarget(scope); target && !target->objectName().isEmpty())
        FocusMemory::instance().remember(key, target->objectName());
}

bool FocusNavigation::restore(QQuickItem* scope, const QString& key)
{
    return focusNamed(scope, FocusMemory::instance().recall(key));
}

QString FocusNavigation::remembered(const QString& key) const { return FocusMemory::instance().recall(key); }

bool FocusNavigation::focusInitial(QQuickItem* scope)
{
    if (!scope)
        return false;
    QList<QQuickItem*> targets;
    collect(scope, targets);
    for (QQuickItem* t : targets) {
        if (t->property("initialFocus").toBool()) {
            t->forceActiveFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void FocusNavigation::offerInitial(QQuickItem* target)
{
    if (!target || !target->property("initialFocus").toBool())
        return;
    for (QQuickItem* p = target->parentItem(); p; p = p->parentItem()) {
        const QVariant waits = p->property("awaitsFirstFocus");
        if (!waits.isValid())
            continue;
        if (waits.toBool())
            QMetaObject::invokeMethod(p, "takeFirstFocus");
        return;
    }
}

QQuickItem* FocusNavigation::popupOf(const QQuickItem* item)
{
    for (const QQuickItem* p = item; p; p = p->parentItem())
        if (p->inherits("QQuickPopupItem"))
            return p->isVisible() ? const_cast<QQuickItem*>(p) : nullptr;
    return nullptr;
}

bool FocusNavigation::insidePopup(const QQuickItem* item) { return popupOf(item) != nullptr; }

QQuickItem* FocusNavigation::shownScreen(QQuickWindow* window)
{
    if (!window || !window->contentItem())
        return nullptr;
    auto* stack = window->contentItem()->findChild<QQuickItem*>(QStringLiteral("screenStack"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

QQuickItem* FocusNavigation::focusedItem(QQuickItem* anywhere) const
{
    QQuickWindow* window = anywhere ? anywhere->window() : nullptr;
    return window ? window->activeFocusItem() : nullptr;
}

bool FocusNavigation::focusIsLost(QQuickItem* anywhere) const
{
    QQuickWindow* window = anywhere ? anywhere->window() : nullptr;
    if (!window || !window->isActive())
        return false;
    QQuickItem* focused = window->activeFocusItem();
    if (!focused)
        return true;
    if (insidePopup(focused))
        return false;
    QQuickItem* screen = shownScreen(window);
    if (screen && (focused == screen || screen->isAncestorOf(focused)))
        return false;
    // A control outside the screens (the title bar's buttons) keeps what it was given.
    for (QQuickItem* p = focused; p; p = p->parentItem())
        if (isTarget(p))
            return false;
    return true;
}

bool FocusNavigation::recoverFocus(QQuickItem* anywhere)
{
    QQuickItem* screen = shownScreen(anywhere ? anywhere->window() : nullptr);
    if (!screen || insidePopup(screen->window()->activeFocusItem()))
        return false;
    QMetaObject::invokeMethod(screen, "focusStart");
    // A screen with nothing to focus yet holds the focus itself: its keys (Back) still work.
    if (QQuickWindow* window = screen->window(); window && (!window->activeFocusItem() || !screen->isAncestorOf(window->activeFocusItem())))
        screen->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

void FocusNavigation::giveBack(QQuickItem* opener, QQuickItem* anywhere)
{
    // After the popup's own focus hand-over, and after whatever its closing set off (another
    // sheet opening, a screen pushed).
    QTimer::singleShot(0, this, [this, opener = QPointer<QQuickItem>(opener), anywhere = QPointer<QQuickItem>(anywhere)] {
        QQuickWindow* window = anywhere ? anywhere->window() : opener ? opener->window() : nullptr;
        if (!window)
            return;
        // A control already focused (Qt gave the screen its focused control back, or a key moved
        // on since) keeps the focus: the opener is only taken back for a focus that went nowhere.
        QQuickItem* focused = window->activeFocusItem();
        for (QQuickItem* p = focused; p; p = p->parentItem()) {
            if (p->inherits("QQuickPopupItem") || p->inherits("QQuickRootItem"))
                break;
            if (isTarget(p) && isUsable(p))
                return;
        }
        // The opener is taken back where it still is: on the screen shown, or in the dialog still
        // open beneath (a PIN asked from a sheet) when that dialog has the focus again.
        QQuickItem* focusedPopup = popupOf(focused);
        QQuickItem* screen = shownScreen(window);
        const bool openerShown = opener && opener->window() == window && isUsable(opener) &&
                                 (focusedPopup ? popupOf(opener) == focusedPopup : screen && screen->isAncestorOf(opener));
        if (openerShown) {
            opener->forceActiveFocus(Qt::PopupFocusReason);
            scrollIntoView(opener);
            return;
        }
        if (focusedPopup)
            return;
        if (focusIsLost(anywhere ? anywhere.data() : opener.data()))
            recoverFocus(anywhere ? anywhere.data() : opener.data());
    });
}

}  // namespace quorvel
