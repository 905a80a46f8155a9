#pragma once

#include "pxl/system/debug/Window.h"

// The debugger's watch window: a debugger window under its own name, with
// nothing added.
class Watch : public Window {
    LANG_CLASS(Watch, Window)

protected:
    Watch() = default;
    // The window's arguments, passed on unchanged.
    void init(std::string title, std::shared_ptr<platform::BitmapData> icon = nullptr, double width = 0,
              double height = 0, bool resizable = true, std::shared_ptr<platform::Rectangle> bounds = nullptr,
              bool closable = false, bool alwaysOnTop = true);
};
