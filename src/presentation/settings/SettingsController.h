#pragma once

// The settings screen: each preference row's current label and choices, and writing a choice at
// once (engine, stream format, automatic refresh, Wi-Fi-only downloads, text size, reduced motion,
// high contrast, interface language), and logging out.

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString player READ player NOTIFY changed)
    Q_PROPERTY(QString playerLabel READ playerLabel NOTIFY changed)
    Q_PROPERTY(QString streamFormat READ streamFormat NOTIFY changed)
    Q_PROPERTY(QString streamFormatLabel READ streamFormatLabel NOTIFY changed)
    Q_PROPERTY(int autoRefresh READ autoRefresh NOTIFY changed)
    Q_PROPERTY(QString autoRefreshLabel READ autoRefreshLabel NOTIFY changed)
    Q_PROPERTY(bool wifiOnly READ wifiOnly NOTIFY changed)
    // Groups the profile hides are shown all the same.
    Q_PROPERTY(bool showHiddenGroups READ showHiddenGroups NOTIFY changed)
    // Channels numbered by the profile's own list.
    Q_PROPERTY(bool ownChannelNumbers READ ownChannelNumbers NOTIFY changed)
    // Minutes of a live channel kept while it plays (0: none), for pausing and going back.
    Q_PROPERTY(int backBufferMinutes READ backBufferMinutes NOTIFY changed)
    Q_PROPERTY(QString backBufferLabel READ backBufferLabel NOTIFY changed)
    Q_PROPERTY(QVariantList backBufferChoices READ backBufferChoices CONSTANT)
    // The minutes a scheduled recording starts before its programme and goes on after it.
    Q_PROPERTY(int recordingBefore READ recordingBefore NOTIFY changed)
    Q_PROPERTY(int recordingAfter READ recordingAfter NOTIFY changed)
    Q_PROPERTY(QString recordingBeforeLabel READ recordingBeforeLabel NOTIFY changed)
    Q_PROPERTY(QString recordingAfterLabel READ recordingAfterLabel NOTIFY changed)
    Q_PROPERTY(QVariantList recordingMarginChoices READ recordingMarginChoices CONSTANT)
    Q_PROPERTY(QString textScale READ textScale NOTIFY changed)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY changed)
    Q_PROPERTY(bool highContrast READ highContrast NOTIFY changed)
    // Subtitle look: size name, text colour ("#AARRGGBB") and the box's opacity (0..1).
    Q_PROPERTY(QString subtitleSize READ subtitleSize NOTIFY changed)
    // The subtitle text's size in logical pixels, as the players draw it.
    Q_PROPERTY(int subtitlePixels READ subtitlePixels NOTIFY changed)
    Q_PROPERTY(QString subtitleColor READ subtitleColor NOTIFY changed)
    Q_PROPERTY(double subtitleBackground READ subtitleBackground NOTIFY changed)
    // What the caches take ("12.3 MB"), and the program's version.
    Q_PROPERTY(QString imageCacheText READ imageCacheText NOTIFY changed)
    Q_PROPERTY(QString responseCacheText READ responseCacheText NOTIFY changed)
    Q_PROPERTY(QString version READ version CONSTANT)
    // [{ value, label }] for the choice sheets (text sizes also with their "factor").
    Q_PROPERTY(QVariantList playerChoices READ playerChoices CONSTANT)
    Q_PROPERTY(QVariantList streamFormatChoices READ streamFormatChoices CONSTANT)
    // The audio and subtitle language every stream starts with, where it has one ("" = its own).
    Q_PROPERTY(QString audioLanguage READ audioLanguage NOTIFY changed)
    Q_PROPERTY(QString subtitleLanguage READ subtitleLanguage NOTIFY changed)
    Q_PROPERTY(QString audioLanguageLabel READ audioLanguageLabel NOTIFY changed)
    Q_PROPERTY(QString subtitleLanguageLabel READ subtitleLanguageLabel NOTIFY changed)
    Q_PROPERTY(QVariantList trackLanguageChoices READ trackLanguageChoices NOTIFY changed)
    Q_PROPERTY(QVariantList autoRefreshChoices READ autoRefreshChoices CONSTANT)
    Q_PROPERTY(QVariantList textScaleChoices READ textScaleChoices CONSTANT)
