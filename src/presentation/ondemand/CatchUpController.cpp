/*
 * Mirrors the continue-watching lists of the shared watching cubit as card lists for the view.
 * Every state change rebuilds both lists in the cubit's order, so a card's index is also the index
 * of its record. play() relies on this: it takes the record from the cubit, not from the card.
 */
#include "presentation/ondemand/CatchUpController.h"

#include "logic/cubits/LibraryCubits.h"
#include "logic/ondemand/WatchRecording.h"
#include "main/MyApp.h"
#include "presentation/ondemand/PosterListController.h"
#include "presentation/ondemand/ResumePlayback.h"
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
    // Fills the lists from the present state; the connection alone would leave them empty until
    // the next change.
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
    // 600 of 2400 gives 0.25. With a duration of 0 or less, position 40 becomes 40 / 1 and is
    // clamped to a full bar.
    const double fraction = position / (duration > 0 ? duration : 1.0);
    return std::clamp(fraction, 0.0, 1.0);
}

int CatchUpController::columns(double width) { return PosterListController::columns(width); }

void CatchUpController::play(int tab, int index)
{
    const auto& state = MyApp::instance().watchingCubit().state();
    const auto& list = tab == 0 ? state.movies : state.series;
    // The list may have become shorter since the view took its index.
    if (index < 0 || index >= int(list.size()))
        return;
    const WatchingModel& record = list[size_t(index)];
    playWatched(tab == 0 ? WatchKind::Movie : WatchKind::Episode, record, record.sliderValue);
}

}  // namespace quorvel
