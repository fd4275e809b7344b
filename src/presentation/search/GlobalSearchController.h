#pragma once

// The global search screen's logic: the typed text becomes the query 300 ms after the last
// keystroke; each of the three tabs (live, movies, series) then shows its hint, a progress
// indicator while its list (or the index of its names) is not ready, the matches, or "no results".

#include "helpers/Timers.h"
#include "logic/search/CatalogueSearch.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace quorvel {

class GlobalSearchController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString query READ query NOTIFY resultsChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    // One entry per tab: { key, state: "hint" | "loading" | "results" | "none", hintKey,
    // results: [{ name, image, adult, icon }] }
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY resultsChanged)
public:
    static constexpr int kTabCount = 3;

    explicit GlobalSearchController(QObject* parent = nullptr);
    ~GlobalSearchController() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    QString query() const { return query_; }
    int tab() const { return tab_; }
    void setTab(int tab);
    QVariantList tabs() const { return tabs_; }

    // Opens what a result row stands for.
    Q_INVOKABLE void activate(int tab, int row);

signals:
    void textChanged();
    void tabChanged();
    void resultsChanged();

private:
    void acceptQuery();
    void indexChanged();
    void recompute();
    QVariantList describeTabs() const;

    QString text_;
    QString query_;
    int tab_ = 0;
    Debouncer debouncer_;
    std::array<QVector<SearchHit>, kTabCount> hits_;
    std::array<bool, kTabCount> ready_{};
    QVariantList tabs_;
};

}  // namespace quorvel