public:
    explicit SettingsController(QObject* parent = nullptr);

    QString player() const;
    QString playerLabel() const;
    QString streamFormat() const;
    QString streamFormatLabel() const;
    int autoRefresh() const;
    QString autoRefreshLabel() const;
    bool showHiddenGroups() const;
    bool ownChannelNumbers() const;
    bool wifiOnly() const;
    int backBufferMinutes() const;
    QString backBufferLabel() const;
    QVariantList backBufferChoices() const;
    int recordingBefore() const;
    int recordingAfter() const;
    QString recordingBeforeLabel() const;
    QString recordingAfterLabel() const;
    QVariantList recordingMarginChoices() const;
    QString textScale() const;
    bool reducedMotion() const;
    bool highContrast() const;
    QVariantList playerChoices() const;
    QVariantList streamFormatChoices() const;
    QVariantList autoRefreshChoices() const;
    QVariantList textScaleChoices() const;
    QString imageCacheText() const;
    QString responseCacheText() const;
    QString version() const;
    QString audioLanguage() const;
    QString subtitleLanguage() const;
    QString audioLanguageLabel() const { return trackLanguageLabel(audioLanguage()); }
    QString subtitleLanguageLabel() const { return trackLanguageLabel(subtitleLanguage()); }
    QVariantList trackLanguageChoices() const;
    QString subtitleSize() const;
    int subtitlePixels() const;
    QString subtitleColor() const;
    double subtitleBackground() const;

    Q_INVOKABLE void setPlayer(const QString& id);
    Q_INVOKABLE void setStreamFormat(const QString& format);
    Q_INVOKABLE void setAudioLanguage(const QString& code);
    Q_INVOKABLE void setSubtitleLanguage(const QString& code);
    Q_INVOKABLE void setAutoRefresh(int days);
    Q_INVOKABLE void setWifiOnly(bool on);
    Q_INVOKABLE void setShowHiddenGroups(bool on);
    Q_INVOKABLE void setOwnChannelNumbers(bool on);
    Q_INVOKABLE void setBackBufferMinutes(int minutes);
    Q_INVOKABLE void setRecordingBefore(int minutes);
    Q_INVOKABLE void setRecordingAfter(int minutes);
    Q_INVOKABLE void setTextScale(const QString& preset);
    Q_INVOKABLE void setReducedMotion(bool on);
    Q_INVOKABLE void setHighContrast(bool on);
    Q_INVOKABLE void setSubtitleSize(const QString& size);
    Q_INVOKABLE void setSubtitleColor(const QString& argb);
    Q_INVOKABLE void setSubtitleBackground(double opacity);
    // The accessibility sheet closed: every screen is made again with the new settings.
    Q_INVOKABLE void applyAccessibility();
    // The interface comes back in the new language, every screen built again, on the settings.
    Q_INVOKABLE void setLanguage(const QString& code);
    // Empties a cache; a toast says how much it freed.
    Q_INVOKABLE void clearImageCache();
    Q_INVOKABLE void clearResponseCache();
    // Signs out and leaves no screen to go back to.
    Q_INVOKABLE void logOut();

    // The label key of a stored engine identifier ("built_in_player", "vlc_player", ...).
    static QString playerLabelKey(const QString& id);
    // The name shown for a stored engine identifier, in the interface's language.
    static QString playerLabelFor(const QString& id);

signals:
    void changed();

private:
    void accessibilityChanged();
    QString trackLanguageLabel(const QString& code) const;
};

}  // namespace quorvel
