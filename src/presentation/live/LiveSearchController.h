#pragma once

// Searching live channels by name across every category: the first 200 matches in the
// provider's order, without the channels the adult rules hide; choosing one opens the channel
// browser at its category with that channel previewed.

#include "logic/search/CatalogueSearch.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class LiveSearchController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "loading" (the live list or its index is not there yet), "empty" (nothing typed),
    // "none" (no match) or "ready".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // [{ streamId, categoryId, name, image }]
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
public:
    explicit LiveSearchController(QObject* parent = nullptr);

    QString status() const { return status_; }
    QVariantList results() const { return results_; }
    QString query() const { return query_; }

    // The route's arguments: a "searchQuery" text pre-fills the search. Gives the text for the
    // search field (trimmed).
    Q_INVOKABLE QString start(const QVariantMap& arguments);
    Q_INVOKABLE void setQuery(const QString& text);
    Q_INVOKABLE void open(int index);

signals:
    void changed();

private:
    void run();

    QString status_ = QStringLiteral("loading"), query_;
    QVariantList results_;
};

}  // namespace quorvel
