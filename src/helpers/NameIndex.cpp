/*
 * Joins the lower-cased names into one string, each closed by a separator, and notes where each
 * begins, so that filtering is a single substring search whose hits are mapped back to names by
 * position.
 */
#include "helpers/NameIndex.h"

#include <algorithm>

namespace quorvel {

namespace {
// Names never hold this character, and a query cannot match across it.
constexpr QChar kSeparator = QChar(0xFFFF);
}

void NameIndex::append(std::string_view utf8Name)
{
    starts_.push_back(uint32_t(folded_.size()));
    folded_ += QString::fromUtf8(utf8Name.data(), qsizetype(utf8Name.size())).toLower();
    folded_ += kSeparator;
}

QString NameIndex::needleOf(const QString& query)
{
    QString needle = query.toLower();
    needle.remove(kSeparator);
    return needle;
}

std::pair<uint32_t, qsizetype> NameIndex::nameAt(qsizetype from) const
{
    // Finds the first start beyond the position; the name is the one before it. With starts 0, 4
    // and 9, position 5 belongs to name 1 and the search goes on at 9, so a name is reported once.
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), uint32_t(from));
    const uint32_t name = uint32_t(next - starts_.begin()) - 1;
    return {name, next == starts_.end() ? -1 : qsizetype(*next)};
}

std::vector<uint32_t> NameIndex::matches(const QString& query) const
{
    std::vector<uint32_t> result;
    forEachMatch(query, [&](uint32_t name) {
        result.push_back(name);
        return true;
    });
    return result;
}

}  // namespace quorvel
