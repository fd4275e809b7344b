/*
 * Turns the bytes of one or more XMLTV guides into a new guide store, deciding for each channel
 * and programme whether it is kept. The calls run begin(), then beginSource(), feed() and
 * endSource() for each source, then commit(). Feeding drives the parser, whose callbacks park
 * channels in pendingChannels_ and pass programmes to the writer; resolveChannels() stands between
 * the two and gives channels the rows that programmes need. Failures go through fail(), which
 * discards the writer, so that later feeds and the commit return false.
 */
#include "logic/guide/GuideImporter.h"

#include "repository/guide/XmltvTime.h"

#include <QDateTime>

#include <algorithm>

namespace quorvel::guide {

GuideImporter::GuideImporter(QString storePath, Options options)
    : storePath_(std::move(storePath)), options_(std::move(options)), match_(options_.catalogue)
{
    report_.catalogueChannels = int(options_.catalogue.size());
}

GuideImporter::~GuideImporter() = default;

bool GuideImporter::fail(const QString& why)
{
    // The first reason wins: an abandon() that follows a failure does not hide what caused it.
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
    // The reader is new for each source, while the matcher, the rows and the counts carry on. Its
    // inflation budget is what is left: with 6 GiB in all and 2 GiB used before, it gets 4 GiB,
    // and never less than 1 byte.
    reader_ = std::make_unique<XmltvReader>(options_.language);
    // The bound holds for the whole import: what earlier sources inflated counts.
    reader_->setMaxInflatedBytes(std::max<qint64>(1, options_.maxInflatedBytes - inflatedBefore_));
    reader_->onChannel = [this](GuideChannelEntry channel) { onChannel(std::move(channel)); };
    reader_->onProgramme = [this](GuideProgramme programme) { onProgramme(std::move(programme)); };
}

bool GuideImporter::feed(QByteArrayView bytes)
{
    if (!writer_ || !reader_)
        return false;
    // The flag is looked at once per call, so a cancel takes effect with the next bytes.
    if (options_.cancelled && *options_.cancelled)
        return fail(QStringLiteral("the import was cancelled"));
    if (!reader_->feed(bytes))
        return fail(sourceName_ + QStringLiteral(": ") + reader_->error());
    // The writer keeps its error instead of returning it from each add call, so it is asked after
    // each piece of input.
    if (!writer_->error().isEmpty())
        return fail(writer_->error());
    // The callbacks cannot return a failure, so both count limits are enforced here, after the
    // parser has handled the piece.
    if (report_.guideChannels > kMaxGuideChannels)
        return fail(sourceName_ + QStringLiteral(": the guide lists more than %1 channels").arg(kMaxGuideChannels));
    if (programmesRead_ > kMaxProgrammes)
        return fail(sourceName_ + QStringLiteral(": the guides list more than %1 programmes").arg(kMaxProgrammes));
    return true;
}

bool GuideImporter::endSource()
{
    if (!writer_ || !reader_)
        return false;
    if (!reader_->finish())
        return fail(sourceName_ + QStringLiteral(": ") + reader_->error());
    resolveChannels();  // a guide of channels alone
    // Added before the reader goes, because beginSource() takes this sum off the next source's
    // budget.
    inflatedBefore_ += reader_->inflatedBytes();
    reader_.reset();
    return true;
}

void GuideImporter::abandon(const QString& why) { fail(why); }

void GuideImporter::onChannel(GuideChannelEntry channel)
{
    // The first listing of an id counts, across sources too; later names or icons for it are
    // ignored.
    if (seenChannels_.contains(channel.id))
        return;
    seenChannels_.insert(channel.id);
    ++report_.guideChannels;
    match_.addGuideChannel(channel.id, channel.displayNames);
    pendingChannels_.insert(channel.id, std::move(channel));
    channelsDirty_ = true;
}

void GuideImporter::resolveChannels()
{
    // This runs before each programme, so with no new channels it must cost no more than this
    // test.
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
    // Only the guide channels whose matches changed since the last time: a guide that lists a
    // channel before each of its programmes costs no more than one that lists them all first.
    for (const QString& guideId : match_.resolve()) {
        const QVector<MatchedChannel>& matches = match_.matchesOf(guideId);
        if (matches.isEmpty())
            continue;
        // A guide channel kept earlier reuses its row when a later listing brings it more
        // catalogue channels.
        auto row = rows_.constFind(guideId);
        qint64 channelRow = 0;
        if (row != rows_.constEnd()) {
            channelRow = row.value();
        } else {
            const auto pending = pendingChannels_.find(guideId);
            if (pending == pendingChannels_.end())
                continue;
            channelRow = keep(*pending);
            pendingChannels_.erase(pending);
        }
        // A catalogue channel that a better rule moved here leaves the channel it had before.
        for (const MatchedChannel& m : matches)
            writer_->addCatalogueChannel(m.streamId, channelRow, m.shiftSeconds);
    }
    report_.matchedCatalogueChannels = match_.matchedCount();
}

void GuideImporter::onProgramme(GuideProgramme programme)
{
    // Counts programmes that are dropped later as well, over all sources.
    if (++programmesRead_ > kMaxProgrammes)
        return;  // the import ends with the bytes that brought it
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
        // Taking the usual path counts the channel and gives it a row, which the next programme of
        // that id finds at once.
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
    // A programme without a stop is judged by its start. With keepFrom 1000, a stop of 999 is
    // dropped and a stop of 1000 is kept.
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
    writer_->setInfo(QStringLiteral("imported_at"), QString::number(QDateTime::currentSecsSinceEpoch()));
    QString why;
    // The writer finds out only at its commit which programmes stay without an end. They move from
    // kept to dropped: 500 kept with 3 such become 497 and 3.
    qint64 withoutStop = 0;
    if (!writer_->commit(&why, &withoutStop))
        return fail(why);
    if (withoutStop > 0) {
        report_.dropped[QStringLiteral("no stop time and no programme after it")] += withoutStop;
        report_.programmesKept -= withoutStop;
    }
    writer_.reset();
    report_.ok = true;
    return true;
}

}  // namespace quorvel::guide
