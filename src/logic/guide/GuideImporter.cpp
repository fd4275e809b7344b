/*
 * Filters XMLTV guides against a catalogue while they are parsed and writes what is kept into a
 * new store. The order is begin(), then beginSource(), feed() and endSource() for each source,
 * then commit(). The reader calls onChannel() and onProgramme() as it parses; channels wait in
 * pendingChannels_ until resolveChannels() gives them a row, and programmes are written against
 * that row. Any failure goes through fail(), which drops the writer, and without a writer the
 * later steps refuse to work. Seen channels, rows and counts carry over from source to source.
 */
#include "logic/guide/GuideImporter.h"

#include "repository/guide/XmltvTime.h"

#include <QDateTime>

namespace quorvel::guide {

GuideImporter::GuideImporter(QString storePath, Options options)
    : storePath_(std::move(storePath)), options_(std::move(options)), match_(options_.catalogue)
{
    report_.catalogueChannels = int(options_.catalogue.size());
}

GuideImporter::~GuideImporter() = default;

bool GuideImporter::fail(const QString& why)
{
    // The first error is kept, as later ones tend to be its consequences. The false result lets
    // callers fail and return in one statement.
    if (report_.error.isEmpty())
        report_.error = why;
    report_.ok = false;
    writer_.reset();  // the new guide's file goes; the store stays as it was
    return false;
}

bool GuideImporter::begin()
{
    QString why;
    writer_ = GuideWriter::create(storePath_, &why);
    return writer_ ? true : fail(why);
}

void GuideImporter::beginSource(const QString& name)
{
    sourceName_ = name;
    // Each source is a document of its own, so it gets a fresh reader and a fresh limit on
    // unpacked bytes.
    reader_ = std::make_unique<XmltvReader>(options_.language);
    reader_->setMaxInflatedBytes(options_.maxInflatedBytes);
    reader_->onChannel = [this](GuideChannelEntry channel) { onChannel(std::move(channel)); };
    reader_->onProgramme = [this](GuideProgramme programme) { onProgramme(std::move(programme)); };
}

bool GuideImporter::feed(QByteArrayView bytes)
{
    if (!writer_ || !reader_)
        return false;
    if (options_.cancelled && *options_.cancelled)
        return fail(QStringLiteral("the import was cancelled"));
    if (!reader_->feed(bytes))
        return fail(sourceName_ + QStringLiteral(": ") + reader_->error());
    // Programmes are written from inside the reader's callbacks, which return nothing, so a write
    // error is picked up here after the bytes are parsed.
    if (!writer_->error().isEmpty())
        return fail(writer_->error());
    // The count covers all sources of the import and leaves out repeated ids.
    if (report_.guideChannels > kMaxGuideChannels)
        return fail(sourceName_ + QStringLiteral(": the guide lists more than %1 channels").arg(kMaxGuideChannels));
    return true;
}

bool GuideImporter::endSource()
{
    if (!writer_ || !reader_)
        return false;
    if (!reader_->finish())
        return fail(sourceName_ + QStringLiteral(": ") + reader_->error());
    resolveChannels();  // a guide of channels alone
    reader_.reset();
    return true;
}

void GuideImporter::abandon(const QString& why) { fail(why); }

void GuideImporter::onChannel(GuideChannelEntry channel)
{
    // The first listing of an id wins, within a guide and across sources; a later one adds neither
    // names nor an icon.
    if (seenChannels_.contains(channel.id))
        return;
    seenChannels_.insert(channel.id);
    ++report_.guideChannels;
    match_.addGuideChannel(channel.id, channel.displayNames);
    pendingChannels_.insert(channel.id, std::move(channel));
    // Matching is put off until the next programme or the end of the source, so a long run of
    // channels costs one pass, not one each.
    channelsDirty_ = true;
}

void GuideImporter::resolveChannels()
{
    if (!channelsDirty_ || !writer_)
        return;
    channelsDirty_ = false;
    const auto keep = [this](const GuideChannelEntry& channel) {
        const qint64 row = writer_->addChannel(channel.id, channel.displayNames.value(0), channel.icon);
        rows_.insert(channel.id, row);
        ++report_.keptChannels;
        return row;
    };
    if (!match_.hasCatalogue()) {
        for (const GuideChannelEntry& channel : std::as_const(pendingChannels_))
            keep(channel);
        pendingChannels_.clear();
        return;
    }
    // Matches are worked out again over everything listed so far. A channel without a match stays
    // pending, since a later source may change the result.
    match_.resolve();
    report_.matchedCatalogueChannels = match_.matchedCount();
    for (auto it = pendingChannels_.begin(); it != pendingChannels_.end();) {
        const QVector<MatchedChannel>& matches = match_.matchesOf(it->id);
        if (matches.isEmpty()) {
            ++it;
            continue;
        }
        const qint64 row = keep(*it);
        // One guide channel can serve several catalogue channels, each with its own time shift.
        // The loop at the end goes over these pairs again, so the writer is given the same pair
        // more than once.
        for (const MatchedChannel& m : matches)
            writer_->addCatalogueChannel(m.streamId, row, m.shiftSeconds);
        it = pendingChannels_.erase(it);
    }
    // Channels kept earlier may gain catalogue channels from a guide channel listed later.
    for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it)
        for (const MatchedChannel& m : match_.matchesOf(it.key()))
            writer_->addCatalogueChannel(m.streamId, it.value(), m.shiftSeconds);
}

