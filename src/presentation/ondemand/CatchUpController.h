#pragma once

// The catch-up screen: the profile's continue-watching movies and episodes as cards with their
// progress; choosing one plays it from the stored position and stores where the user got to.

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class CatchUpController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{ title, image, progress }] in the stored order.
    Q_PROPERTY(QVariantList movies READ movies NOTIFY changed)
    Q_PROPERTY(QVariantList series READ series NOTIFY changed)
public:
    explicit CatchUpController(QObject* parent = nullptr);

    QVariantList movies() const { return movies_; }
    QVariantList series() const { return series_; }

    // tab: 0 movies, 1 series.
    Q_INVOKABLE void play(int tab, int index);
    // The bar's fill: position over duration (a duration of 0 counts as 1), at most 1.
    Q_INVOKABLE static double barFraction(double position, double duration);
    // Columns of the card grid for a width in logical pixels (as the poster lists).
    Q_INVOKABLE static int columns(double width);

signals:
    void changed();

private:
    void rebuild();

    QVariantList movies_, series_;
};

}  // namespace quorvel
