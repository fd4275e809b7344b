#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <string_view>
#include <vector>

namespace quorvel {

// The names of a list, lower-cased once, so that filtering by a typed query ("the name contains
// the query, ignoring case", Unicode-aware: É, Ж, İ) costs one scan per keystroke.
class NameIndex {
public:
    NameIndex() = default;

    template <class Records, class NameOf>
    static NameIndex build(const Records& records, NameOf nameOf)
    {
        NameIndex index;
        index.starts_.reserve(records.size() + 1);
        for (const auto& record : records)
            index.append(nameOf(record));
        index.starts_.push_back(uint32_t(index.folded_.size()));
        return index;
    }

    size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    // Positions (in list order) of the names that contain `query`, ignoring case. An empty query
    // matches every name.
    std::vector<uint32_t> matches(const QString& query) const;
    // The same positions, in list order, handed to `visit` one by one until it returns false.
    template <class Visit>
    void forEachMatch(const QString& query, Visit visit) const;

private:
    void append(std::string_view utf8Name);
    static QString needleOf(const QString& query);
    // The name holding position `from` of folded_, and where the next name starts (-1: none).
    std::pair<uint32_t, qsizetype> nameAt(qsizetype from) const;

    QString folded_;               // every name lower-cased, each followed by a separator
    std::vector<uint32_t> starts_;  // where each name begins in folded_
};

template <class Visit>
void NameIndex::forEachMatch(const QString& query, Visit visit) const
{
    const QString needle = needleOf(query);
    if (needle.isEmpty()) {
        for (uint32_t i = 0; i < size(); ++i)
            if (!visit(i))
                return;
        return;
    }
    const QStringView haystack(folded_);
    qsizetype from = 0;
    while ((from = haystack.indexOf(needle, from)) >= 0) {
        const auto [name, next] = nameAt(from);
        if (!visit(name) || next < 0)
            return;
        from = next;
    }
}

}  // namespace quorvel
