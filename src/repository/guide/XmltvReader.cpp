/*
 * Turns an XMLTV guide that arrives in pieces into onChannel and onProgramme calls. feed() holds
 * back the first two bytes to tell gzip from plain text, then sends the data through inflate() or
 * straight to parse(), whose place in the XML is kept in Parser between calls. A channel or
 * programme is built up alone and handed on when its element closes. The first failure stays in
 * error_ and makes later feed() and finish() calls return false. finish() must follow the last
 * feed(), since only then can a cut file be told from one still arriving.
 */
#include "repository/guide/XmltvReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

namespace quorvel::guide {

namespace {

// Entities HTML knows and XML does not, as they turn up in real guides' descriptions.
class HtmlEntities : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override
    {
        static const QHash<QString, QString> known{
            {QStringLiteral("nbsp"), QStringLiteral(" ")},         {QStringLiteral("ndash"), QString(QChar(0x2013))},
            {QStringLiteral("mdash"), QString(QChar(0x2014))},     {QStringLiteral("hellip"), QString(QChar(0x2026))},
            {QStringLiteral("laquo"), QString(QChar(0x00AB))},     {QStringLiteral("raquo"), QString(QChar(0x00BB))},
            {QStringLiteral("copy"), QString(QChar(0x00A9))},      {QStringLiteral("reg"), QString(QChar(0x00AE))},
            {QStringLiteral("eacute"), QString(QChar(0x00E9))},    {QStringLiteral("egrave"), QString(QChar(0x00E8))},
            {QStringLiteral("auml"), QString(QChar(0x00E4))},      {QStringLiteral("ouml"), QString(QChar(0x00F6))},
            {QStringLiteral("uuml"), QString(QChar(0x00FC))},      {QStringLiteral("szlig"), QString(QChar(0x00DF))},
            {QStringLiteral("rsquo"), QString(QChar(0x2019))},     {QStringLiteral("lsquo"), QString(QChar(0x2018))},
            {QStringLiteral("rdquo"), QString(QChar(0x201D))},     {QStringLiteral("ldquo"), QString(QChar(0x201C))},
        };
        return known.value(name);  // unknown: dropped
    }
};

// One text of a programme or channel in several languages: the wanted language's, else the first.
struct LanguageText {
    QString value;
    bool wanted = false;
    // Takes the first text that is not empty, then lets one in the wanted language replace it and
    // closes the choice. With language "de", offers of "The Film" (en), "Der Film" (de-at) and "Le
    // Film" (fr) leave "Der Film". With an empty language nothing counts as wanted and the first
    // text stays.
    void offer(const QString& text, const QString& lang, const QString& language)
    {
        if (wanted)
            return;
        // The separator belongs to the prefix test so that "de" does not match a longer code such
        // as "den". The caller passes lang in lower case, so language must be lower case too.
        const bool isWanted = !language.isEmpty() && (lang == language || lang.startsWith(language + QLatin1Char('-')) ||
                                                       lang.startsWith(language + QLatin1Char('_')));
        if (value.isEmpty() || isWanted) {
            value = text.trimmed();
            wanted = isWanted;
        }
    }
};

QString cut(QString text)
{
    if (text.size() > XmltvReader::kMaxFieldChars)
        text.truncate(XmltvReader::kMaxFieldChars);
    return text;
}

}  // namespace

