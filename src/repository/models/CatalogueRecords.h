#pragma once

// The records of the big catalogue answers: categories, live channels, movies, series and the
// short programme guide. Each is a row of views into its list's shared text buffer.

#include "repository/models/json/Records.h"

namespace quorvel {

using json::ordered_json;
using json::Rule;

enum class TypeCategory { live, movies, series };

struct CategorySpec {
    static constexpr auto kFields = json::fields({{"category_id", Rule::T}, {"category_name", Rule::T}, {"parent_id", Rule::T}});
};

class CategoryModel : public json::ArenaRecord<CategorySpec> {
public:
    std::string_view categoryId() const { return text(0); }
    std::string_view categoryName() const { return text(1); }
    std::string_view parentId() const { return text(2); }
};

struct ChannelLiveSpec {
    static constexpr auto kFields = json::fields({
        {"num", Rule::T}, {"name", Rule::T}, {"stream_type", Rule::T}, {"stream_id", Rule::T},
        {"stream_icon", Rule::T}, {"epg_channel_id", Rule::T}, {"added", Rule::T}, {"is_adult", Rule::T},
        {"category_id", Rule::T}, {"custom_sid", Rule::T}, {"tv_archive", Rule::T}, {"direct_source", Rule::T},
        {"tv_archive_duration", Rule::T},
    });
};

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

struct ChannelMovieSpec {
    static constexpr auto kFields = json::fields({
        {"num", Rule::O}, {"name", Rule::O}, {"stream_type", Rule::O}, {"stream_id", Rule::O},
        {"stream_icon", Rule::O}, {"rating", Rule::O}, {"rating_5based", Rule::O}, {"added", Rule::O},
        {"is_adult", Rule::O}, {"category_id", Rule::O}, {"container_extension", Rule::O},
        {"custom_sid", Rule::O}, {"direct_source", Rule::O},
    });
};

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

struct ChannelSerieSpec {
    static constexpr auto kFields = json::fields({
        {"num", Rule::T}, {"name", Rule::T}, {"series_id", Rule::T}, {"cover", Rule::T},
        {"plot", Rule::T}, {"rating", Rule::T}, {"rating_5based", Rule::T}, {"category_id", Rule::T},
    });
};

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

struct EpgSpec {
    static constexpr auto kFields = json::fields({
        {"id", Rule::T}, {"epg_id", Rule::T}, {"title", Rule::T}, {"lang", Rule::T}, {"start", Rule::T},
        {"end", Rule::T}, {"description", Rule::T}, {"channel_id", Rule::T}, {"start_timestamp", Rule::T},
        {"stop_timestamp", Rule::T},
    });
};

class EpgModel : public json::ArenaRecord<EpgSpec> {
public:
    std::string_view id() const { return text(0); }
    std::string_view epgId() const { return text(1); }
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
