#pragma once

// The locked-categories sheet: every live, movie or series category with whether it asks for the
// PIN before it opens. A category whose name looks adult is always locked (shown, not changeable);
// any other can be added to the locked list. Taking one off the list while the lock is armed
// needs the PIN, so a child cannot simply unlock what a parent locked.

#include "presentation/components/DialogControllers.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class LockedCategoriesController : public quorvel::PinAsker {
    Q_OBJECT
    QML_ELEMENT
    // "live", "movies" or "series".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    // "loading" while the kind's categories are not loaded, else "ready".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // [{ id, name, locked, byName }]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // False while the lock is off or has no PIN: the list is kept but nothing asks yet.
    Q_PROPERTY(bool lockActive READ lockActive NOTIFY changed)
public:
    explicit LockedCategoriesController(QObject* parent = nullptr);

    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    QString status() const { return status_; }
    QVariantList rows() const { return rows_; }
    bool lockActive() const;

    // Locks or unlocks the row's category (asking for the PIN to unlock while the lock is armed).
    Q_INVOKABLE void toggle(int index);
    Q_INVOKABLE void refresh() { rebuild(); }

signals:
    void changed();

private:
    void rebuild();
    // The kind the lock list names this tab's categories by.
    QString lockKind() const;

    QString kind_ = QStringLiteral("live"), status_ = QStringLiteral("loading");
    QVariantList rows_;
};

}  // namespace quorvel
