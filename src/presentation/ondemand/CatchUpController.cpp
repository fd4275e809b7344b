#include "presentation/ondemand/CatchUpController.h"

#include "core/ErrorZone.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/ondemand/WatchRecording.h"
#include "main/MyApp.h"
#include "presentation/ondemand/PosterListController.h"
#include "presentation/player/PlayerController.h"
#include "presentation/shell/PictureAddress.h"

#include <algorithm>

namespace quorvel {

namespace {

QVariantList cardsOf(const std::vector<WatchingModel>& entries)
{
    QVariantList cards;
    const QString base = panelBase();
    for (const auto& entry : entries)
        cards.append(QVariantMap{{QStringLiteral("title"), QString::fromStdString(entry.title)},
                                 {QStringLiteral("image"), pictureAddress(QString::fromStdString(entry.image), base)},
                                 {QStringLiteral("progress"), CatchUpController::barFraction(entry.sliderValue, entry.durationStrm)}});
    return cards;
}

}  // namespace

CatchUpController::CatchUpController(QObject* parent) : QObject(parent)
{
    connect(&MyApp::instance().watchingCubit(), &WatchingCubit::stateChanged, this, &CatchUpController::rebuild);
    rebuild();
}

void CatchUpController::rebuild()
{
    const auto& state = MyApp::instance().watchingCubit().state();
    movies_ = cardsOf(state.movies);
    series_ = cardsOf(state.series);
    emit changed();
}

double CatchUpController::barFraction(double position, double duration)
{
    const double fraction = position / (duration > 0 ? duration : 1.0);
    return std::clamp(fraction, 0.0, 1.0);
}

int CatchUpController::columns(double width) { return PosterListController::columns(width); }

void CatchUpController::play(int tab, int index)
{
    const auto& state = MyApp::instance().watchingCubit().state();
    const auto& list = tab == 0 ? state.movies : state.series;
    if (index < 0 || index >= int(list.size()))
        return;
    const WatchingModel record = list[size_t(index)];
    const WatchKind kind = tab == 0 ? WatchKind::Movie : WatchKind::Episode;
    OnDemandPlay options;
    options.start = record.sliderValue;
    options.knownDuration = record.durationStrm;
    // Only the position changes; the stored length stays as it was.
    const auto store = [kind, record](const QVariant& result) {
        const auto progress = playerProgress(result);
        if (!progress)
            return;
        recordProgress(kind, record, QVariantList{progress->position, record.durationStrm > 0 ? record.durationStrm : progress->duration});
    };
    options.checkpoint = store;
    runDetached([](QString url, QString title, OnDemandPlay options, std::function<void(const QVariant&)> store) -> QCoro::Task<void> {
        store(co_await playOnDemand(url, title, std::move(options)));
    }(QString::fromStdString(record.stream), QString::fromStdString(record.title), std::move(options), store));
}

}  // namespace quorvel
