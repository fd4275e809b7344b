#pragma once

// Two ways a record keeps its texts:
//  - ArenaRecord: the big catalogue lists. Every text of a list lives in one shared buffer and a
//    record is a row of (offset, length) pairs into it, so 100,000 movies cost one allocation
//    for their texts instead of a million.
//  - TextRecord: small records (profiles, details, server records) with one string per field.
// Both read a JSON object field by field against a table of keys and parse rules, and write
// back exactly the table's keys in table order.

#include "repository/models/json/JsonText.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace quorvel::json {

template <size_t N>
constexpr std::array<FieldSpec, N> fields(const FieldSpec (&specs)[N])
{
    std::array<FieldSpec, N> result{};
    for (size_t i = 0; i < N; ++i)
        result[i] = specs[i];
    return result;
}

template <class Table>
constexpr int fieldIndex(const Table& table, std::string_view key)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].key == key)
            return int(i);
    return -1;
}

// Key lookup for the hot path: candidates bucketed by key length, so most keys cost one compare.
template <class Spec>
class KeyIndex {
    static constexpr auto Table = Spec::kFields;
public:
    static constexpr size_t kMaxLength = 32;
    static int find(std::string_view key)
    {
        if (key.size() >= kMaxLength)
            return -1;
        for (int i : kBuckets[key.size()])
            if (i >= 0 && Table[size_t(i)].key == key)
                return i;
        return -1;
    }

private:
    static constexpr auto build()
    {
        std::array<std::array<int, 4>, kMaxLength> buckets{};
        for (auto& bucket : buckets)
            bucket.fill(-1);
        for (size_t i = 0; i < Table.size(); ++i) {
            auto& bucket = buckets[Table[i].key.size()];
            for (int& slot : bucket)
                if (slot < 0) {
                    slot = int(i);
                    break;
                }
        }
        return buckets;
    }
    static constexpr auto kBuckets = build();
};

// The text of a string value straight from the input when it holds no escape.
inline bool appendPlainString(od::value& value, std::string& out)
{
    const std::string_view token = trimmed(value.raw_json_token());
    if (token.size() < 2 || token.front() != '"')
        return false;
    const std::string_view content = token.substr(1, token.size() - 2);
    if (std::memchr(content.data(), '\\', content.size()) != nullptr)
        return false;
    out += content;
    return true;
}

enum class NotArray { Fail, Empty };

struct TextRef {
    static constexpr std::uint32_t kAbsent = UINT32_MAX;
    std::uint32_t offset = 0;
    std::uint32_t length = kAbsent;
};

// The text buffer of one parsed list. It starts with "null", which every missing T field shares.
class Arena {
public:
    explicit Arena(size_t expected) { text_.reserve(expected + 4); text_ = "null"; }
    TextRef nullRef() const { return {0, 4}; }
    std::string& text() { return text_; }
    const std::string& text() const { return text_; }
    void shrink() { text_.shrink_to_fit(); }

private:
    std::string text_;
};

template <class Spec>
class ArenaRecord {
public:
    static constexpr auto kFields = Spec::kFields;
    static constexpr size_t kCount = kFields.size();

    ArenaRecord() = default;

    std::optional<std::string_view> field(size_t index) const
    {
        const TextRef ref = refs_[index];
        if (ref.length == TextRef::kAbsent || !arena_)
            return std::nullopt;
        return std::string_view(arena_->text()).substr(ref.offset, ref.length);
    }
    // "null" for absent fields, which is how T fields read when the key was missing.
    std::string_view text(size_t index) const { return field(index).value_or(std::string_view("null")); }
    QString qtext(size_t index) const
    {
        const auto value = field(index);
        return value ? QString::fromUtf8(value->data(), qsizetype(value->size())) : QString();
    }

    ordered_json toJson() const
    {
        ordered_json out = ordered_json::object();
        for (size_t i = 0; i < kCount; ++i) {
            const auto value = field(i);
            out[std::string(kFields[i].key)] = value ? ordered_json(std::string(*value)) : ordered_json(nullptr);
        }
        return out;
    }

    friend bool operator==(const ArenaRecord& a, const ArenaRecord& b)
    {
        for (size_t i = 0; i < kCount; ++i)
            if (a.field(i) != b.field(i))
                return false;
        return true;
    }

    // Reads one JSON object into a record whose texts go to `arena`.
    static void readInto(od::object object, Arena& arena, std::array<TextRef, kCount>& refs)
    {
        refs.fill(TextRef{});
        std::string& text = arena.text();
        for (auto result : object) {
            od::field field = std::move(result);
            const std::string_view key = keyOf(field);
            const int index = KeyIndex<Spec>::find(key);
            if (index < 0)
                continue;
            const size_t start = text.size();
            od::value value = field.value();
            const bool plain = value.type() == od::json_type::string && appendPlainString(value, text);
            if (plain || appendText(value, kFields[size_t(index)].rule, key, text)) {
                if (text.size() - start > UINT32_MAX - 1 || text.size() > UINT32_MAX)
                    throw ParseError("list too large");
                refs[size_t(index)] = TextRef{std::uint32_t(start), std::uint32_t(text.size() - start)};
            } else {
                text.resize(start);
                refs[size_t(index)] = TextRef{};
            }
        }
        for (size_t i = 0; i < kCount; ++i) {
            if (refs[i].length != TextRef::kAbsent)
                continue;
            if (kFields[i].rule == Rule::AnyAsText)
                refs[i] = arena.nullRef();
            else if (kFields[i].rule == Rule::TextOrEmpty)
                refs[i] = TextRef{0, 0};
        }
    }

protected:
    template <class R>
    friend class RecordList;
    std::shared_ptr<const Arena> arena_;
    std::array<TextRef, kCount> refs_{};
};

