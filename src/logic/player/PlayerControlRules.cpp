/*
 * Works out the values behind the speed, aspect and track controls from the arguments alone, and
 * keeps the two preferred track languages in SettingsStore. Speed and aspect are cycles: the
 * caller passes the current value and gets the next one back. The track functions share one
 * filter, isPseudoTrack, so the entries "auto" and "no" neither count as a choice, nor take a
 * number, nor match a language.
 */
#include "logic/player/PlayerControlRules.h"

#include "helpers/SettingsStore.h"

#include <QLocale>

#include <cmath>

namespace quorvel {

double nextPlaybackSpeed(double rate)
{
    // Compared with a tolerance, because a rate that has been through arithmetic may miss 2.0 in
    // its last digits; an exact test would then answer 1.0 instead of 0.5.
    auto is = [rate](double r) { return std::abs(rate - r) < 1e-6; };
    if (is(1.0))
        return 1.5;
    if (is(1.5))
        return 2.0;
    if (is(2.0))
        return 0.5;
    return 1.0;
}

const QStringList& aspectLabels()
{
    static const QStringList labels{QStringLiteral("16:9"), QStringLiteral("4:3"), QStringLiteral("1:1"), QStringLiteral("21:9")};
    return labels;
}

double aspectRatioOf(const QString& label)
{
    if (label == QLatin1String("4:3"))
        return 4.0 / 3.0;
    if (label == QLatin1String("1:1"))
        return 1.0;
    if (label == QLatin1String("21:9"))
        return 7.0 / 3.0;
    return 16.0 / 9.0;
}

QString nextAspectLabel(const QString& label)
{
    // indexOf gives -1 for an unknown label; max turns that into 0, so it counts as "16:9", as in
    // aspectRatioOf, and "4:3" follows. From "21:9", (3 + 1) % 4 wraps to 0.
    const int index = std::max<qsizetype>(0, aspectLabels().indexOf(label));
    return aspectLabels().at((index + 1) % aspectLabels().size());
}

namespace {
bool isPseudoTrack(const MediaTrack& t) { return t.id == QLatin1String("auto") || t.id == QLatin1String("no"); }
}  // namespace

bool hasTrackChoice(const QList<MediaTrack>& tracks)
{
    return std::any_of(tracks.begin(), tracks.end(), [](const MediaTrack& t) { return !isPseudoTrack(t); });
}

QList<TrackRow> trackRows(const QList<MediaTrack>& tracks, const QString& selectedId, bool subtitles, const QString& tracksWord,
                          const QString& offLabel)
{
    QList<TrackRow> rows;
    int n = 0;
    bool anySelected = false;
    for (const MediaTrack& t : tracks) {
        if (isPseudoTrack(t))
            continue;
        // Titled tracks are counted too, so an unnamed track after two named ones gets the number
        // 3.
        ++n;
        const QString label = !t.title.trimmed().isEmpty() ? t.title.trimmed()
                              : !t.language.trimmed().isEmpty() ? t.language.trimmed()
                                                                : tracksWord + QLatin1Char(' ') + QString::number(n);
        const bool selected = !selectedId.isEmpty() && t.id == selectedId;
        anySelected = anySelected || selected;
        rows.append({t.id, label, selected});
    }
    // Has to follow the loop, since anySelected is final only then. A selectedId that matches no
    // listed track leaves the off row selected.
    if (subtitles)
        rows.prepend({QStringLiteral("no"), offLabel, !anySelected});
    return rows;
}

QString trackForLanguage(const QList<MediaTrack>& tracks, const QString& preferred)
{
    const QString wanted = preferred.trimmed().toLower();
    if (wanted.isEmpty())
        return {};
    // "en", "eng" and "English" name the same language; compare through the locale's code.
    auto codeOf = [](const QString& text) {
        const QString t = text.trimmed().toLower();
        if (t.isEmpty())
            return QString();
        const QLocale::Language language = QLocale::codeToLanguage(t, QLocale::AnyLanguageCode);
        if (language != QLocale::AnyLanguage && language != QLocale::C)
            return QLocale::languageToCode(language, QLocale::ISO639Part1);
        // Not a known code, so it is looked up as an English language name: "german" is found here
        // and becomes "de".
        for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
            if (QLocale::languageToString(QLocale::Language(l)).toLower() == t)
                return QLocale::languageToCode(QLocale::Language(l), QLocale::ISO639Part1);
        }
        // Unrecognised text stands for itself, so it still matches a track tagged with the same
        // text.
        return t;
    };
    const QString code = codeOf(wanted);
    // The first matching track in list order wins.
    for (const MediaTrack& t : tracks) {
        if (isPseudoTrack(t))
            continue;
        if (!t.language.isEmpty() && codeOf(t.language) == code)
            return t.id;
    }
    return {};
}

namespace TrackLanguagePrefs {

QString audio() { return QString::fromStdString(SettingsStore::readText("preferred_audio_language").value_or("")); }
QString subtitle() { return QString::fromStdString(SettingsStore::readText("preferred_subtitle_language").value_or("")); }
void setAudio(const QString& language) { SettingsStore::write("preferred_audio_language", language.trimmed().toStdString()); }
void setSubtitle(const QString& language) { SettingsStore::write("preferred_subtitle_language", language.trimmed().toStdString()); }

const QStringList& offered()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("es"),
                                   QStringLiteral("fr"), QStringLiteral("hi"), QStringLiteral("it"), QStringLiteral("ru"),
                                   QStringLiteral("tr"), QStringLiteral("pt"), QStringLiteral("nl"), QStringLiteral("pl"),
                                   QStringLiteral("el"), QStringLiteral("fa"), QStringLiteral("ur"), QStringLiteral("zh")};
    return codes;
}

}  // namespace TrackLanguagePrefs

}  // namespace quorvel
