#pragma once

// An engine without a player: the test plays the player's part, making its reports and reading
// the seeks and plays it was asked for.

#include "platform/media/MediaEngine.h"

#include <vector>

namespace quorvel::test {

class ScriptedEngine : public MediaEngine {
public:
    QString backendId() const override { return QStringLiteral("scripted"); }
    void open(const QString& source, const HttpHeaders&, bool live) override
    {
        opened.push_back(source);
        resetForOpen(live);
    }
    // The engine's own recovery: the same live stream opened again where it was.
    void reopenLive(double at) { resetForOpen(true, at); }
    void play() override
    {
        setPlaying(true);
        ++plays;
    }
    void pause() override { setPlaying(false); }
    void playOrPause() override {}
    void seek(double seconds) override { seeks.push_back(seconds); }
    void setRate(double) override {}
    void setVolume(double) override {}
    void setAudioTrack(const QString&) override {}
    void setSubtitleTrack(const QString&) override {}
    void stop() override {}
    using MediaEngine::reportEnd;
    using MediaEngine::reportShownFrame;
    using MediaEngine::setDuration;
    using MediaEngine::setPlaying;
    using MediaEngine::setPosition;

    std::vector<QString> opened;  // every source the engine was handed
    std::vector<double> seeks;
    int plays = 0;
};

}  // namespace quorvel::test