// A parsed list: the records and the one buffer they point into. A list never changes once read,
// so copies share its records: handing a catalogue of half a million entries to a worker costs
// nothing, and the worker may read it while the interface thread holds its own copy.
template <class R>
class RecordList {
public:
    RecordList() = default;

    size_t size() const { return records().size(); }
    bool empty() const { return records().empty(); }
    const R& operator[](size_t i) const { return records()[i]; }
    auto begin() const { return records().begin(); }
    auto end() const { return records().end(); }
    const std::vector<R>& records() const
    {
        static const std::vector<R> none;
        return records_ ? *records_ : none;
    }
    size_t arenaBytes() const { return arena_ ? arena_->text().capacity() : 0; }

    // Parses a JSON array of objects. Any element that is not an object, or breaks a rule, fails
    // the whole list. A JSON value that is not an array fails too, or gives an empty list.
    static RecordList parse(std::string_view json, NotArray notArray = NotArray::Fail, size_t capacity = 0)
    {
        Document document(json, capacity, 512);
        return guardParse([&] {
            RecordList list;
            if (notArray == NotArray::Empty && !document.rootIsArray())
                return list;
            list.readArray(document.rootArray(), json.size());
            document.expectEnd();
            return list;
        });
    }

    // Parses the array held by `member` of a root object ({"epg_listings": [...]}).
    static RecordList parseMember(std::string_view json, std::string_view member)
    {
        Document document(json);
        return guardParse([&] {
            RecordList list;
            bool found = false;
            for (auto field : document.rootObject()) {
                if (std::string_view(field.unescaped_key()) != member)
                    continue;
                od::value value = field.value();
                if (value.type() != od::json_type::array)
                    throw ParseError("\"" + std::string(member) + "\" must be a list");
                list = RecordList();
                list.readArray(value.get_array(), json.size());
                found = true;
            }
            if (!found)
                throw ParseError("the answer has no \"" + std::string(member) + "\"");
            document.expectEnd();
            return list;
        });
    }

    static R parseOne(std::string_view json)
    {
        Document document(json);
        return guardParse([&] {
            auto arena = std::make_shared<Arena>(json.size());
            R record;
            R::readInto(document.rootObject(), *arena, record.refs_);
            document.expectEnd();
            arena->shrink();
            record.arena_ = arena;
            return record;
        });
    }

    static R fromJson(const ordered_json& value) { return parseOne(dump(value)); }

private:
    void readArray(od::array array, size_t expectedText)
    {
        auto arena = std::make_shared<Arena>(expectedText);
        auto records = std::make_shared<std::vector<R>>();
        records->reserve(expectedText / 256);
        for (auto element : array) {
            od::value value = element.value();
            if (value.type() != od::json_type::object)
                throw ParseError("list element is not an object");
            R record;
            R::readInto(value.get_object(), *arena, record.refs_);
            records->push_back(std::move(record));
        }
        arena_ = arena;
        for (auto& record : *records)
            record.arena_ = arena;
        records_ = std::move(records);
    }

    std::shared_ptr<const Arena> arena_;
    std::shared_ptr<const std::vector<R>> records_;
};

// A small record holding one optional string per field. Fields with Rule::Custom are read by
// the record itself through `readCustom` and written through `writeCustom`.
template <class Derived, class Spec>
class TextRecord {
public:
    static constexpr auto kFields = Spec::kFields;
    static constexpr size_t kCount = kFields.size();

    const std::optional<std::string>& at(size_t index) const { return values_[index]; }
    std::optional<std::string>& at(size_t index) { return values_[index]; }
    QString qtext(size_t index) const { return toQString(values_[index]); }

    void readFields(od::object object)
    {
        std::array<bool, kCount> seen{};
        for (auto field : object) {
            const std::string_view key = field.unescaped_key();
            const int index = fieldIndex(kFields, key);
            if (index < 0)
                continue;
            seen[size_t(index)] = true;
            if (kFields[size_t(index)].rule == Rule::Custom)
                static_cast<Derived*>(this)->readCustom(size_t(index), field.value());
            else
                values_[size_t(index)] = readText(field.value(), kFields[size_t(index)].rule, key);
        }
        for (size_t i = 0; i < kCount; ++i) {
            if (seen[i])
                continue;
            if (kFields[i].rule == Rule::AnyAsText)
                values_[i] = "null";
            else if (kFields[i].rule == Rule::TextOrEmpty)
                values_[i] = std::string();
            else if (kFields[i].rule == Rule::Custom)
                static_cast<Derived*>(this)->readMissing(i);
        }
    }

    ordered_json toJson() const
    {
        ordered_json out = ordered_json::object();
        for (size_t i = 0; i < kCount; ++i) {
            const std::string key(kFields[i].key);
            if (kFields[i].rule == Rule::Custom)
                out[key] = static_cast<const Derived*>(this)->writeCustom(i);
            else
                out[key] = optionalToJson(values_[i]);
        }
        return out;
    }

    bool textsEqual(const TextRecord& other) const { return values_ == other.values_; }

    // Defaults for records without custom fields.
    void readCustom(size_t, od::value) {}
    void readMissing(size_t) {}
    ordered_json writeCustom(size_t) const { return nullptr; }

protected:
    std::array<std::optional<std::string>, kCount> values_{};
};

// Parses one record from JSON text with a record-specific reader `read(od::object)`.
template <class R, class Reader>
R parseObject(std::string_view json, Reader&& read)
{
    Document document(json);
    return guardParse([&] {
        R record = read(document.rootObject());
        document.expectEnd();
        return record;
    });
}

}  // namespace quorvel::json