// A 0 in the result means not given, which is why numbers counted from 0 are raised by one.
std::pair<int, int> parseEpisodeNumber(const QString& system, const QString& text)
{
    if (system == QLatin1String("xmltv_ns")) {
        // "season . episode . part", each "n" or "n/total", counted from 0; parts may be empty.
        const QStringList parts = text.split(QLatin1Char('.'));
        // For "1.4/12.0/2" this reads 1 and 4 and the result is season 2, episode 5. An absent,
        // empty, negative or unreadable part gives 0, and so does one from 100000 up.
        const auto number = [&](int i) {
            if (i >= parts.size())
                return 0;
            bool ok = false;
            const int n = parts[i].section(QLatin1Char('/'), 0, 0).trimmed().toInt(&ok);
            return ok && n >= 0 && n < 100000 ? n + 1 : 0;
        };
        return {number(0), number(1)};
    }
    // Systems other than xmltv_ns are told by the shape of the text alone. "S02E05", "s2 e5" and
    // "S2-E5" all give {2, 5}; at most five digits keep toInt() from overflowing.
    static const QRegularExpression onscreen(QStringLiteral("S\\s*(\\d{1,5})\\s*[-.:]?\\s*E\\s*(\\d{1,5})"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = onscreen.match(text); m.hasMatch())
        return {m.captured(1).toInt(), m.captured(2).toInt()};
    static const QRegularExpression episodeOnly(QStringLiteral("^\\s*E\\s*(\\d{1,5})\\s*$"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = episodeOnly.match(text); m.hasMatch())
        return {0, m.captured(1).toInt()};
    return {0, 0};
}

struct XmltvReader::Inflater {
    z_stream stream{};
    bool ended = false;  // the last member was complete
    // One zlib state spans all inflate() calls. The stream has to be zeroed beforehand because
    // inflateInit2() reads its allocator fields; 16 + MAX_WBITS makes zlib accept a gzip wrapper
    // only.
    Inflater() { inflateInit2(&stream, 16 + MAX_WBITS); }
    ~Inflater() { inflateEnd(&stream); }
};

// Holds what must survive between two parse() calls, since a piece of the guide can end in the
// middle of a tag or a text. The reader keeps a pointer to entities, so a Parser must stay at one
// address; XmltvReader holds it behind a unique_ptr.
struct XmltvReader::Parser {
    QXmlStreamReader xml;
    HtmlEntities entities;
    QString language;
    bool sawRoot = false;
    bool closed = false;  // the root element ended: whatever follows is not read
    int depth = 0;
    qint64 sinceToken = 0;  // bytes fed since the reader last produced a token

    // What is being read.
    enum class In { Nothing, Channel, Programme } in = In::Nothing;
    GuideChannelEntry channel;
    GuideProgramme programme;
    LanguageText title, subTitle, description, category;
    QString field;  // the child element whose text is being collected
    QString fieldLang, fieldSystem;
    QString text;

    Parser(QString lang) : language(std::move(lang))
    {
        xml.setEntityResolver(&entities);
        xml.setNamespaceProcessing(false);
    }
};

XmltvReader::XmltvReader(QString language) : parser_(std::make_unique<Parser>(std::move(language))) {}

// Defined here because the unique_ptr members need Parser and Inflater complete to delete them.
XmltvReader::~XmltvReader() = default;

bool XmltvReader::fail(QString why)
{
    if (error_.isEmpty())
        error_ = std::move(why);
    return false;
}

bool XmltvReader::feed(QByteArrayView bytes)
{
    if (!error_.isEmpty())
        return false;
    if (!compressed_) {
        head_.append(bytes.data(), bytes.size());
        if (head_.size() < 2)
            return true;
        // 1f 8b opens a gzip member. The casts are needed because char may be signed, and 0x8b
        // would then compare as a negative number.
        compressed_ = quint8(head_[0]) == 0x1f && quint8(head_[1]) == 0x8b;
        if (*compressed_)
            inflater_ = std::make_unique<Inflater>();
        // These bytes are part of the data and go on with the rest. The local copy must outlive
        // the call, which gets only a view of it.
        const QByteArray first = std::exchange(head_, QByteArray());
        return *compressed_ ? inflate(first) : parse(first);
    }
    return *compressed_ ? inflate(bytes) : parse(bytes);
}

bool XmltvReader::inflate(QByteArrayView bytes)
{
    z_stream& z = inflater_->stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    char out[256 * 1024];
    while (z.avail_in > 0) {
        if (inflater_->ended) {
            // Another gzip member follows (concatenated files are one stream).
            inflateReset(&z);
            inflater_->ended = false;
        }
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        const int result = ::inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && !(result == Z_BUF_ERROR && z.avail_out > 0))
            return fail(QStringLiteral("the compressed guide is damaged (%1)").arg(QString::fromLatin1(z.msg ? z.msg : "inflate failed")));
        const qsizetype produced = qsizetype(sizeof out - z.avail_out);
        if (result == Z_STREAM_END)
            inflater_->ended = true;
        if (produced > 0 && !parse(QByteArrayView(out, produced)))
            return false;
        // Input left over with nothing produced and no end reached would repeat the same round
        // forever.
        if (produced == 0 && result != Z_STREAM_END && z.avail_in > 0 && result == Z_BUF_ERROR)
            return fail(QStringLiteral("the compressed guide is damaged"));
    }
    return true;
}

bool XmltvReader::parse(QByteArrayView bytes)
{
    // Plain guides count here too, and so do bytes after the root's end, so the maximum holds for
    // the whole input. A maximum of 0 means none.
    inflated_ += bytes.size();
    if (maxInflated_ > 0 && inflated_ > maxInflated_)
        return fail(QStringLiteral("the guide is larger than %1 MB").arg(maxInflated_ / (1024 * 1024)));
    Parser& p = *parser_;
    if (p.closed)
        return true;
    // The whole piece is counted before it is parsed, so one plain piece above kMaxElementBytes
    // fails even if it holds many small elements. Without the count, an element that never ends
    // would pile up in the reader.
    p.sinceToken += bytes.size();
    if (p.sinceToken > kMaxElementBytes)
        return fail(QStringLiteral("the guide holds a single piece larger than %1 MB").arg(kMaxElementBytes / (1024 * 1024)));
    // toByteArray() makes a copy, which is needed because the view may point into inflate()'s
    // buffer, overwritten in its next round.
    p.xml.addData(bytes.toByteArray());
    QXmlStreamReader& xml = p.xml;
    // Read until the bytes run out: the reader then stops with a premature end, which the next
    // readNext() after more data resumes from.
    while (!p.closed) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        p.sinceToken = 0;
        switch (token) {
        case QXmlStreamReader::StartElement: {
            // XMLTV nests four deep: a guide nested far deeper is no guide, and the reader's
            // stack of open elements would grow with it.
            if (++p.depth > kMaxDepth)
                return fail(QStringLiteral("the guide nests elements deeper than %1 levels").arg(kMaxDepth));
            const QStringView name = xml.name();
            if (p.depth == 1) {
                if (name != QLatin1String("tv"))
                    return fail(QStringLiteral("this is not an XMLTV guide (it starts with <%1>)").arg(name.left(40)));
                p.sawRoot = true;
            } else if (p.depth == 2 && name == QLatin1String("channel")) {
                p.in = Parser::In::Channel;
                p.channel = {};
                p.channel.id = xml.attributes().value(QLatin1String("id")).toString().trimmed();
            } else if (p.depth == 2 && name == QLatin1String("programme")) {
                p.in = Parser::In::Programme;
                p.programme = {};
                // Resets the wanted flags as well as the texts: a flag left from the programme
                // before would make offer() refuse every text of this one.
                p.title = p.subTitle = p.description = p.category = {};
                const QXmlStreamAttributes attributes = xml.attributes();
                p.programme.channel = attributes.value(QLatin1String("channel")).toString().trimmed();
                p.programme.start = attributes.value(QLatin1String("start")).toLatin1();
                p.programme.stop = attributes.value(QLatin1String("stop")).toLatin1();
            } else if (p.depth == 3 && p.in != Parser::In::Nothing) {
                p.field = name.toString();
                p.text.clear();
                p.fieldLang = xml.attributes().value(QLatin1String("lang")).toString().trimmed().toLower();
                p.fieldSystem = xml.attributes().value(QLatin1String("system")).toString().trimmed();
                if (p.field == QLatin1String("icon")) {
                    const QString src = xml.attributes().value(QLatin1String("src")).toString().trimmed();
                    if (p.in == Parser::In::Channel && p.channel.icon.isEmpty())
                        p.channel.icon = cut(src);
                    else if (p.in == Parser::In::Programme && p.programme.icon.isEmpty())
                        p.programme.icon = cut(src);
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Only text directly inside a field counts: a title of A, a nested element holding B,
            // then C gives "AC". The size is tested before the append, so one long token can
            // overshoot; cut() trims that at the end tag.
            if (p.depth == 3 && !p.field.isEmpty() && p.text.size() < kMaxFieldChars)
                p.text.append(xml.text());
            break;
        case QXmlStreamReader::EndElement: {
            if (p.depth == 3 && !p.field.isEmpty()) {
                const QString text = cut(p.text);
                if (p.in == Parser::In::Channel) {
                    // A few short names are all a channel has: the rest is not kept.
                    if (p.field == QLatin1String("display-name") && !text.trimmed().isEmpty() && p.channel.displayNames.size() < kMaxDisplayNames)
                        p.channel.displayNames.append(text.trimmed().left(kMaxDisplayNameChars));
                } else if (p.field == QLatin1String("title")) {
                    p.title.offer(text, p.fieldLang, p.language);
                } else if (p.field == QLatin1String("sub-title")) {
                    p.subTitle.offer(text, p.fieldLang, p.language);
                } else if (p.field == QLatin1String("desc")) {
                    p.description.offer(text, p.fieldLang, p.language);
                } else if (p.field == QLatin1String("category")) {
                    p.category.offer(text, p.fieldLang, p.language);
                } else if (p.field == QLatin1String("episode-num")) {
                    // Several episode-num fields fill each other's gaps: ". 4 ." in xmltv_ns gives
                    // {0, 5}, and a later "S02E07" then adds season 2 but leaves episode 5.
                    const auto [season, episode] = parseEpisodeNumber(p.fieldSystem, text);
                    if (p.programme.season == 0)
                        p.programme.season = season;
                    if (p.programme.episode == 0)
                        p.programme.episode = episode;
                }
                p.field.clear();
            } else if (p.depth == 2 && p.in == Parser::In::Channel) {
                p.in = Parser::In::Nothing;
                if (!p.channel.id.isEmpty() && onChannel)
                    onChannel(std::move(p.channel));
            } else if (p.depth == 2 && p.in == Parser::In::Programme) {
                p.in = Parser::In::Nothing;
                p.programme.title = std::move(p.title.value);
                p.programme.subTitle = std::move(p.subTitle.value);
                p.programme.description = std::move(p.description.value);
                p.programme.category = std::move(p.category.value);
                // Nothing is checked here: channel, start and stop may be empty or unreadable, and
                // the receiver has to cope with that.
                if (onProgramme)
                    onProgramme(std::move(p.programme));
            }
            if (--p.depth == 0)
                p.closed = true;
            break;
        }
        default:
            break;
        }
    }
    // A premature end is normal here, as more bytes may follow; finish() decides whether it was
    // the real end.
    if (!p.closed && xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        if (!p.sawRoot)
            return fail(QStringLiteral("this is not an XMLTV guide (%1)").arg(xml.errorString()));
        return fail(QStringLiteral("the guide is broken at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    }
    return true;
}

bool XmltvReader::finish()
{
    if (!error_.isEmpty())
        return false;
    if (!compressed_) {
        // One byte or none at all.
        if (!head_.isEmpty() && !parse(std::exchange(head_, QByteArray())))
            return false;
        return fail(QStringLiteral("the guide is empty"));
    }
    // Checked even when the root has closed: a gzip member that did not reach its end has not had
    // its checksum compared.
    if (*compressed_ && !inflater_->ended)
        return fail(QStringLiteral("the compressed guide is cut short"));
    const Parser& p = *parser_;
    if (!p.sawRoot)
        return fail(QStringLiteral("this is not an XMLTV guide"));
    if (!p.closed)
        return fail(QStringLiteral("the guide is cut short (at line %1)").arg(p.xml.lineNumber()));
    return true;
}

}  // namespace quorvel::guide
