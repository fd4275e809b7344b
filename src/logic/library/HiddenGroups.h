#pragma once

// What a profile hides of one kind, for filtering whole catalogue lists fast: whole groups, by the
// record's own category text, and single entries (channels), by the record's own id, with no
// conversion per record.

#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quorvel {

class HiddenGroups {
public:
    HiddenGroups() = default;
    explicit HiddenGroups(const QStringList& groupIds, const QStringList& entryIds = {});

    bool empty() const { return groups_.empty() && entries_.empty(); }
    bool hides(std::optional<std::string_view> categoryId) const { return categoryId && !groups_.empty() && groups_.find(*categoryId) != groups_.end(); }
    bool hides(const QString& categoryId) const { return !groups_.empty() && groups_.count(categoryId.toStdString()) > 0; }
    // A record hidden by its group or by itself.
    bool hides(std::optional<std::string_view> categoryId, std::optional<std::string_view> id) const
    {
        return hides(categoryId) || (id && !entries_.empty() && entries_.find(*id) != entries_.end());
    }
    bool hides(const QString& categoryId, const QString& id) const
    {
        return hides(categoryId) || (!entries_.empty() && entries_.count(id.toStdString()) > 0);
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Ids = std::unordered_set<std::string, Hash, std::equal_to<>>;
    static Ids idsOf(const QStringList& ids);

    Ids groups_;
    Ids entries_;
};

}  // namespace quorvel
