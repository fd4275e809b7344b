#pragma once

// The catalogue refresh screen's face on the refresh chain: one row per kind (live, movies,
// series) with its progress, and the close when the chain is done.

#include "logic/controllers/RefreshController.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

class RefreshDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{ key: "live" | "movies" | "series", titleKey, loading, done }]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit RefreshDialogController(QObject* parent = nullptr);
    ~RefreshDialogController() override;

    QVariantList rows() const;
    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

signals:
    void changed();
    void finished();
    void libraryReloadRequested();

private:
    std::unique_ptr<RefreshController> refresh_;
};

}  // namespace quorvel
