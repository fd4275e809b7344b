#pragma once

// The live, movie and series category screens: the holder's categories without those kids mode
// hides, filtered by name, after three shortcut cards (all, favourites, recently added) while no
// filter is typed; what each card opens; the column rule.

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class CategoryGridController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "live", "movies" or "series"; set once by the screen.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    // "loading", "ready" or "failed" (the holder failed and holds nothing).
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // [{ key, name, icon, shortcut }]: key is "all", "favorites", "recently_added" or a category id.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
public:
    explicit CategoryGridController(QObject* parent = nullptr);

    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    QString status() const { return status_; }
    QVariantList cards() const { return cards_; }
    QString title() const;

    // The filter: lower-cased, applied at once (the screen debounces typing).
    Q_INVOKABLE void setFilter(const QString& text);
    Q_INVOKABLE void open(int index);
    Q_INVOKABLE void reload();
    Q_INVOKABLE static int columns(double width);

signals:
    void changed();

private:
    void rebuild();

    QString kind_, status_ = QStringLiteral("loading"), filter_;
    QVariantList cards_;
};

}  // namespace quorvel
