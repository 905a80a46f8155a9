/*
 * Creates and configures the text fields of the debugger's windows; createTextField makes a field
 * and hands it to initTextField, so both routes give the same settings. fixSize passes its bitmap
 * through untouched.
 */
#include "pxl/system/debug/DebuggerUtil.h"

#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "pxl/system/PxAssets.h"

std::shared_ptr<platform::TextField> DebuggerUtil::createTextField(double x, double y, std::uint32_t color,
                                                                   std::int32_t size) {
    return initTextField(lang::make<platform::TextField>(), x, y, color, size);
}

std::shared_ptr<platform::TextField> DebuggerUtil::initTextField(const std::shared_ptr<platform::TextField>& field,
                                                                 double x, double y, std::uint32_t color,
                                                                 std::int32_t size) {
    field->setX(x);
    field->setY(y);
    field->setMultiline(false);
    field->setWordWrap(false);
    field->setEmbedFonts(true);
    field->setSelectable(false);
    // The format gets RGB only, so the alpha byte is masked off here and applied to the whole
    // field below: 0x80FF0000 gives red text at about 0.5 alpha.
    field->setDefaultTextFormat(platform::TextFormat(PxAssets::FONT_DEBUGGER, size, color & 0xFFFFFF));
    field->setAlpha(static_cast<double>((color >> 24) & 0xFF) / 255.0);
    field->setAutoSize(platform::TextFieldAutoSize::LEFT);
    return field;
}

std::shared_ptr<platform::BitmapData> DebuggerUtil::fixSize(const std::shared_ptr<platform::BitmapData>& bitmapData) {
    return bitmapData;
}
