#pragma once

// The series details screen: the panel's details fetched once per opening (backdrop, cover,
// stars, facts, cast, plot), the favourite toggle, and "watch", which opens the seasons screen
// with the same details.

#include "presentation/ondemand/DetailsController.h"
#include "repository/models/CatalogueRecords.h"
#include "repository/models/SerieDetails.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvel {

// The base is named with its namespace: the QML type registrar matches base classes by that name.
class SerieDetailsController : public quorvel::DetailsController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int seasonCount READ seasonCount NOTIFY loaded)
public:
    explicit SerieDetailsController(QObject* parent = nullptr);

    QString name() const override;
    bool favourite() const override;
    bool canFavourite() const override { return listRecord_.has_value(); }
    int seasonCount() const { return details_ ? int(details_->episodes.size()) : 0; }

    // { seriesId, title } as the screen was opened with.
    Q_INVOKABLE void start(const QVariantMap& arguments);
    Q_INVOKABLE void toggleFavourite();
    // Opens the seasons and episodes screen with these details.
    Q_INVOKABLE void watch();

    // The details the seasons screen of a series was opened with (kept while it is open).
    static std::shared_ptr<const SerieDetails> handedOver(const QString& seriesId);

private:
    QCoro::Task<void> load();

    QString seriesId_, title_;
    std::shared_ptr<const SerieDetails> details_;
    std::optional<ChannelSerie> listRecord_;
};

}  // namespace quorvel
