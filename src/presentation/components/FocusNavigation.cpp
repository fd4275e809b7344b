#include "presentation/components/FocusNavigation.h"

#include "presentation/shell/FocusMemory.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quorvel {

FocusNavigation& FocusNavigation::instance()
{
    static FocusNavigation navigation;
    return navigation;
}

FocusNavigation* FocusNavigation::create(QQmlEngine*, QJSEngine*)
{
    // The singleton is a function static, so the QML engine must not delete it when the engine
    // goes away.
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
    // An ancestor with zero opacity leaves isVisible true, so the parents are checked one by one.
    for (const QQuickItem* p = item; p; p = p->parentItem())
        if (!p->isVisible() || p->opacity() <= 0.0)
            return false;
    return true;
}

// Parents are listed before their children, in tree order, and that order settles ties in the
// callers. A hidden item ends its branch, but a zero-sized one is just left out while its children
// are still searched.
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
    // Active focus may sit on an inner item of a control, so the nearest target above it counts.
    // If that target lies outside the scope, or is the scope itself, the result is null.
    for (QQuickItem* p = focused; p; p = p->parentItem()) {
        if (FocusNavigation::isTarget(p))
            return scope->isAncestorOf(p) ? p : nullptr;
    }
    return nullptr;
}

// How far `to` lies in the arrow's direction from `from`, for picking the nearest: the rules
// of the common spatial navigation of TV interfaces. A candidate must lie in that direction; one
// in the beam of the current control (overlapping it across the direction) beats one outside it
// unless that one is clearly nearer; among the rest, the distance along the direction weighs
// thirteen times the offset across it.
struct Direction {
    int key;
    bool horizontal() const { return key == Qt::Key_Left || key == Qt::Key_Right; }
    // Whether `to` lies in this direction at all.
    bool candidate(const QRectF& from, const QRectF& to) const
    {
        switch (key) {
        case Qt::Key_Left: return (from.right() > to.right() || from.left() >= to.right()) && from.left() > to.left();
        case Qt::Key_Right: return (from.left() < to.left() || from.right() <= to.left()) && from.right() < to.right();
        case Qt::Key_Up: return (from.bottom() > to.bottom() || from.top() >= to.bottom()) && from.top() > to.top();
        case Qt::Key_Down: return (from.top() < to.top() || from.bottom() <= to.top()) && from.bottom() < to.bottom();
        default: return false;
        }
    }
    // Whether `to` starts beyond `from`'s edge.
    bool beyond(const QRectF& from, const QRectF& to) const
    {
        switch (key) {
        case Qt::Key_Left: return from.left() >= to.right();
        case Qt::Key_Right: return from.right() <= to.left();
        case Qt::Key_Up: return from.top() >= to.bottom();
        default: return from.bottom() <= to.top();
        }
    }
    bool inBeam(const QRectF& from, const QRectF& to) const
    {
        return horizontal() ? (to.bottom() > from.top() && to.top() < from.bottom()) : (to.right() > from.left() && to.left() < from.right());
    }
    double major(const QRectF& from, const QRectF& to) const
    {
        switch (key) {
        case Qt::Key_Left: return std::max(0.0, from.left() - to.right());
        case Qt::Key_Right: return std::max(0.0, to.left() - from.right());
        case Qt::Key_Up: return std::max(0.0, from.top() - to.bottom());
        default: return std::max(0.0, to.top() - from.bottom());
        }
    }
    double majorToFarEdge(const QRectF& from, const QRectF& to) const
    {
        switch (key) {
        case Qt::Key_Left: return std::max(1.0, from.left() - to.left());
        case Qt::Key_Right: return std::max(1.0, to.right() - from.right());
        case Qt::Key_Up: return std::max(1.0, from.top() - to.top());
        default: return std::max(1.0, to.bottom() - from.bottom());
        }
    }
    double minor(const QRectF& from, const QRectF& to) const
    {
        return horizontal() ? std::abs(from.center().y() - to.center().y()) : std::abs(from.center().x() - to.center().x());
    }
    double distance(const QRectF& from, const QRectF& to) const
    {
        const double a = major(from, to), b = minor(from, to);
        return 13 * a * a + b * b;
    }
    // Whether `a`, in the beam, beats `b`, outside it.
    bool beamBeats(const QRectF& from, const QRectF& a, const QRectF& b) const
    {
        if (inBeam(from, b) || !inBeam(from, a))
            return false;
        if (!beyond(from, b))
            return true;
        if (horizontal())
            return true;
        return major(from, a) < majorToFarEdge(from, b);
    }
    bool better(const QRectF& from, const QRectF& a, const QRectF& b) const
    {
        if (beamBeats(from, a, b))
            return true;
        if (beamBeats(from, b, a))
            return false;
        return distance(from, a) < distance(from, b);
    }
};

