#pragma once

// The favourites screen's logic: the signed-in profile's favourite channels, movies and series in
// their stored order, what activating each does, and the grid column rules.

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class FavouriteController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each list: [{ name, image, missing }]; `missing` marks an item that the loaded catalogue no
    // longer has (it stays listed, greyed: the provider may bring it back).
    Q_PROPERTY(QVariantList live READ live NOTIFY changed)
    Q_PROPERTY(QVariantList movies READ movies NOTIFY changed)
    Q_PROPERTY(QVariantList series READ series NOTIFY changed)
    // The pages are empty unless a profile is signed in.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
public:
    explicit FavouriteController(QObject* parent = nullptr);

    QVariantList live() const { return live_; }
    QVariantList movies() const { return movies_; }
    QVariantList series() const { return series_; }
    bool signedIn() const { return signedIn_; }

    // The tab to start on: the route's "tab" argument when it is a whole number from 0 to 2,
    // otherwise 0 (live).
    Q_INVOKABLE static int initialTab(const QVariantMap& arguments);
    Q_INVOKABLE static int liveColumns(double width);
    Q_INVOKABLE static int posterColumns(double width);

    // tab: 0 live (plays the channel), 1 movies, 2 series (open the details).
    Q_INVOKABLE void activate(int tab, int index);

signals:
    void changed();

private:
    void rebuild();

    QVariantList live_, movies_, series_;
    bool signedIn_ = false;
};

}  // namespace quorvel
