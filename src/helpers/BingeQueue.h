#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace quorvel {

struct BingeItem {
    QString url;
    QString title;
    std::optional<QString> image;
    double duration = 0;  // seconds, as the panel gives it; 0 when unknown
};

// The next-episode queue: the episodes of a season with the one playing now.
class BingeQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(int version READ version NOTIFY versionChanged)
public:
    static BingeQueue& instance();

    void setQueue(std::vector<BingeItem> items, int start);
    std::optional<BingeItem> nextUp() const;
    std::optional<BingeItem> advance();
    void clear();

    const std::vector<BingeItem>& items() const { return items_; }
    int index() const { return index_; }
    int version() const { return version_; }

signals:
    void versionChanged(int version);

private:
    void bump();
    std::vector<BingeItem> items_;
    int index_ = 0;
    int version_ = 0;
};

// How far into a movie or episode the user got.
namespace WatchingProgress {
double fraction(double duration, double position);
bool isResumable(double duration, double position);
}  // namespace WatchingProgress

}  // namespace quorvel
