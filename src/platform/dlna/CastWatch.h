#pragma once

// Whether a cast really plays. Renderers say PLAYING as soon as they accept an address, even one
// they cannot fetch (the picture never comes), so only a position that moves counts: a renderer
// that stays in a playing state without its position passing where it started is judged failed.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quorvel::dlna {

class CastWatch {
public:
    enum class Verdict { Starting, Playing, Paused, Stopped, Failed };
    static constexpr qint64 kGraceMs = 10000;

    explicit CastWatch(qint64 startMs) : startMs_(startMs) {}
    // One reading of GetTransportInfo / GetPositionInfo (none: the renderer did not answer).
    Verdict add(qint64 nowMs, const QString& state, std::optional<double> position);
    Verdict verdict() const { return verdict_; }
    // The renderer was told to pause or seek: the position may stand still or jump.
    void expectJump(qint64 nowMs);

private:
    qint64 startMs_;
    std::optional<double> first_;
    bool advanced_ = false;
    qint64 silentSinceMs_ = -1;
    Verdict verdict_ = Verdict::Starting;
};

QString verdictName(CastWatch::Verdict verdict);

}  // namespace quorvel::dlna
