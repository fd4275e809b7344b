/*
 * Turns JSON text of a named kind into the stored form of the program's records. runParse reads
 * the options, finds the kind in a table of printers and runs that printer on the input; the
 * printer parses with the model class and writes to the given stream. Bad input is signalled by an
 * exception, which runParse turns into an error line and exit code 1, while wrong usage gives 2.
 */
#include "ParseCommand.h"

#include "repository/models/CatalogueRecords.h"
#include "repository/models/DownloadModel.h"
#include "repository/models/MovieDetail.h"
#include "repository/models/SerieDetails.h"
#include "repository/models/ServerModel.h"
#include "repository/models/UserModel.h"
#include "repository/models/WatchingModel.h"

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>

namespace quorvel::cli {

namespace {

// Values for the "user" kind; the other printers ignore them. Unset stays distinct from an empty
// string given on the command line.
struct Options {
    std::optional<std::string> serverUrl;
    std::optional<std::string> serverId;
};

using Printer = std::function<void(std::string_view, const Options&, std::ostream&)>;

void printLine(std::ostream& out, const json::ordered_json& value) { out << json::dump(value) << '\n'; }

// One record given alone must carry at least one of its fields: an object of something else
// (a wrapper, an error answer) is refused rather than printed as a record of nulls.
template <class R>
void printOne(std::string_view text, std::ostream& out)
{
    const json::ordered_json record = json::RecordList<R>::parseOne(text).toJson();
    // A field counts as missing when it is null or the text "null". An empty string, a zero or an
    // empty array still counts as present.
    const bool anything = std::any_of(record.begin(), record.end(), [](const auto& field) {
        return !field.is_null() && !(field.is_string() && field.template get<std::string>() == "null");
    });
    if (!anything)
        throw json::ParseError("no record in the answer (none of its fields is there)");
    printLine(out, record);
}

// A list, one record, or (`member` given) an object holding the list under that member, as the
// panel's short EPG answer holds its programmes under "epg_listings".
template <class R>
Printer listPrinter(const char* member = nullptr)
{
    return [member](std::string_view text, const Options&, std::ostream& out) {
        // The root decides the form: an array is printed record by record, and `member` is looked
        // at only for other roots.
        json::Document probe(text);
        if (probe.rootIsArray()) {
            for (const auto& record : json::RecordList<R>::parse(text))
                printLine(out, record.toJson());
            return;
        }
        if (member) {
            // The optional keeps the printing outside the try block. A ParseError thrown while
            // records are being written is then not mistaken for a missing wrapper, which would
            // start printOne after part of the list was already out.
            std::optional<json::RecordList<R>> list;
            try {
                list = json::RecordList<R>::parseMember(text, member);
            } catch (const json::ParseError&) {
                // Not the wrapped form: one record on its own.
            }
            if (list) {
                for (const auto& record : *list)
                    printLine(out, record.toJson());
                return;
            }
        }
        printOne<R>(text, out);
    };
}

// Adapts a model's parse function to the Printer signature. `parse` takes the text and the
// options, and its result must have a toJson() that printLine accepts.
template <class F>
Printer objectPrinter(F parse)
{
    return [parse](std::string_view text, const Options& options, std::ostream& out) {
        printLine(out, parse(text, options).toJson());
    };
}

const std::map<std::string, Printer>& printers()
{
    // Built on the first call and shared afterwards. The map keeps its keys sorted, so the list of
    // kinds in runParse's error message is alphabetical.
    static const std::map<std::string, Printer> table = {
        {"category", listPrinter<CategoryModel>()},
        {"live", listPrinter<ChannelLive>()},
        {"movie", listPrinter<ChannelMovie>()},
        {"serie", listPrinter<ChannelSerie>()},
        {"epg", listPrinter<EpgModel>("epg_listings")},
        {"movie-detail", objectPrinter([](std::string_view t, const Options&) { return MovieDetail::parse(t); })},
        {"serie-details", objectPrinter([](std::string_view t, const Options&) { return SerieDetails::parse(t); })},
        {"watching", objectPrinter([](std::string_view t, const Options&) { return WatchingModel::parse(t); })},
        {"user", objectPrinter([](std::string_view t, const Options& o) { return UserModel::parse(t, o.serverUrl, o.serverId); })},
        {"server", objectPrinter([](std::string_view t, const Options&) { return ServerModel::parse(t); })},
        {"download", [](std::string_view text, const Options&, std::ostream& out) {
             json::Document probe(text);
             if (!probe.rootIsArray()) {
                 out << DownloadModel::fromJson(text).toJson() << '\n';
                 return;
             }
             // A stored list: an array of JSON texts, one record each.
             const auto list = json::ordered_json::parse(text);
             // Each element is a string that is itself JSON and is parsed in its turn, so an array
             // of two such strings gives two lines. Records before a bad element are already
             // written when the exception leaves the loop.
             for (const auto& element : list) {
                 if (!element.is_string())
                     throw json::ParseError("a stored download is not a JSON text");
                 out << DownloadModel::fromJson(element.get<std::string>()).toJson() << '\n';
             }
         }},
    };
    return table;
}

}  // namespace

int runParse(const QStringList& arguments, const std::string& input, std::ostream& out, std::ostream& err)
{
    if (arguments.isEmpty()) {
        err << "usage: quorvel-cli parse KIND [--server-url URL] [--server-id ID]\n";
        return 2;
    }
    const std::string kind = arguments.first().toStdString();
    Options options;
    // Starts after the kind. A value is consumed by the inner ++i; an option standing last has no
    // value, fails its test and is reported as unknown. When an option is repeated, the last value
    // wins.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--server-url") && i + 1 < arguments.size())
            options.serverUrl = arguments[++i].toStdString();
        else if (arguments[i] == QLatin1String("--server-id") && i + 1 < arguments.size())
            options.serverId = arguments[++i].toStdString();
        else {
            err << "error: unknown option " << arguments[i].toStdString() << '\n';
            return 2;
        }
    }
    const auto it = printers().find(kind);
    if (it == printers().end()) {
        err << "error: unknown kind \"" << kind << "\"; one of:";
        for (const auto& [name, printer] : printers())
            err << ' ' << name;
        err << '\n';
        return 2;
    }
    try {
        // Lines the printer wrote before it threw stay in `out`, so a caller has to look at the
        // exit code and not just at whether there is output.
        it->second(input, options, out);
        return 0;
    } catch (const std::exception& e) {
        err << "error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace quorvel::cli
