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

std::vector<uint32_t> NameIndex::matches(const QString& query) const
{
    std::vector<uint32_t> result;
    QString needle = query.toLower();
    needle.remove(kSeparator);
    if (needle.isEmpty()) {
        result.resize(size());
        for (uint32_t i = 0; i < result.size(); ++i)
            result[i] = i;
        return result;
    }
    const QStringView haystack(folded_);
    qsizetype from = 0;
    while ((from = haystack.indexOf(needle, from)) >= 0) {
        // The name holding this position, then on to the next name.
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), uint32_t(from));
        const uint32_t name = uint32_t(next - starts_.begin()) - 1;
        result.push_back(name);
        if (next == starts_.end())
            break;
        from = qsizetype(*next);
    }
    return result;
}

}  // namespace quorvel
