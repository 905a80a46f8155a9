#pragma once

#include "pxl/system/debug/watch/Watch.h"

// The debugger's tracker window: a watch window under its own name, with
// nothing added.
class Tracker : public Watch {
    LANG_CLASS(Tracker, Watch)

protected:
    Tracker() = default;
    // The window's arguments, passed on unchanged.
    void init(std::string title, std::shared_ptr<platform::BitmapData> icon = nullptr, double width = 0,
              double height = 0, bool resizable = true, std::shared_ptr<platform::Rectangle> bounds = nullptr,
              bool closable = false, bool alwaysOnTop = true);
};
