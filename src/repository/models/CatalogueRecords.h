/*
 * Describes each catalogue record as a list of JSON field names with a reading rule, plus a class
 * of named accessors over it. The two are tied only by position: accessor number n returns the
 * field at place n of kFields, and the compiler does not check that the names agree. Accessors
 * hand out string views that own nothing, so they must not outlive the text buffer behind the
 * record. Numbers, flags and times come out as text too, and converting them is left to the
 * caller.
 */
#pragma once

// The records of the big catalogue answers: categories, live channels, movies, series and the
// short programme guide. Each is a row of views into its list's shared text buffer.

#include "repository/models/json/Records.h"

namespace quorvel {

using json::ordered_json;
using json::Rule;

enum class TypeCategory { live, movies, series };

// The order here is what CategoryModel's indices refer to, so a new field belongs at the end
// unless the indices are changed with it.
struct CategorySpec {
    static constexpr auto kFields = json::fields({{"category_id", Rule::AnyAsText}, {"category_name", Rule::AnyAsText}, {"parent_id", Rule::AnyAsText}});
};

// Ids are compared and passed on as text, so "7" and "07" are different categories to any code
// that compares these views.
class CategoryModel : public json::ArenaRecord<CategorySpec> {
public:
    std::string_view categoryId() const { return text(0); }
    std::string_view categoryName() const { return text(1); }
    std::string_view parentId() const { return text(2); }
};

// Thirteen fields, at places 0 to 12. Inserting one before "tv_archive" would make tvArchive(),
// which reads place 10, return the new field without any compile error.
struct ChannelLiveSpec {
    static constexpr auto kFields = json::fields({
        {"num", Rule::AnyAsText}, {"name", Rule::AnyAsText}, {"stream_type", Rule::AnyAsText}, {"stream_id", Rule::AnyAsText},
        {"stream_icon", Rule::AnyAsText}, {"epg_channel_id", Rule::AnyAsText}, {"added", Rule::AnyAsText}, {"is_adult", Rule::AnyAsText},
        {"category_id", Rule::AnyAsText}, {"custom_sid", Rule::AnyAsText}, {"tv_archive", Rule::AnyAsText}, {"direct_source", Rule::AnyAsText},
        {"tv_archive_duration", Rule::AnyAsText},
    });
};

// The accessors return plain views, so a caller has no separate "absent" state to test as it has
// with ChannelMovie.
class ChannelLive : public json::ArenaRecord<ChannelLiveSpec> {
public:
    std::string_view num() const { return text(0); }
    std::string_view name() const { return text(1); }
    std::string_view streamType() const { return text(2); }
    std::string_view streamId() const { return text(3); }
    std::string_view streamIcon() const { return text(4); }
    std::string_view epgChannelId() const { return text(5); }
    std::string_view added() const { return text(6); }
    std::string_view isAdult() const { return text(7); }
    std::string_view categoryId() const { return text(8); }
    std::string_view customSid() const { return text(9); }
    std::string_view tvArchive() const { return text(10); }
    std::string_view directSource() const { return text(11); }
    std::string_view tvArchiveDuration() const { return text(12); }
};

// Uses OptionalText where the other records here use AnyAsText, and its accessors go with that
// choice: they call field() and not text(). Changing the rule means looking at the accessors and
// their callers as well.
struct ChannelMovieSpec {
    static constexpr auto kFields = json::fields({
        {"num", Rule::OptionalText}, {"name", Rule::OptionalText}, {"stream_type", Rule::OptionalText}, {"stream_id", Rule::OptionalText},
        {"stream_icon", Rule::OptionalText}, {"rating", Rule::OptionalText}, {"rating_5based", Rule::OptionalText}, {"added", Rule::OptionalText},
        {"is_adult", Rule::OptionalText}, {"category_id", Rule::OptionalText}, {"container_extension", Rule::OptionalText},
        {"custom_sid", Rule::OptionalText}, {"direct_source", Rule::OptionalText},
    });
};

// Each accessor returns an optional, so callers must test it or supply a substitute before using
// the view. Places differ from the live record: the category id is at 9 here and at 8 there, so
// indices cannot be copied between the classes.
class ChannelMovie : public json::ArenaRecord<ChannelMovieSpec> {
public:
    std::optional<std::string_view> num() const { return field(0); }
    std::optional<std::string_view> name() const { return field(1); }
    std::optional<std::string_view> streamType() const { return field(2); }
    std::optional<std::string_view> streamId() const { return field(3); }
    std::optional<std::string_view> streamIcon() const { return field(4); }
    std::optional<std::string_view> rating() const { return field(5); }
    std::optional<std::string_view> rating5based() const { return field(6); }
    std::optional<std::string_view> added() const { return field(7); }
    std::optional<std::string_view> isAdult() const { return field(8); }
    std::optional<std::string_view> categoryId() const { return field(9); }
    std::optional<std::string_view> containerExtension() const { return field(10); }
    std::optional<std::string_view> customSid() const { return field(11); }
    std::optional<std::string_view> directSource() const { return field(12); }
};

// Eight fields, at places 0 to 7. The identifier is read from "series_id" and the picture from
// "cover", not from the "stream_id" and "stream_icon" names that the live and movie records use.
struct ChannelSerieSpec {
    static constexpr auto kFields = json::fields({
        {"num", Rule::AnyAsText}, {"name", Rule::AnyAsText}, {"series_id", Rule::AnyAsText}, {"cover", Rule::AnyAsText},
        {"plot", Rule::AnyAsText}, {"rating", Rule::AnyAsText}, {"rating_5based", Rule::AnyAsText}, {"category_id", Rule::AnyAsText},
    });
};

// As with live channels, the accessors return plain views; categoryId() reads place 7, the last
// one.
class ChannelSerie : public json::ArenaRecord<ChannelSerieSpec> {
public:
    std::string_view num() const { return text(0); }
    std::string_view name() const { return text(1); }
    std::string_view seriesId() const { return text(2); }
    std::string_view cover() const { return text(3); }
    std::string_view plot() const { return text(4); }
    std::string_view rating() const { return text(5); }
    std::string_view rating5based() const { return text(6); }
    std::string_view categoryId() const { return text(7); }
};

// Ten fields, at places 0 to 9. Start and end each appear twice, as "start" and "end" at 4 and 5
// and as "start_timestamp" and "stop_timestamp" at 8 and 9; the second pair ends in "stop", not
// "end".
struct EpgSpec {
    static constexpr auto kFields = json::fields({
        {"id", Rule::AnyAsText}, {"epg_id", Rule::AnyAsText}, {"title", Rule::AnyAsText}, {"lang", Rule::AnyAsText}, {"start", Rule::AnyAsText},
        {"end", Rule::AnyAsText}, {"description", Rule::AnyAsText}, {"channel_id", Rule::AnyAsText}, {"start_timestamp", Rule::AnyAsText},
        {"stop_timestamp", Rule::AnyAsText},
    });
};

// Offers title and description in two forms: the views give the text as received, and the decoded
// methods build a new QString on each call. Text meant for display should come from the decoded
// form.
class EpgModel : public json::ArenaRecord<EpgSpec> {
public:
    std::string_view id() const { return text(0); }
    std::string_view epgId() const { return text(1); }
    // Still in its received form, possibly Base64; decodedTitle() starts from this view.
    std::string_view title() const { return text(2); }
    std::string_view lang() const { return text(3); }
    std::string_view start() const { return text(4); }
    std::string_view end() const { return text(5); }
    std::string_view description() const { return text(6); }
    std::string_view channelId() const { return text(7); }
    std::string_view startTimestamp() const { return text(8); }
    std::string_view stopTimestamp() const { return text(9); }

    // The provider sends titles and descriptions as Base64 of UTF-8 text; anything that does not
    // decode cleanly is shown as it came.
    QString decodedTitle() const;
    // Unlike the views, the returned QString owns its text and may outlive the record.
    QString decodedDescription() const;
};

using CategoryList = json::RecordList<CategoryModel>;
using LiveList = json::RecordList<ChannelLive>;
using MovieList = json::RecordList<ChannelMovie>;
using SerieList = json::RecordList<ChannelSerie>;
using EpgList = json::RecordList<EpgModel>;

// Base64 (standard alphabet, padding optional) then strict UTF-8; nullopt when either fails.
std::optional<QString> decodeBase64Utf8(std::string_view text);

}  // namespace quorvel
