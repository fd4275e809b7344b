/*
 * Gives the settings screen its values, labels and choices, and stores what the user picks.
 * Getters ask the preference stores afresh instead of keeping a copy here, so a setter only has to
 * write first and emit changed afterwards for bindings to read the new value. Choice lists are
 * rows of value and label, and several setters ignore values outside their list. Accessibility and
 * language reach further: the first also signals through Shell, the second replaces the screens.
 */
#include "presentation/settings/SettingsController.h"

#include "core/ErrorZone.h"
#include "helpers/PlayerBackendIds.h"
#include "helpers/SettingsStore.h"
#include "logic/diagnostics/SpeedTest.h"
#include "logic/library/OwnChannelList.h"
#include "presentation/components/ImageCache.h"
#include "repository/api/CacheManager.h"
#include "logic/blocs/AuthBloc.h"
#include "main/MyApp.h"
#include "logic/player/LiveTimeshift.h"
#include "logic/recording/Recording.h"
#include "logic/player/PlayerControlRules.h"
#include "logic/player/SubtitleStylePrefs.h"
#include "main/Translations.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Shell.h"
#include "presentation/shell/Theme.h"
#include "presentation/shell/Toaster.h"
#include "repository/locale/DownloadLocale.h"
#include "repository/locale/LocaleApi.h"

#include <algorithm>

namespace quorvel {

namespace {

// Both the order of the rows offered and the only values setTextScale accepts. Each name also
// needs a translation under "size_" plus the name, such as "size_large".
const char* const kTextScales[] = {"small", "normal", "large", "xlarge"};

// One row of a choice list; the value keeps its own type, so numbers stay numbers when they come
// back to a setter.
QVariantMap choice(const QVariant& value, const QString& label) { return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}}; }

QString translated(const char* key) { return Shell::instance().tr(QString::fromLatin1(key)); }

// A preference write: memory changes at once, the file follows on the store's writer.
void store(QCoro::Task<bool> write)
{
    // The task is passed as a parameter because parameters live in the coroutine's frame, while a
    // capture would die with the temporary lambda at the end of this statement. The wrapper also
    // drops the bool, so a write's result goes no further.
    runDetached([](QCoro::Task<bool> task) -> QCoro::Task<void> { co_await std::move(task); }(std::move(write)));
}

}  // namespace

SettingsController::SettingsController(QObject* parent) : QObject(parent) {}

QString SettingsController::player() const { return LocaleApi::getPlayerType(); }

// Sorts any stored id into one of four label keys. An empty id, as when nothing was chosen, and
// "mpv_player" both count as the built-in player; an id matching none of the tests is taken for an
// external one.
QString SettingsController::playerLabelKey(const QString& id)
{
    if (id == QLatin1String(PlayerBackendIds::kMpv) || id == QLatin1String("mpv_player") || id.isEmpty())
        return QStringLiteral("built_in_player");
    if (id == QLatin1String(PlayerBackendIds::kQt))
        return QStringLiteral("qt_player");
    if (id == QLatin1String(PlayerBackendIds::kVlc))
        return QStringLiteral("vlc_player");
    return QStringLiteral("external_player");
}

QString SettingsController::playerLabel() const { return playerLabelFor(player()); }

QString SettingsController::playerLabelFor(const QString& id)
{
    const QString key = playerLabelKey(id);
    // The second engine keeps its own, untranslated name.
    return key == QLatin1String("vlc_player") ? QStringLiteral("VLC") : Shell::instance().tr(key);
}

// External players are not among the rows, so with such an id stored playerLabel still has a text
// but no row here matches it.
QVariantList SettingsController::playerChoices() const
{
    return {choice(QString::fromLatin1(PlayerBackendIds::kMpv), translated("built_in_player")),
            choice(QString::fromLatin1(PlayerBackendIds::kQt), translated("qt_player")),
            choice(QString::fromLatin1(PlayerBackendIds::kVlc), QStringLiteral("VLC"))};
}

// The id is stored as given; one that playerLabelKey does not know will be shown as an external
// player.
void SettingsController::setPlayer(const QString& id)
{
    store(LocaleApi::savePlayerType(id));
    emit changed();
}

