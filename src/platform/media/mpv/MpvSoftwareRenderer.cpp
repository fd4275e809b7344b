/*
 * Renders mpv's pictures into QImages on a worker thread. Starting and stopping block until the
 * worker has created or freed the render context. Both mpv's update callback and a size change go
 * through wake, which queues at most one render at a time; the finished image leaves through the
 * frame signal.
 */
#include "platform/media/mpv/MpvSoftwareRenderer.h"

#include <mpv/client.h>
#include <mpv/render.h>

namespace quorvel {

MpvSoftwareRenderer::MpvSoftwareRenderer(mpv_handle* mpv) : mpv_(mpv)
{
    thread_.setObjectName(QStringLiteral("mpv software renderer"));
    moveToThread(&thread_);
    thread_.start();
}

MpvSoftwareRenderer::~MpvSoftwareRenderer()
{
    stop();
    thread_.quit();
    thread_.wait();
}

bool MpvSoftwareRenderer::start()
{
    bool created = false;
    // Blocks on the worker's event loop, so calling this from the worker itself would deadlock.
    QMetaObject::invokeMethod(this, &MpvSoftwareRenderer::create, Qt::BlockingQueuedConnection, &created);
    return created;
}

void MpvSoftwareRenderer::stop()
{
    if (running_)
        QMetaObject::invokeMethod(this, &MpvSoftwareRenderer::release, Qt::BlockingQueuedConnection);
}

void MpvSoftwareRenderer::setSize(QSize size)
{
    {
        std::lock_guard lock(sizeMutex_);
        if (size == size_)
            return;
        size_ = size;
    }
    wake();
}

void MpvSoftwareRenderer::wake()
{
    // Only the call that turns pending_ from false to true queues a render: three wakes before the
    // worker gets to run cost one pass.
    if (running_ && !pending_.exchange(true))
        QMetaObject::invokeMethod(this, &MpvSoftwareRenderer::render, Qt::QueuedConnection);
}

bool MpvSoftwareRenderer::create()
{
    if (context_)
        return true;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&context_, mpv_, params) < 0) {
        context_ = nullptr;
        return false;
    }
    // Set before the callback is registered, since wake drops every call while running_ is false.
    running_ = true;
    lastSize_ = QSize();
    mpv_render_context_set_update_callback(
        context_, [](void* self) { static_cast<MpvSoftwareRenderer*>(self)->wake(); }, this);
    return true;
}

void MpvSoftwareRenderer::release()
{
    running_ = false;
    if (!context_)
        return;
    mpv_render_context_set_update_callback(context_, nullptr, nullptr);
    mpv_render_context_free(context_);
    context_ = nullptr;
}

void MpvSoftwareRenderer::render()
{
    // Cleared before mpv is asked for its state, so a wake arriving during the drawing queues
    // another pass instead of being lost.
    pending_ = false;
    if (!context_)
        return;
    QSize size;
    {
        std::lock_guard lock(sizeMutex_);
        size = size_;
    }
    const bool newFrame = mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME;
    // Without a new picture, render again only to follow a resized view.
    if (!newFrame && (lastSize_.isEmpty() || lastSize_ == size))
        return;
    QImage image(size, QImage::Format_RGBX8888);
    int dimensions[2] = {image.width(), image.height()};
    size_t stride = size_t(image.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, dimensions},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(context_, params) < 0)
        return;
    lastSize_ = size;
    emit frame(std::move(image));
}

}  // namespace quorvel
