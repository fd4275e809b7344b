/*
 * Serves download rows to a view and turns a fresh full list into single remove, insert, move and
 * change signals. sync first removes rows that are gone, then walks the wanted order from the top,
 * so at step i the rows before i are already final. Ids are expected to be unique, since they are
 * the sole link between old and new rows.
 */
#include "presentation/downloads/DownloadListModel.h"

namespace quorvel {

int DownloadListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant DownloadListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= rows_.size())
        return {};
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
    case IdRole: return row.id;
    case TitleRole: return row.title;
    case ImageRole: return row.image;
    case TypeRole: return row.type;
    case StateRole: return row.state;
    case FractionRole: return row.fraction;
    case PercentRole: return row.percent;
    case StatusTextRole: return row.statusText;
    default: return {};
    }
}

QHash<int, QByteArray> DownloadListModel::roleNames() const
{
    return {{IdRole, "downloadId"}, {TitleRole, "title"},     {ImageRole, "image"},       {TypeRole, "kind"},
            {StateRole, "status"},   {FractionRole, "fraction"}, {PercentRole, "percent"}, {StatusTextRole, "statusText"}};
}

void DownloadListModel::sync(const std::vector<Row>& rows)
{
    // Drop the rows whose id is gone.
    QHash<QString, int> wanted;
    for (int i = 0; i < int(rows.size()); ++i)
        wanted.insert(rows[size_t(i)].id, i);
    // Runs backwards so that an erase does not shift the rows still to be checked.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (!wanted.contains(rows_[size_t(i)].id)) {
            beginRemoveRows({}, i, i);
            rows_.erase(rows_.begin() + i);
            endRemoveRows();
        }
    }
    // Walk the wanted order: update in place, move a row up, or insert a new one.
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row& want = rows[size_t(i)];
        int at = -1;
        for (int j = i; j < int(rows_.size()); ++j)
            if (rows_[size_t(j)].id == want.id) {
                at = j;
                break;
            }
        if (at < 0) {
            beginInsertRows({}, i, i);
            rows_.insert(rows_.begin() + i, want);
            endInsertRows();
            continue;
        }
        if (at != i) {
            // Here the match lies below i, so moves go upwards: from A, B, C to C, A, row B is
            // removed first, then C goes from 1 to 0 and A is found in place.
            beginMoveRows({}, at, at, {}, i);
            Row moved = std::move(rows_[size_t(at)]);
            rows_.erase(rows_.begin() + at);
            rows_.insert(rows_.begin() + i, std::move(moved));
            endMoveRows();
        }
        // Unchanged rows send no signal, so a progress report refreshes just the rows it touched.
        if (!(rows_[size_t(i)] == want)) {
            rows_[size_t(i)] = want;
            emit dataChanged(index(i), index(i));
        }
    }
}

}  // namespace quorvel
