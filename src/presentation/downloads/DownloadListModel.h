#pragma once

// The downloads screen's rows, keyed by record id: a row keeps its place and its delegate when the
// list changes, and progress, pace or a pause change only that row's roles.

#include "logic/downloads/DownloadRows.h"

#include <QAbstractListModel>
#include <QHash>

#include <vector>

namespace quorvel {

class DownloadListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        ImageRole,
        TypeRole,
        StateRole,
        FractionRole,
        PercentRole,
        StatusTextRole,
    };

    struct Row {
        QString id, title, image, type, state, percent, statusText;
        double fraction = 0;
        bool operator==(const Row&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Brings the rows to `rows` (in that order): rows of the same id are updated in place, the
    // others inserted or removed.
    void sync(const std::vector<Row>& rows);
    const std::vector<Row>& rows() const { return rows_; }

private:
    std::vector<Row> rows_;
};

}  // namespace quorvel
