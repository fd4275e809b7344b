#pragma once

#include "repository/locale/JsonContainer.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace quorvel {

struct RecentChannel {
    QString streamId;
    QString catyId;
    QString name;
    std::optional<QString> icon;
};

// The five live channels opened last, newest first, unique by stream id ("recent_channels_v1"),
// with a change counter for the screens that show them.
class RecentChannels : public QObject {
    Q_OBJECT
    Q_PROPERTY(int version READ version NOTIFY versionChanged)
public:
    static constexpr int kMax = 5;
    static RecentChannels& instance();

    void push(const RecentChannel& channel);
    static std::vector<RecentChannel> read();
    int version() const { return version_; }
    // The stored list was replaced (a backup restored): the screens read it again.
    void reloaded()
    {
        ++version_;
        emit versionChanged(version_);
    }

signals:
    void versionChanged(int version);

private:
    int version_ = 0;
};

// The last live channel of the current profile, for the home screen's continue card.
namespace LastChannel {
std::string key();
void save(const QString& categoryName, const QString& catyId, const QString& channelName, const QString& streamIcon,
          const QString& streamId);
std::optional<ordered_json> read();
}  // namespace LastChannel

}  // namespace quorvel
