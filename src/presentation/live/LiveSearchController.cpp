/*
 * Turns typed text into a list of channel hits and a status for the view. start() and setQuery()
 * normalise the text into query_, and run() then rebuilds results_ and status_ from the shared
 * search index. The index becoming ready or kids mode switching triggers the same run(), so a
 * query typed early is answered once the index exists. open() reads a hit back from results_ by
 * its position.
 */
#include "presentation/live/LiveSearchController.h"

#include "helpers/KidsMode.h"
#include "helpers/ParentalLock.h"
#include "logic/library/OwnChannelList.h"
#include "presentation/search/SearchIndexes.h"
#include "presentation/shell/ContentRoutes.h"
#include "presentation/shell/PictureAddress.h"

namespace quorvel {

LiveSearchController::LiveSearchController(QObject* parent) : QObject(parent)
{
    connect(&SearchIndexes::instance(), &SearchIndexes::ready, this, &LiveSearchController::run);
    connect(&KidsMode::instance(), &KidsMode::enabledChanged, this, &LiveSearchController::run);
}

QString LiveSearchController::start(const QVariantMap& arguments)
{
    const QVariant typed = arguments.value(QStringLiteral("searchQuery"));
    // An argument that is not a string counts as no text.
    const QString text = typed.typeId() == QMetaType::QString ? typed.toString().trimmed() : QString();
    query_ = search::queryOf(text);
    run();
    return text;
}

void LiveSearchController::setQuery(const QString& text)
{
    // The normalised forms are compared, so an edit that leaves the query the same does not search
    // again.
    const QString query = search::queryOf(text);
    if (query == query_)
        return;
    query_ = query;
    run();
}

void LiveSearchController::run()
{
    results_.clear();
    const IndexedList<LiveList>* live = SearchIndexes::instance().live();
    // The index is tested before the query, so an empty field still reads "loading" until the
    // index arrives.
    if (!live) {
        status_ = QStringLiteral("loading");
    } else if (query_.isEmpty()) {
        status_ = QStringLiteral("empty");
    } else {
        // Either rule is enough to hide a channel. The two functions take the name and the adult
        // value in opposite order.
        const search::HideRule hide = [](const QString& adult, const QString& name) {
            return ParentalLock::shouldHideItem(adult, name) || KidsMode::shouldHideItem(name, adult);
        };
        const QString base = panelBase();
        const HiddenGroups groups = OwnChannelList::instance().hiddenGroups(QStringLiteral("live"));
        for (const SearchHit& hit : search::liveHits(*live, query_, hide, groups)) {
            results_.append(QVariantMap{{QStringLiteral("streamId"), hit.id},
                                        {QStringLiteral("categoryId"), hit.categoryId},
                                        {QStringLiteral("name"), hit.name},
                                        {QStringLiteral("image"), hit.image.isEmpty() ? QString() : pictureAddress(hit.image, base)}});
        }
        status_ = results_.isEmpty() ? QStringLiteral("none") : QStringLiteral("ready");
    }
    emit changed();
}

void LiveSearchController::open(int index)
{
    if (index < 0 || index >= results_.size())
        return;
    const QVariantMap hit = results_.at(index).toMap();
    content::openLiveChannels(hit.value(QStringLiteral("categoryId")).toString(), hit.value(QStringLiteral("name")).toString(),
                              hit.value(QStringLiteral("streamId")).toString());
}

}  // namespace quorvel