QString SettingsController::streamFormat() const
{
    // Anything but the two formats (a value written by hand, or of another type) reads as the default.
    const QString stored = LocaleApi::getStreamFormat();
    // The comparison is exact: "ts" is returned as it is, whereas "TS" or an empty text becomes
    // "default".
    return stored == QLatin1String("ts") || stored == QLatin1String("m3u8") ? stored : QStringLiteral("default");
}

QString SettingsController::streamFormatLabel() const
{
    const QString format = streamFormat();
    return format == QLatin1String("default") || format.isEmpty() ? translated("default") : format.toUpper();
}

// "default" is the state before a choice is made and not a choice itself; setStreamFormat refuses
// it as well.
QVariantList SettingsController::streamFormatChoices() const
{
    return {choice(QStringLiteral("ts"), QStringLiteral("TS (Transport Stream)")), choice(QStringLiteral("m3u8"), QStringLiteral("M3U8 (HLS)"))};
}

QString SettingsController::audioLanguage() const { return TrackLanguagePrefs::audio(); }
QString SettingsController::subtitleLanguage() const { return TrackLanguagePrefs::subtitle(); }

// Names a language in that language with a capital first letter: "fr" gives "Français". The empty
// code stands for whatever the stream itself prefers.
QString SettingsController::trackLanguageLabel(const QString& code) const
{
    if (code.isEmpty())
        return translated("stream_default_language");
    const QLocale locale(code);
    // QLocale falls back to the C locale for a code it does not know. The code itself then serves
    // as the name, so "qqq" is shown as "Qqq" rather than as the C locale's own name.
    const QString name = locale.language() == QLocale::C ? code : locale.nativeLanguageName();
    return name.isEmpty() ? code : name.left(1).toUpper() + name.mid(1);
}

QVariantList SettingsController::trackLanguageChoices() const
{
    // The first row carries the empty code, which is how the user returns to the stream's own
    // language.
    QVariantList list{choice(QString(), trackLanguageLabel(QString()))};
    for (const QString& code : TrackLanguagePrefs::offered())
        list.append(choice(code, trackLanguageLabel(code)));
    return list;
}

void SettingsController::setAudioLanguage(const QString& code)
{
    TrackLanguagePrefs::setAudio(code);
    emit changed();
}

void SettingsController::setSubtitleLanguage(const QString& code)
{
    TrackLanguagePrefs::setSubtitle(code);
    emit changed();
}

void SettingsController::setStreamFormat(const QString& format)
{
    // Anything else is ignored without a write or a signal, so the stored format stays as it was.
    if (format != QLatin1String("ts") && format != QLatin1String("m3u8"))
        return;
    store(LocaleApi::saveStreamFormat(format));
    emit changed();
}

int SettingsController::autoRefresh() const { return LocaleApi::getAutoRefreshInterval(); }

QString SettingsController::autoRefreshLabel() const
{
    switch (autoRefresh()) {
    case 1: return translated("every_day");
    case 3: return translated("every_3_days");
    case 7: return translated("every_week");
    // Covers 0 and every interval without a label of its own: a stored 2 reads as manual here,
    // although autoRefresh() still returns 2.
    default: return translated("manual");
    }
}

QVariantList SettingsController::autoRefreshChoices() const
{
    // The same four numbers are listed in setAutoRefresh and, apart from 0, in autoRefreshLabel. A
    // new interval has to be added to all three, or it is refused or shown as manual.
    return {choice(1, translated("every_day")), choice(3, translated("every_3_days")), choice(7, translated("every_week")), choice(0, translated("manual"))};
}

void SettingsController::setAutoRefresh(int days)
{
    if (days != 0 && days != 1 && days != 3 && days != 7)
        return;
    store(LocaleApi::saveAutoRefreshInterval(days));
    emit changed();
}

int SettingsController::backBufferMinutes() const { return TimeshiftPrefs::minutes(); }

namespace {
QString minutesText(int minutes) { return QString::number(minutes) + QLatin1Char(' ') + translated("minutes_short"); }
// Zero or less means the buffer is off. Recording margins use minutesText directly instead,
// because there 0 is an ordinary length and should read as a number with its unit.
QString backBufferText(int minutes) { return minutes <= 0 ? translated("buffer_off") : minutesText(minutes); }
}  // namespace

QString SettingsController::backBufferLabel() const { return backBufferText(backBufferMinutes()); }

