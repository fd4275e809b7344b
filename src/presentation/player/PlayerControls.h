#pragma once

// The control layer of every player screen, live and on demand: when the controls hide by
// themselves, the speed and aspect buttons, the audio and subtitle pickers, the quality and
// sleep-timer choices, the stream information and the subtitle look. The screen's
// PlayerController owns it and hands it the engine of each new session.

#include "helpers/Timers.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class MediaEngine;
class VideoCubit;

class PlayerControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player")
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(bool canChooseTracks READ canChooseTracks NOTIFY tracksChanged)
    Q_PROPERTY(bool hasAudioChoice READ hasAudioChoice NOTIFY tracksChanged)
    Q_PROPERTY(QVariantList audioRows READ audioRows NOTIFY tracksChanged)
    Q_PROPERTY(QVariantList subtitleRows READ subtitleRows NOTIFY tracksChanged)
    Q_PROPERTY(QString quality READ quality NOTIFY qualityChanged)
    Q_PROPERTY(bool adaptiveQuality READ adaptiveQuality NOTIFY qualityChanged)
    Q_PROPERTY(int sleepRemaining READ sleepRemaining NOTIFY sleepChanged)
    Q_PROPERTY(bool sleepActive READ sleepActive NOTIFY sleepChanged)
    Q_PROPERTY(bool autoHidePending READ autoHidePending NOTIFY autoHideChanged)
public:
    // The controls hide after this long without anything done with them.
    static constexpr int kAutoHideMs = 4000;

    explicit PlayerControls(VideoCubit& video, QObject* parent = nullptr);

    // The engine of the session now playing (nullptr when none); `live` picks the live rules.
    void attach(MediaEngine* engine, bool live);

    double speed() const { return speed_; }
    bool canChooseTracks() const;
    bool hasAudioChoice() const;
    QVariantList audioRows() const;
    QVariantList subtitleRows() const;
    QString quality() const;
    bool adaptiveQuality() const;
    int sleepRemaining() const;
    bool sleepActive() const;
    bool autoHidePending() const { return autoHide_.isActive(); }

    // Auto-hide: (re)started when the player opens, by play/pause, by seeks, by any key or move
    // of the focus within the controls, when a tap shows them and when the options panel closes;
    // held while the panel is open. (A remote's controls always hold the focus while shown: they
    // still hide after a while without a key.)
    Q_INVOKABLE void restartAutoHide();
    Q_INVOKABLE void focusChanged(bool controlsHaveFocus);
    Q_INVOKABLE void panelOpened();
    Q_INVOKABLE void panelClosed();
    // A tap on the picture: the controls show or hide.
    Q_INVOKABLE void tapped();

    Q_INVOKABLE void cycleSpeed();
    Q_INVOKABLE void cycleAspect();
    Q_INVOKABLE void chooseAudio(const QString& id);
    Q_INVOKABLE void chooseSubtitle(const QString& id);  // "no": off
    Q_INVOKABLE void setQuality(const QString& quality);
    Q_INVOKABLE void setAdaptiveQuality(bool on);
    // 0 switches the sleep timer off; the player pauses when it runs out.
    Q_INVOKABLE void startSleepTimer(int minutes);
    Q_INVOKABLE static QString sleepText(int seconds);  // "90:00", "04:59"
    // The stream information sheet's sections, read from the engine now.
    Q_INVOKABLE QVariantList streamInfo() const;
    // The stored subtitle look changed: the picture follows.
    Q_INVOKABLE void applySubtitleStyle();

    // Tests drive the auto-hide on a source of their own (nullptr: real time again).
    static void setAutoHideTimers(TimerSource* source);

signals:
    void speedChanged();
    void tracksChanged();
    void qualityChanged();
    void sleepChanged();
    void autoHideChanged();

private:
    void hideNow();
    void applyPreferredLanguages();

    VideoCubit& video_;
    QPointer<MediaEngine> engine_;
    bool live_ = false;
    double speed_ = 1.0;
    bool panelOpen_ = false;
    bool languagesApplied_ = false;  // once per source, so a later choice by hand stays
    OneShot autoHide_;
};

}  // namespace quorvel
