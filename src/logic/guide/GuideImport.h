#pragma once

// Fetches XMLTV guides (http(s) addresses or files) and imports them into a guide store, as the
// bytes arrive. Every source must be read whole, else the store keeps the guide it had.

#include "logic/guide/GuideImporter.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace quorvel::guide {

// How far one guide download may go. A real guide of 900 channels over two weeks is about 1 GB
// as plain XML (120 MB compressed).
struct GuideSourceLimits {
    qint64 maxBodyBytes = 1536LL * 1024 * 1024;
    int silenceMs = 60000;
    int totalMs = 60 * 60 * 1000;
};

// What one import may read: no real profile names more guides than this.
inline constexpr int kMaxGuideSources = 16;

// `progress` hears of the bytes read so far (of every source together) as they arrive.
QCoro::Task<GuideImportReport> importGuides(QStringList sources, QString storePath, GuideImporter::Options options,
                                            GuideSourceLimits limits = {}, std::function<void(qint64 bytes)> progress = {});

}  // namespace quorvel::guide
