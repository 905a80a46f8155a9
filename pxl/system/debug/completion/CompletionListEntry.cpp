/*
 * Builds one row of a completion list and changes its text and highlight. The background pictures
 * are static and made once, so selecting a row only swaps which shared picture its bitmap shows.
 */
#include "pxl/system/debug/completion/CompletionListEntry.h"

#include "lang/ClassInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/system/debug/DebuggerUtil.h"

LANG_DEFINE_CLASS(CompletionListEntry, "pxl.system.debug.completion.CompletionListEntry", nullptr)

std::shared_ptr<platform::BitmapData> CompletionListEntry::normalBitmapData;
std::shared_ptr<platform::BitmapData> CompletionListEntry::highlightBitmapData;

// Each picture is tested separately, so later rows reuse whatever already exists.
void CompletionListEntry::initBitmapDatas() {
    if (!normalBitmapData) normalBitmapData = lang::make<platform::BitmapData>(WIDTH, HEIGHT, true, 0xFF5F5F5F);
    if (!highlightBitmapData)
        highlightBitmapData = lang::make<platform::BitmapData>(WIDTH, HEIGHT, true, 0xFF6D6D6D);
}

void CompletionListEntry::init() {
    Super::init();
    selected = false;
    initBitmapDatas();
    background = lang::make<platform::Bitmap>(normalBitmapData);
    // Added before the label, so that the text is drawn on top of it.
    addChild(background);
    label = DebuggerUtil::createTextField();
    label->setX(4);
    addChild(label);
}

void CompletionListEntry::setItem(const std::string& item) {
    label->setText(item);
    // After the first cut the width stays at 150, so this test is false and later items only
    // replace the text.
    if (label->width() > WIDTH) {
        // Sizing to the text stops first, so that the width holds.
        label->setAutoSize(platform::TextFieldAutoSize::NONE);
        label->setWidth(WIDTH);
    }
}

bool CompletionListEntry::set_selected(bool value) {
    if (value == selected) return value;
    background->setBitmapData(value ? highlightBitmapData : normalBitmapData);
    selected = value;
    return value;
}