void GuideImporter::onProgramme(GuideProgramme programme)
{
    // Channels listed just before this programme need their rows before the lookup.
    resolveChannels();
    auto row = rows_.constFind(programme.channel);
    if (row == rows_.constEnd()) {
        if (match_.hasCatalogue() || programme.channel.isEmpty()) {
            drop(seenChannels_.contains(programme.channel) ? QStringLiteral("its channel matches no catalogue channel")
                                                           : QStringLiteral("its channel is not listed"));
            return;
        }
        // No catalogue: a channel the guide never listed is kept under its id.
        GuideChannelEntry unlisted{programme.channel, {}, {}};
        // Without a catalogue, each channel seen so far has a row by now, so this one is new and
        // gets its row from the second pass. The lookup after it then finds an entry to write
        // against.
        onChannel(unlisted);
        resolveChannels();
        row = rows_.constFind(programme.channel);
    }
    const std::optional<qint64> start = parseXmltvTime(programme.start);
    if (!start) {
        drop(QStringLiteral("unreadable start time"));
        return;
    }
    std::optional<qint64> stop;
    // A missing stop is accepted, and commit() reports how many of these could not be completed. A
    // stop that is present but unreadable, or not later than the start, costs the programme its
    // place.
    if (!programme.stop.trimmed().isEmpty()) {
        stop = parseXmltvTime(programme.stop);
        if (!stop) {
            drop(QStringLiteral("unreadable stop time"));
            return;
        }
        if (*stop <= *start) {
            drop(QStringLiteral("stop before start"));
            return;
        }
    }
    // The end decides, or the start when no stop is given. With keepFrom at 1000, a programme from
    // 900 to 1100 is kept, while one starting at 900 without a stop is dropped.
    if (options_.keepFrom > 0 && stop.value_or(*start) < options_.keepFrom) {
        drop(QStringLiteral("older than the archive window"));
        return;
    }
    writer_->addProgramme(*row, *start, stop, programme.title, programme.subTitle, programme.description, programme.category, programme.icon,
                          programme.season, programme.episode);
    ++report_.programmesKept;
}

bool GuideImporter::commit()
{
    if (!writer_)
        return false;
    // Written before the commit so that it becomes part of the new store, where
    // GuideService::importedAt() reads it.
    writer_->setInfo(QStringLiteral("imported_at"), QString::number(QDateTime::currentSecsSinceEpoch()));
    QString why;
    qint64 withoutStop = 0;
    if (!writer_->commit(&why, &withoutStop))
        return fail(why);
    // These were counted as kept when they were read, so they move to the dropped ones: 500 kept
    // with 3 lacking a stop become 497 and 3.
    if (withoutStop > 0) {
        report_.dropped[QStringLiteral("no stop time and no programme after it")] += withoutStop;
        report_.programmesKept -= withoutStop;
    }
    writer_.reset();
    report_.ok = true;
    return true;
}

}  // namespace quorvel::guide
