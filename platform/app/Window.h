#pragma once

#include "lang/Object.h"
#include "platform/app/WindowAttributes.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Stage;

// A desktop window with its render context and its stage. The render
// context is OpenGL (or OpenGL ES) when the driver can make one with the
// requested attributes, else "software" (a plain window surface; SDL's
// dummy driver has no GL). Where the driver's OpenGL is a software
// rasteriser and the type was left to the platform (RendererChoice), the
// window has a plain surface but keeps the type "opengl": the software
// renderer draws the same pictures OpenGL would. The stage has the
// window's size and background.
class Window : public lang::Object {
    LANG_CLASS(Window, lang::Object)
public:
    ~Window() override;

    // The attributes the window was created with.
    const WindowAttributes& attributes() const { return _attributes; }
    const std::shared_ptr<Stage>& stage() const { return _stage; }

    // "opengl", "opengles" or "software": how the engine draws.
    const std::string& contextType() const { return _contextType; }
    // Whether the driver's OpenGL draws (else the software renderer does).
    bool hasGLContext() const;

    std::string title() const;
    void setTitle(const std::string& title);
    // Size in window pixels, as the window system reports it.
    int width() const;
    int height() const;
    bool resizable() const;
    // Full screen: the window system's own full screen where a window
    // manager frames the window (it alone can make a window full screen);
    // without one, the window itself is moved over its whole display and
    // put back where and as large as it was afterwards. Either way the
    // stage gets the window's real size.
    bool fullscreen() const;
    void setFullscreen(bool fullscreen);
    // The window system's id of this window (0 once closed).
    std::uint32_t id() const;

    // Clears to the stage's colour, lets the stage's renderer draw, and
    // shows the result.
    void renderFrame();

    // The SDL_Window* and SDL_GLContext, for the renderer inside platform/.
    void* nativeWindow() const;
    void* nativeGLContext() const;

    // Destroys the native window; the stage stays readable.
    void close();
    bool closed() const;

protected:
    Window();
    // `videoStarted`, when given, runs once the video system and the game
    // controllers are up, before the window and its render context are
    // made: work that may overlap their start, but must not run while the
    // video start may fork a helper (see Application::createWindow).
    void init(const WindowAttributes& attributes, const std::function<void()>& videoStarted = nullptr);

private:
    struct Native;
    std::unique_ptr<Native> _native;
    WindowAttributes _attributes;
    std::shared_ptr<Stage> _stage;
    std::string _contextType;
    // Set while the window covers its display by itself (no window
    // manager): where it stood and its size before, to go back to.
    bool _coversDisplay = false;
    int _windowedX = 0, _windowedY = 0, _windowedWidth = 0, _windowedHeight = 0;
};

}  // namespace platform
