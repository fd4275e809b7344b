#pragma once

// The demo provider's XMLTV guide: every live channel, half-hour programmes from some days back
// to some days ahead, made as it is sent (a large guide is never held whole). In the shapes real
// guides come in: attributes in single quotes on some channels, titles in two languages on some,
// episode numbers in both systems, a channel the catalogue knows only by its name.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace demo {

struct GuideChannel {
    int id = 0;
    QString guideId;  // empty: the catalogue has none (the guide names it "name-<id>")
    QString name;
};

struct GuideShape {
    int64_t now = 0;
    int daysBack = 1;
    int daysAhead = 2;
    int channels = -1;    // -1: all of them
    int slotSeconds = 1800;  // every programme's length
    bool endless = false;  // programmes that never stop coming
    bool gzip = false;
};

// The guide's bytes, chunk by chunk; an empty chunk ends it.
std::function<QByteArray()> guideBody(std::vector<GuideChannel> channels, GuideShape shape);

}  // namespace demo
