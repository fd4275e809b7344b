/*
 * Fills the fields that the derived controllers share; the rating, trailer and fact helpers emit
 * nothing, so a derived class must emit loaded itself once it has filled them.
 */
#include "presentation/ondemand/DetailsController.h"

#include "helpers/ListSort.h"
#include "presentation/ondemand/DetailsCommon.h"
#include "presentation/shell/Shell.h"

#include <algorithm>

namespace quorvel {

QString DetailsController::serverLogo() const { return details::serverLogo(); }

void DetailsController::failed()
{
    status_ = QStringLiteral("failed");
    emit loaded();
}

void DetailsController::setRating(const std::optional<std::string>& rating)
{
    const auto number = SortBy::parseRating(rating ? std::optional<std::string_view>(*rating) : std::nullopt);
    // Ten points become five stars: 7.4 gives 3.7, and 12 is held at 5. Without a number, or with
    // 0, there are no stars and the text stays empty.
    stars_ = number ? std::clamp(*number / 2.0, 0.0, 5.0) : 0.0;
    ratingText_ = number && *number > 0 ? QString::number(*number, 'f', 1) : QString();
}

void DetailsController::setTrailer(const QString& trailer)
{
    // An empty trailer leaves trailerUrl_ as it was.
    if (!trailer.isEmpty())
        trailerUrl_ = trailer.startsWith(QLatin1String("http")) ? trailer : QStringLiteral("https://www.youtube.com/watch?v=") + trailer;
}

void DetailsController::addFact(const char* icon, const char* labelKey, const QString& value)
{
    facts_.append(QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)},
                              {QStringLiteral("label"), Shell::instance().tr(QString::fromLatin1(labelKey))},
                              {QStringLiteral("value"), details::factValue(value)}});
}

}  // namespace quorvel
