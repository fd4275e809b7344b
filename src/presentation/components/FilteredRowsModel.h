#pragma once

// A list model over a prepared list shown whole or filtered to some of its rows. Showing the same
// list filtered differently changes rows in place (rows leave or join at the end, the rest
// report a change), so a view keeps and reuses its delegates while the user types; another list
// resets the model.

#include <QAbstractListModel>

#include <cstdint>
#include <functional>
#include <vector>

namespace quorvel {

class FilteredRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The position in the prepared list of a displayed row.
    uint32_t sourceRow(int row) const { return all_ ? uint32_t(row) : rows_[size_t(row)]; }

protected:
    // Shows `rows` of a list of `total` (every row when `all`). `sameList` false: `swapList`
    // installs the new list while the model is reset.
    void showRows(bool sameList, size_t total, std::vector<uint32_t> rows, bool all, const std::function<void()>& swapList);

private:
    std::vector<uint32_t> rows_;
    size_t total_ = 0;
    bool all_ = true;
};

}  // namespace quorvel
