/*
 * Turns a change of filter into row signals at the end of the list: the row count is the list's
 * total or the number of kept rows, and showRows compares the old count with the new one.
 */
#include "presentation/components/FilteredRowsModel.h"

namespace quorvel {

int FilteredRowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return all_ ? int(total_) : int(rows_.size());
}

void FilteredRowsModel::showRows(bool sameList, size_t total, std::vector<uint32_t> rows, bool all, const std::function<void()>& swapList)
{
    if (!sameList) {
        beginResetModel();
        swapList();
        rows_ = std::move(rows);
        total_ = total;
        all_ = all;
        endResetModel();
        return;
    }
    const int before = rowCount();
    const int after = all ? int(total) : int(rows.size());
    auto install = [&] {
        rows_ = std::move(rows);
        total_ = total;
        all_ = all;
    };
    // Going from 10 rows to 4 removes rows 4 to 9 and then reports rows 0 to 3 as changed; install
    // runs between begin and end, as Qt requires.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        install();
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        install();
        endInsertRows();
    } else {
        install();
    }
    const int changed = std::min(before, after);
    if (changed > 0)
        emit dataChanged(index(0), index(changed - 1));
}

}  // namespace quorvel