// A control inside the current one (a card's corner button), or around it: compared by their
// centres, so that from the corner button the arrows pointing into the card give it back.
bool nestedCandidate(const QRectF& from, const QRectF& to, int key)
{
    switch (key) {
    case Qt::Key_Left: return to.center().x() < from.center().x();
    case Qt::Key_Right: return to.center().x() > from.center().x();
    case Qt::Key_Up: return to.center().y() < from.center().y();
    case Qt::Key_Down: return to.center().y() > from.center().y();
    default: return false;
    }
}

// The part of a target that can be seen: lists and pages that clip their content (a row of
// cards scrolled sideways) hide what lies outside them. Clipping shared with the current control
// is left out: moving inside a list or down a page scrolls it to what it hides.
QRectF visiblePart(const QQuickItem* target, const QQuickItem* current)
{
    QRectF r = sceneRect(target);
    for (const QQuickItem* p = target->parentItem(); p && !r.isEmpty(); p = p->parentItem()) {
        if (!p->clip() || p->isAncestorOf(current))
            continue;
        r = r.intersected(sceneRect(p));
    }
    return r;
}

}  // namespace

void FocusNavigation::focusTarget(QQuickItem* target)
{
    if (target)
        focusItself(target, Qt::OtherFocusReason);
}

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
        // Tops within 1 unit count as one row: 100.0 and 100.5 are compared by their left edges
        // instead.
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
    const Direction direction{key};
    QQuickItem* best = nullptr;
    QQuickItem* bestInRegion = nullptr;
    QRectF bestRect, bestRegionRect;
    for (QQuickItem* t : targets) {
        if (t == current)
            continue;
        const QRectF to = visiblePart(t, current);
        if (to.isEmpty())
            continue;
        const bool nested = t->isAncestorOf(current) || current->isAncestorOf(t);
        if (!(nested ? nestedCandidate(from, to, key) : direction.candidate(from, to)))
            continue;
        if (!best || direction.better(from, to, bestRect)) {
            best = t;
            bestRect = to;
        }
        if (!region.isEmpty() && t->property("region").toString() == region && (!bestInRegion || direction.better(from, to, bestRegionRect))) {
            bestInRegion = t;
            bestRegionRect = to;
        }
    }
    QQuickItem* next = bestInRegion ? bestInRegion : best;
    if (!next)
        return false;
    // A group entered from outside (a row of tabs) takes the focus at its entry (the tab shown),
    // not at whichever of its controls lies nearest.
    if (auto* group = next->property("focusGroup").value<QQuickItem*>(); group && !group->isAncestorOf(current)) {
        auto* entry = group->property("entry").value<QQuickItem*>();
        if (entry && entry != next && isTarget(entry) && isUsable(entry))
            next = entry;
    }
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
    // Hidden or disabled targets are not in the list, so their names do not match; of several with
    // one name, the first in tree order is taken.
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
    // Every Flickable around it, inner first: a row scrolled sideways inside a page that scrolls
    // down scrolls, and then the page does.
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        QQuickItem* content = p->property("contentItem").value<QQuickItem*>();
        if (!content)
            continue;
        const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const double viewH = p->height(), viewW = p->width();
        const double contentH = p->property("contentHeight").toDouble();
        const double contentW = p->property("contentWidth").toDouble();
        double y = p->property("contentY").toDouble();
        double x = p->property("contentX").toDouble();
        // An item about as large as the view (a page of a pager) gets what room there is.
        const double marginY = std::clamp((viewH - r.height()) / 2, 0.0, margin);
        const double marginX = std::clamp((viewW - r.width()) / 2, 0.0, margin);
        if (r.top() - marginY < y)
            y = r.top() - marginY;
        else if (r.bottom() + marginY > y + viewH)
            y = r.bottom() + marginY - viewH;
        if (r.left() - marginX < x)
            x = r.left() - marginX;
        else if (r.right() + marginX > x + viewW)
            x = r.right() + marginX - viewW;
        y = std::clamp(y, 0.0, std::max(0.0, contentH - viewH));
        x = std::clamp(x, 0.0, std::max(0.0, contentW - viewW));
        p->setProperty("contentY", y);
        p->setProperty("contentX", x);
    }
}

}  // namespace quorvel

namespace quorvel {

void FocusNavigation::remember(QQuickItem* scope, const QString& key)
{
    if (!scope)
        return;
    // A target without an object name could not be found again by focusNamed, so nothing is stored
    // for it.
    if (QQuickItem* target = focusedTarget(scope); target && !target->objectName().isEmpty())
        FocusMemory::instance().remember(key, target->objectName());
}

bool FocusNavigation::restore(QQuickItem* scope, const QString& key)
{
    return focusNamed(scope, FocusMemory::instance().recall(key));
}

QString FocusNavigation::remembered(const QString& key) const { return FocusMemory::instance().recall(key); }

// Unlike firstTarget there is no fallback by position, so false tells the caller that no usable
// target carries the flag.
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
        // An invalid value means the item lacks the property. The nearest ancestor that has it
        // ends the search, even when it is no longer waiting, so outer screens are not asked.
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
