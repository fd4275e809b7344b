#pragma once

// The home screen's logic: its start sequence (automatic refresh, the library, the catalogue
// lists each asked for once), the rows rebuilt on a worker whenever the catalogue or the library
// changes, and what activating each card, tile and entry does.

#include "logic/home/HomeRows.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class HomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString serverName READ serverName NOTIFY serverChanged)
    Q_PROPERTY(QString serverLogo READ serverLogo NOTIFY serverChanged)
    Q_PROPERTY(QStringList offers READ offers NOTIFY serverChanged)
    // [{ key, icon, arrowRoute, cards: [{ kind, id, title, image, rating, adult, progress }] }]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // { name, logo } of the last live channel, or empty.
    Q_PROPERTY(QVariantMap lastChannel READ lastChannel NOTIFY lastChannelChanged)
    Q_PROPERTY(bool autoLoading READ autoLoading NOTIFY rowsChanged)
public:
    explicit HomeController(QObject* parent = nullptr);

    QString serverName() const;
    QString serverLogo() const;
    QStringList offers() const;
    QVariantList rows() const { return rows_; }
    QVariantMap lastChannel() const;
    bool autoLoading() const { return autoLoading_; }

    // The start sequence, once the first frame is shown; `arguments` are the route's.
    Q_INVOKABLE void start(const QVariantMap& arguments);
    // The user came back to the home screen (from the player, say): the last channel may have
    // changed.
    Q_INVOKABLE void returned() { emit lastChannelChanged(); }
    // The refresh screen closed: the rows follow the reloaded lists.
    Q_INVOKABLE void refreshClosed();
    Q_INVOKABLE void openCard(int row, int card);
    Q_INVOKABLE void openLastChannel();
    Q_INVOKABLE void openRoute(const QString& route);
    // A frame of the home screen reached the display. The first one that shows the catalogue's
    // rows (live channels, movies and series) is logged once per process: "Home: catalogue rows
    // painted", the moment start-up measurements end. True once that has happened.
    Q_INVOKABLE bool framePainted();

signals:
    void serverChanged();
    void rowsChanged();
    void lastChannelChanged();
    // The catalogue refresh screen is to be opened.
    void refreshRequested();

private:
    QCoro::Task<void> loadLibrary();
    void onCatalogue();
    void scheduleRebuild();
    QCoro::Task<void> rebuild();

    bool autoLoading_ = true;
    bool liveRequested_ = false, moviesRequested_ = false, seriesRequested_ = false;
    bool rebuildQueued_ = false;
    bool catalogueRowsShown_ = false;
    // Shape of the catalogue last built from: status and list length per kind.
    QString builtShape_;
    int generation_ = 0;
    QVector<HomeRow> built_;
    QVariantList rows_;
};

}  // namespace quorvel
