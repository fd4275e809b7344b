#pragma once

// mpv's software render API on a thread of its own: drawing a 1920×1080 picture costs tens of
// milliseconds of processor time, which the interface thread must not spend. mpv's update
// callback wakes the worker; the worker renders at the size last asked for and hands the finished
// picture over, queued, to whoever listens to `frame`.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QThread>

#include <atomic>
#include <mutex>

struct mpv_handle;
struct mpv_render_context;

namespace quorvel {

class MpvSoftwareRenderer : public QObject {
    Q_OBJECT
public:
    explicit MpvSoftwareRenderer(mpv_handle* mpv);
    ~MpvSoftwareRenderer() override;  // frees the render context, then ends the thread

    // Creates or frees the render context on the worker, waiting for it: mpv allows one renderer
    // per player, so an OpenGL view may take over only once this one is gone.
    bool start();
    void stop();
    bool running() const { return running_; }

    // The size the next pictures are rendered at; a change renders the current picture again.
    void setSize(QSize size);

signals:
    void frame(QImage picture);

private:
    Q_INVOKABLE bool create();
    Q_INVOKABLE void release();
    Q_INVOKABLE void render();
    void wake();

    mpv_handle* mpv_;
    QThread thread_;
    mpv_render_context* context_ = nullptr;  // touched on the worker only
    std::atomic<bool> pending_{false};
    std::atomic<bool> running_{false};
    std::mutex sizeMutex_;
    QSize size_{640, 360};
    QSize lastSize_;  // worker only
};

}  // namespace quorvel