QVariantList SettingsController::backBufferChoices() const
{
    // The lengths come from TimeshiftPrefs, so a length added there appears here with its label
    // and needs no change in this class.
    QVariantList list;
    for (int minutes : TimeshiftPrefs::choices())
        list.append(choice(minutes, backBufferText(minutes)));
    return list;
}

void SettingsController::setBackBufferMinutes(int minutes)
{
    TimeshiftPrefs::setMinutes(minutes);
    emit changed();
}

int SettingsController::recordingBefore() const { return RecordingRules::minutesBefore(); }
int SettingsController::recordingAfter() const { return RecordingRules::minutesAfter(); }
QString SettingsController::recordingBeforeLabel() const { return minutesText(recordingBefore()); }
QString SettingsController::recordingAfterLabel() const { return minutesText(recordingAfter()); }

// One list serves both margins, the one before a programme and the one after it.
QVariantList SettingsController::recordingMarginChoices() const
{
    QVariantList list;
    for (int minutes : {0, 1, 2, 3, 5, 10, 15, 30})
        list.append(choice(minutes, minutesText(minutes)));
    return list;
}

void SettingsController::setRecordingBefore(int minutes)
{
    // Both margins are stored by one call, so the other one is read back and passed on unchanged.
    // With 2 before and 5 after, choosing 10 here calls setMargins(10, 5).
    RecordingRules::setMargins(minutes, RecordingRules::minutesAfter());
    emit changed();
}

void SettingsController::setRecordingAfter(int minutes)
{
    // The mirror of setRecordingBefore: here the margin before is the one read back and kept.
    RecordingRules::setMargins(RecordingRules::minutesBefore(), minutes);
    emit changed();
}

bool SettingsController::wifiOnly() const { return DownloadPrefs::wifiOnly(); }

bool SettingsController::showHiddenGroups() const { return OwnChannelList::showHidden(); }

void SettingsController::setShowHiddenGroups(bool on)
{
    OwnChannelList::setShowHidden(on);
    emit changed();
}

bool SettingsController::ownChannelNumbers() const { return OwnChannelList::instance().ownNumbers(); }

void SettingsController::setOwnChannelNumbers(bool on)
{
    OwnChannelList::instance().setOwnNumbers(on);
    emit changed();
}

void SettingsController::setWifiOnly(bool on)
{
    // This setter hands back a coroutine task, unlike the plain calls for the hidden groups and
    // the channel numbers, so it goes through store().
    store(DownloadPrefs::setWifiOnly(on));
    emit changed();
}

// A stored name that is not one of the presets reads as "normal", so the value returned always
// matches a row of textScaleChoices.
QString SettingsController::textScale() const
{
    const QString stored = Shell::textPreset();
    for (const char* preset : kTextScales)
        if (stored == QLatin1String(preset))
            return stored;
    return QStringLiteral("normal");
}

QVariantList SettingsController::textScaleChoices() const
{
    QVariantList list;
    for (const char* preset : kTextScales) {
        QVariantMap item = choice(QString::fromLatin1(preset), Shell::instance().tr(QStringLiteral("size_") + QString::fromLatin1(preset)));
        // Each row also carries its scale factor, taken from Shell so that the numbers are kept in
        // one place.
        item.insert(QStringLiteral("factor"), Shell::textScaleFor(QString::fromLatin1(preset)));
        list.append(item);
    }
    return list;
}

void SettingsController::setTextScale(const QString& preset)
{
    // Only a known preset is written. An unknown one falls out of the loop with nothing stored and
    // nothing signalled.
    for (const char* known : kTextScales) {
        if (preset == QLatin1String(known)) {
            SettingsStore::write("a11y_text_scale", preset.toStdString());
            accessibilityChanged();
            return;
        }
    }
}

// Both switches read as off until they have been stored once.
bool SettingsController::reducedMotion() const { return SettingsStore::readBool("a11y_reduced_motion", false); }
bool SettingsController::highContrast() const { return SettingsStore::readBool("a11y_high_contrast", false); }

void SettingsController::setReducedMotion(bool on)
{
    SettingsStore::write("a11y_reduced_motion", on);
    accessibilityChanged();
}

void SettingsController::setHighContrast(bool on)
{
    // The write has to come first: the theme is reapplied and the signals go out right after it,
    // and whatever reads the setting in response must find the new value.
    SettingsStore::write("a11y_high_contrast", on);
    AppTheme::instance().reapply();
    accessibilityChanged();
}

