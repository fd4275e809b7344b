#pragma once

// Reads an XMLTV guide as its bytes arrive, plain or gzip-compressed (told apart by the bytes
// themselves), and hands on its channels and programmes one by one: nothing but the element being
// read is held. Bounded: a single element larger than kMaxElementBytes, or more inflated bytes
// than the set maximum, ends the reading with a reason.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel::guide {

struct GuideChannelEntry {
    QString id;
    QStringList displayNames;
    QString icon;
};

struct GuideProgramme {
    QString channel;  // the guide channel's id
    QByteArray start, stop;  // as written; the reader's user reads them (XmltvTime)
    QString title, subTitle, description, category, icon;
    int season = 0, episode = 0;  // from 1; 0 when not given
};

class XmltvReader {
public:
    static constexpr qint64 kMaxElementBytes = 16LL * 1024 * 1024;
    static constexpr int kMaxFieldChars = 32 * 1024;  // longer texts are cut there
    static constexpr int kMaxDepth = 16;              // deeper nesting ends the reading
    static constexpr int kMaxDisplayNames = 8;        // a channel's names beyond these are not kept
    static constexpr int kMaxDisplayNameChars = 256;

    // `language`: the texts in this language are taken where the guide has several ("de" matches
    // "de" and "de-AT"); else the first of each.
    explicit XmltvReader(QString language);
    ~XmltvReader();

    std::function<void(GuideChannelEntry)> onChannel;
    std::function<void(GuideProgramme)> onProgramme;

    void setMaxInflatedBytes(qint64 bytes) { maxInflated_ = bytes; }
    // The next bytes of the file; false once it is known to be unreadable (see error()).
    bool feed(QByteArrayView bytes);
    // The file ended; false when it ended too early or was never a guide.
    bool finish();
    QString error() const { return error_; }
    qint64 inflatedBytes() const { return inflated_; }

private:
    struct Parser;
    bool parse(QByteArrayView xml);
    bool inflate(QByteArrayView bytes);
    bool fail(QString why);

    std::unique_ptr<Parser> parser_;
    QByteArray head_;  // the first bytes, until it is known whether they are compressed
    std::optional<bool> compressed_;
    struct Inflater;
    std::unique_ptr<Inflater> inflater_;
    qint64 inflated_ = 0;
    qint64 maxInflated_ = 0;
    QString error_;
};

// Season and episode (from 1) of an "episode-num" text in the given system ("xmltv_ns", where
// they count from 0, "onscreen", "SxxEyy"); 0 for what it does not say.
std::pair<int, int> parseEpisodeNumber(const QString& system, const QString& text);

}  // namespace quorvel::guide
