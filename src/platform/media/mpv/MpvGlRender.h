#pragma once

// mpv's OpenGL renderer, for a view that draws with OpenGL. Everything here runs on the thread
// whose OpenGL context is current (Qt Quick's render thread): creating, rendering and freeing.
// mpv asks for a new picture from its own threads through `onUpdate`.

#include "platform/media/mpv/MpvEngine.h"

#include <QSize>
#include <functional>
#include <memory>

namespace quorvel {

class MpvGlRender {
public:
    // Null when mpv cannot render with the current context.
    static std::unique_ptr<MpvGlRender> create(MpvCore core, std::function<void()> onUpdate);
    ~MpvGlRender();
    MpvGlRender(const MpvGlRender&) = delete;
    MpvGlRender& operator=(const MpvGlRender&) = delete;

    // Draws the newest picture into the framebuffer object `fbo` of `size` pixels. True when it
    // was a new picture of the video (not a repaint).
    bool render(unsigned fbo, QSize size);

private:
    MpvGlRender() = default;
    MpvCore core_;
    mpv_render_context* context_ = nullptr;
    std::function<void()> onUpdate_;
};

}  // namespace quorvel
