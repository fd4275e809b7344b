#pragma once

// The live, movie and series category screens: the holder's categories in the profile's own
// order, without those it hides or kids mode hides, filtered by name, after three shortcut cards
// (all, favourites, recently added) while no filter is typed; what each card opens; the column
// rule. In the manage mode every group is shown (the hidden ones marked) to hide, show and move.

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
    // [{ key, name, icon, shortcut, hidden }]: key is "all", "favorites", "recently_added" or a
    // category id.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool managing READ managing WRITE setManaging NOTIFY changed)
    // The profile has its own order of these groups (the provider's can be restored).
    Q_PROPERTY(bool ownOrder READ ownOrder NOTIFY changed)
    // How many groups the profile hides here.
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY changed)
public:
    explicit CategoryGridController(QObject* parent = nullptr);

    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    QString status() const { return status_; }
    QVariantList cards() const { return cards_; }
    QString title() const;
    bool managing() const { return managing_; }
    void setManaging(bool managing);
    bool ownOrder() const { return ownOrder_; }
    int hiddenCount() const { return hiddenCount_; }

    // The filter: lower-cased, applied at once (the screen debounces typing).
    Q_INVOKABLE void setFilter(const QString& text);
    Q_INVOKABLE void open(int index);
    Q_INVOKABLE void reload();
    Q_INVOKABLE static int columns(double width);

    // The manage mode's actions on a card.
    Q_INVOKABLE void toggleHidden(int index);
    // The manage mode's choices for a group: [{ value: "move" | "hide", label }].
    Q_INVOKABLE QVariantList groupActions(int index) const;
    // Moves a group `steps` cards on (negative: back); where it is now.
    Q_INVOKABLE int move(int index, int steps);
    Q_INVOKABLE void restoreOrder();

signals:
    void changed();

private:
    void rebuild();
    QStringList providerIds() const;

    QString kind_, status_ = QStringLiteral("loading"), filter_;
    QVariantList cards_;
    bool managing_ = false;
    bool ownOrder_ = false;
    int hiddenCount_ = 0;
};

}  // namespace quorvel
