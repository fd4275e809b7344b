/*
 * Draws mpv's pictures into a framebuffer object the caller supplies. Creation binds an mpv render
 * context to the OpenGL context current on the calling thread and registers the update callback.
 * That callback only passes mpv's signal on; drawing happens in the separate render call.
 */
#include "platform/media/mpv/MpvGlRender.h"

#include <mpv/render_gl.h>

#include <QOpenGLContext>

namespace quorvel {

namespace {

void* procAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

std::unique_ptr<MpvGlRender> MpvGlRender::create(MpvCore core, std::function<void()> onUpdate)
{
    if (!core || !QOpenGLContext::currentContext())
        return nullptr;
    std::unique_ptr<MpvGlRender> render(new MpvGlRender);
    mpv_opengl_init_params gl{procAddress, nullptr};
    int advanced = 0;  // mpv renders when asked; no own timing
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&render->context_, core.get(), params) < 0)
        return nullptr;
    render->core_ = std::move(core);
    render->onUpdate_ = std::move(onUpdate);
    // The callback is stored before it is registered, because mpv may call it at once from another
    // thread. The raw pointer stays valid when the unique_ptr is moved, since the object itself
    // does not move.
    mpv_render_context_set_update_callback(
        render->context_, [](void* self) { static_cast<MpvGlRender*>(self)->onUpdate_(); }, render.get());
    return render;
}

MpvGlRender::~MpvGlRender()
{
    if (!context_)
        return;
    // Unhooked first, so mpv cannot call into an object being destroyed.
    mpv_render_context_set_update_callback(context_, nullptr, nullptr);
    mpv_render_context_free(context_);
    // core_ goes after the renderer; when the engine is gone too, this destroys the player.
}

bool MpvGlRender::render(unsigned fbo, QSize size)
{
    // The flag only feeds the return value: a repaint without a new picture must still fill the
    // target.
    const bool newFrame = mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME;
    mpv_opengl_fbo target{int(fbo), size.width(), size.height(), 0};
    int flipY = 0;  // the framebuffer object is shown the way OpenGL filled it
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(context_, params);
    return newFrame;
}

}  // namespace quorvel