// Shared end of the three accessibility setters, called once the value is stored. It tells this
// sheet's own bindings first, then those bound to Shell.
void SettingsController::accessibilityChanged()
{
    emit changed();
    // What is bound to the text scale and motion follows at once; the screens are made anew when
    // the sheet closes (applyAccessibility), not under the user's hands.
    Shell& shell = Shell::instance();
    emit shell.accessibilityChanged();
    emit shell.metricsChanged();
}

void SettingsController::applyAccessibility() { Shell::instance().accessibilitySettingsChanged(); }

QString SettingsController::subtitleSize() const { return SubtitleStylePrefs::size(); }
// Derived from the stored size name on each call, so it cannot drift from subtitleSize().
int SettingsController::subtitlePixels() const { return SubtitleStylePrefs::fontPixels(SubtitleStylePrefs::size()); }

QString SettingsController::subtitleColor() const
{
    // Eight hexadecimal digits with the alpha first, the order QML reads, padded with zeros so
    // that leading ones are not lost: the value 0x80FF00 gives "#0080FF00".
    return QStringLiteral("#%1").arg(SubtitleStylePrefs::colorArgb(), 8, 16, QLatin1Char('0')).toUpper();
}

double SettingsController::subtitleBackground() const { return SubtitleStylePrefs::bgOpacity(); }

void SettingsController::setSubtitleSize(const QString& size)
{
    SubtitleStylePrefs::setSize(size);
    emit changed();
}

void SettingsController::setSubtitleColor(const QString& argb)
{
    bool ok = false;
    // Takes the text subtitleColor() returns, with or without the "#". All eight digits are
    // expected: "#FF0000" parses too, but leaves the alpha byte at 0.
    const quint32 value = QString(argb).remove(QLatin1Char('#')).toUInt(&ok, 16);
    // Empty text, letters that are not hexadecimal and numbers beyond 32 bits all fail to parse
    // and leave the stored colour alone.
    if (!ok)
        return;
    SubtitleStylePrefs::setColorArgb(value);
    emit changed();
}

void SettingsController::setSubtitleBackground(double opacity)
{
    // Held between clear and solid: 1.4 is stored as 1.0 and -0.2 as 0.0.
    SubtitleStylePrefs::setBgOpacity(std::clamp(opacity, 0.0, 1.0));
    emit changed();
}

void SettingsController::setLanguage(const QString& code)
{
    // An unsupported code changes nothing, and the screens are not replaced for it.
    if (!Translations::supported().contains(code))
        return;
    Translations::instance().setLanguage(code);
    // Taken down before the screens are replaced, so a toast raised under the old language does
    // not stay over the new ones.
    Toaster::instance().hide();
    // Every screen is made anew in the new language; the user lands back on the settings.
    auto& nav = Navigator::instance();
    // The order sets up the way back: the welcome screen becomes the only entry and the settings
    // go on top of it, so leaving them leads to the welcome screen.
    nav.replaceAll(QStringLiteral("/welcome"));
    nav.push(QStringLiteral("/settings"));
}

QString SettingsController::imageCacheText() const { return speed::bytesText(ImageCacheFactory::bytes()); }
QString SettingsController::responseCacheText() const { return speed::bytesText(CacheManager::instance().bytes()); }
// QStringLiteral accepts only a string literal, so the build has to define this macro with its
// quotes.
QString SettingsController::version() const { return QStringLiteral(QUORVEL_VERSION); }

void SettingsController::clearImageCache()
{
    // The size is read before clearing, because afterwards it would no longer tell how much was
    // freed.
    const QString freed = imageCacheText();
    ImageCacheFactory::clear();
    Toaster::instance().showSnackbar(QStringLiteral("cache_cleared"), freed);
    emit changed();
}

void SettingsController::clearResponseCache()
{
    // Measured first for the same reason as in clearImageCache; changed then makes the sheet read
    // the new size.
    const QString freed = responseCacheText();
    CacheManager::instance().clear();
    Toaster::instance().showSnackbar(QStringLiteral("cache_cleared"), freed);
    emit changed();
}

void SettingsController::logOut()
{
    MyApp::instance().authBloc().authLogOut();
    // Replaces the whole stack instead of pushing, so going back cannot reach a screen of the
    // session just ended.
    Navigator::instance().replaceAll(QStringLiteral("/"));
}

}  // namespace quorvel
