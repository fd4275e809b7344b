#pragma once

// The groups a profile hides, for filtering whole catalogue lists fast: a lookup by the record's
// own category text, with no conversion per record.

#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quorvel {

class HiddenGroups {
public:
    HiddenGroups() = default;
    explicit HiddenGroups(const QStringList& ids);

    bool empty() const { return ids_.empty(); }
    bool hides(std::optional<std::string_view> categoryId) const { return categoryId && !ids_.empty() && ids_.find(*categoryId) != ids_.end(); }
    bool hides(const QString& categoryId) const { return !ids_.empty() && ids_.count(categoryId.toStdString()) > 0; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> ids_;
};

}  // namespace quorvel
