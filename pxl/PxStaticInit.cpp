/*
 * Hands the lang runtime the library's start-up work as a series of callbacks, each passed with an
 * order constant and a text label. One callback sets up the embedded resources, those under
 * REGISTER_CLASSES give class descriptors to lang::ClassRegistry, and those under STATIC_FIELDS
 * call static set-up functions of single classes. The stages are interleaved in the source, so a
 * step's stage is read from its constant and not from its position. The callbacks capture nothing
 * and share no local state. A class can need entries in two stages, as PxPointer and
 * PxGamepadManager do.
 */
#include "pxl/PxStaticInit.h"

#include "lang/ClassRegistry.h"
#include "lang/StaticInit.h"
#include "pxl/PxBasic.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/PxStrip.h"
#include "pxl/effects/postprocess/PostProcess.h"
#include "pxl/PxState.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/layout/PxUIRegion.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/ButtonLabelStyle.h"
#include "pxl/addons/ui/layout/CheckStyle.h"
#include "pxl/addons/ui/layout/FontDef.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUICheckBox.h"
#include "pxl/addons/ui/controls/PxUIDropDownHeader.h"
#include "pxl/addons/ui/controls/PxUIDropDownMenu.h"
#include "pxl/addons/ui/controls/PxUIList.h"
#include "pxl/addons/ui/controls/PxUINumericStepper.h"
#include "pxl/addons/ui/controls/PxUIRadioGroup.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/controls/PxUITabMenu.h"
#include "pxl/addons/ui/controls/PxUITypedButton.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/animation/PxBaseAnimation.h"
#include "pxl/animation/PxPrerotatedAnimation.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxAtlasFrames.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "pxl/graphics/frames/PxImageFrame.h"
#include "pxl/graphics/frames/PxTileFrames.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/group/PxTypedSpriteGroup.h"
#include "pxl/input/PxBaseKeyList.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/PxKeyManager.h"
#include "pxl/input/PxPointer.h"
#include "pxl/input/PxSwipe.h"
#include "pxl/input/actions/PxAction.h"
#include "pxl/input/actions/PxActionAnalog.h"
#include "pxl/input/actions/PxActionDigital.h"
#include "pxl/input/actions/PxActionInput.h"
#include "pxl/input/actions/PxActionInputAnalog.h"
#include "pxl/input/actions/PxActionInputDigital.h"
#include "pxl/input/actions/PxActionInputDigitalKeyboard.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/keyboard/PxKeyList.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/input/mouse/PxMouseButton.h"
#include "pxl/input/touch/PxTouch.h"
#include "pxl/input/touch/PxTouchManager.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadButton.h"
#include "pxl/input/gamepad/PxGamepadAnalogStick.h"
#include "pxl/input/gamepad/id/XInputID.h"
#include "pxl/input/gamepad/id/PS4ID.h"
#include "pxl/input/gamepad/id/MFiID.h"
#include "pxl/input/gamepad/id/PSVitaID.h"
#include "pxl/input/gamepad/id/SwitchProID.h"
#include "pxl/input/gamepad/id/SwitchJoyconLeftID.h"
#include "pxl/input/gamepad/id/SwitchJoyconRightID.h"
#include "pxl/input/gamepad/id/OUYAID.h"
#include "pxl/input/gamepad/id/LogitechID.h"
#include "pxl/input/gamepad/id/WiiRemoteID.h"
#include "pxl/input/gamepad/id/MayflashWiiRemoteID.h"
#include "pxl/input/gamepad/lists/PxBaseGamepadList.h"
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogStateList.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogValueList.h"
#include "pxl/input/gamepad/lists/PxGamepadPointerValueList.h"
#include "pxl/input/gamepad/lists/PxGamepadMotionValueList.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"
#include "pxl/input/gamepad/mappings/XInputMapping.h"
#include "pxl/input/gamepad/mappings/PS4Mapping.h"
#include "pxl/input/gamepad/mappings/MFiMapping.h"
#include "pxl/input/gamepad/mappings/PSVitaMapping.h"
#include "pxl/input/gamepad/mappings/SwitchProMapping.h"
#include "pxl/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "pxl/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "pxl/input/gamepad/mappings/OUYAMapping.h"
#include "pxl/input/gamepad/mappings/LogitechMapping.h"
#include "pxl/input/gamepad/mappings/WiiRemoteMapping.h"
#include "pxl/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "pxl/input/actions/PxActionInputDigitalGamepad.h"
#include "pxl/input/actions/PxActionInputAnalogGamepad.h"
#include "pxl/system/PxBGSprite.h"
#include "pxl/system/PxLinkedList.h"
#include "pxl/system/PxQuadTree.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/system/scaleModes/RatioScaleMode.h"
#include "pxl/system/debug/PxDebugger.h"
#include "pxl/system/debug/TooltipOverlay.h"
#include "pxl/system/debug/Window.h"
#include "pxl/system/debug/GraphicInteractive.h"
#include "pxl/system/debug/completion/CompletionList.h"
#include "pxl/system/debug/completion/CompletionListEntry.h"
#include "pxl/system/debug/completion/CompletionListScrollBar.h"
#include "pxl/system/debug/interaction/Interaction.h"
#include "pxl/system/debug/interaction/tools/Eraser.h"
#include "pxl/system/debug/interaction/tools/GraphicCursorCross.h"
#include "pxl/system/debug/interaction/tools/GraphicEraserTool.h"
#include "pxl/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorDefault.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorRotate.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"
#include "pxl/system/debug/interaction/tools/GraphicTransformTool.h"
#include "pxl/system/debug/interaction/tools/Mover.h"
#include "pxl/system/debug/interaction/tools/Pointer.h"
#include "pxl/system/debug/interaction/tools/Tool.h"
#include "pxl/system/debug/interaction/tools/Transform.h"
#include "pxl/system/debug/watch/Tracker.h"
#include "pxl/system/debug/watch/Watch.h"
#include "pxl/system/ui/PxSystemButton.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/DebuggerFrontEnd.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"
#include "pxl/system/frontEnds/PluginFrontEnd.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/frontEnds/VCRFrontEnd.h"
#include "pxl/math/PxCallbackPoint.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRandom.h"
#include "pxl/math/PxRect.h"
#include "pxl/util/LabelValuePair.h"
#include "pxl/util/PxColor.h"
#include "pxl/util/PxPath.h"
#include "pxl/util/PxSpriteUtil.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"
#include "pxl/util/PxSignal0.h"
#include "pxl/util/PxTimer.h"
#include "pxl/util/PxTimerManager.h"
#include "pxl/tile/PxBaseTilemap.h"
#include "pxl/tile/PxTile.h"
#include "pxl/tile/PxTileblock.h"
#include "pxl/tile/PxTilemap.h"
#include "pxl/tile/PxTilemapBuffer.h"
#include "pxl/addons/editors/tiled/TiledGroupLayer.h"
#include "pxl/addons/editors/tiled/TiledImageLayer.h"
#include "pxl/addons/editors/tiled/TiledImageTile.h"
#include "pxl/addons/editors/tiled/TiledLayer.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledTile.h"
#include "pxl/addons/editors/tiled/TiledTileLayer.h"
#include "pxl/addons/editors/tiled/TiledTilePropertySet.h"
#include "pxl/addons/editors/tiled/TiledTileSet.h"
#include "pxl/addons/display/PxTiledSprite.h"
#include "pxl/addons/transition/PxTransitionSprite.h"
#include "pxl/addons/transition/PxTransitionableState.h"
#include "pxl/addons/transition/Transition.h"
#include "pxl/addons/transition/TransitionData.h"
#include "pxl/addons/transition/TransitionEffect.h"
#include "pxl/addons/transition/TransitionFade.h"
#include "pxl/addons/transition/TransitionTiles.h"
#include "pxl/effects/PxFlicker.h"
#include "pxl/effects/particles/PxParticle.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/AngleTween.h"
#include "pxl/tweens/misc/ColorTween.h"
#include "pxl/tweens/misc/NumTween.h"
#include "pxl/tweens/misc/VarTween.h"
#include "pxl/tweens/motion/LinearMotion.h"
#include "pxl/tweens/motion/Motion.h"
#include "pxl/tweens/motion/QuadMotion.h"

// Generated from pxl/embedded/ by qb_embed_files (pxl/CMakeLists.txt).
void pxlRegisterEmbeddedResources();

// Meant to be called once at start-up: it keeps no record of having run, so a second call would
// hand over all nineteen steps again. Since the lambdas have no captures, they hold no reference
// to anything local here and stay valid after this function returns. New classes belong in one of
// the REGISTER_CLASSES lists; a class with statics to fill also needs a STATIC_FIELDS step.
void pxlRegisterStaticInit() {
    // The one step with this order constant. The function it calls comes from a source generated
    // at build time and is declared by hand above, so a renamed or absent definition shows up as a
    // link error and not as a compile error.
    lang::StaticInit::add(lang::init_order::BUILTIN_RESOURCES, "pxl built-in resources",
                          [] { pxlRegisterEmbeddedResources(); });
    // The first of ten steps that share REGISTER_CLASSES. They differ in label and class list,
    // while the loop is the same in each, so a class can be moved between them without changing
    // its stage.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl core classes", [] {
        // The braced list becomes a temporary array of pointers that lives until the loop ends. It
        // is filled completely before the first pass, so here all 22 staticClass calls are made
        // before the registry gets its first descriptor. The element type is deduced from the
        // entries, so every staticClass in a list has to yield the same type or the loop won't
        // compile. Entries aren't sorted with bases first: PxState stands ahead of
        // PxTypedGroup<PxBasic>, which it derives from.
        for (const lang::ClassInfo* info : {
                 &PxBasic::staticClass(),
                 &PxCamera::staticClass(),
                 &PxObject::staticClass(),
                 &PxQuadTree::staticClass(),
                 &PxLinkedList::staticClass(),
                 &BaseScaleMode::staticClass(),
                 &RatioScaleMode::staticClass(),
                 &PxGame::staticClass(),
                 &PxState::staticClass(),
                 &PxSubState::staticClass(),
                 &PxTypedGroup<PxBasic>::staticClass(),
                 &BitmapFrontEnd::staticClass(),
                 &CameraFrontEnd::staticClass(),
                 &DebuggerFrontEnd::staticClass(),
                 &InputFrontEnd::staticClass(),
                 &PluginFrontEnd::staticClass(),
                 &SignalFrontEnd::staticClass(),
                 &SoundFrontEnd::staticClass(),
                 &VCRFrontEnd::staticClass(),
                 &PxSignal0::staticClass(),
                 &PxTimer::staticClass(),
                 &PxTimerManager::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
    // Sits between two class groups but carries STATIC_FIELDS, so its stage differs from that of
    // its neighbours. PxState reads PxG::cameras and PxG::inputs and tests both for null, so its
    // code copes with either of them being unset.
    lang::StaticInit::add(lang::init_order::STATIC_FIELDS, "PxG", [] { PxG::initStatics(); });
    // The staticClass calls are inside the lambda, so they are made when the callback runs and not
    // while the steps are being added. The same holds for the other class groups.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl math and util classes", [] {
        // Not all the util classes are here: PxSignal0, PxTimer and PxTimerManager are in the core
        // group, while PxColor and PxSpriteUtil have just a STATIC_FIELDS step further down. Look
        // in those places before adding a util class, to avoid listing one twice.
        for (const lang::ClassInfo* info : {
                 &PxPoint::staticClass(),
                 &PxCallbackPoint::staticClass(),
                 &PxRect::staticClass(),
                 &PxRandom::staticClass(),
                 &LabelValuePair::staticClass(),
                 &PxPath::staticClass(),
                 &PxPointRangeBounds::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
    // Covers sprites, frames, animations and the post-process class in one step. PxTiledSprite
    // isn't among them; it is registered with the tweens and transitions.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl graphics and animation classes", [] {
        // PxTypedSpriteGroup is a template, so the entry has to name an instantiation. Another
        // element type would make a separate class with its own staticClass, and would need its
        // own line here. The one listed is the same instantiation whose resolver is installed in a
        // later step.
        for (const lang::ClassInfo* info : {
                 &PxSprite::staticClass(),
                 &PxGraphic::staticClass(),
                 &PxFrame::staticClass(),
                 &PxFramesCollection::staticClass(),
                 &PxImageFrame::staticClass(),
                 &PxTileFrames::staticClass(),
                 &PxAtlasFrames::staticClass(),
                 &PxAnimationController::staticClass(),
                 &PxBaseAnimation::staticClass(),
                 &PxAnimation::staticClass(),
                 &PxPrerotatedAnimation::staticClass(),
                 &PxTypedSpriteGroup<PxSprite>::staticClass(),
                 &PxStrip::staticClass(),
                 &PxBGSprite::staticClass(),
                 &PostProcess::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
    // Joins two families that are separate in the source tree: the tilemap classes from pxl/tile
    // and the Tiled level reader from pxl/addons/editors/tiled.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl tilemap and level reader classes", [] {
        // The first five entries are the tilemap family and the other twelve are the reader's.
        // Similar names are different classes, each with its own descriptor: PxTile is from the
        // first family and TiledTile from the second, so one entry doesn't stand in for the other.
        for (const lang::ClassInfo* info : {
                 &PxBaseTilemap::staticClass(),
                 &PxTilemap::staticClass(),
                 &PxTile::staticClass(),
                 &PxTileblock::staticClass(),
                 &PxTilemapBuffer::staticClass(),
                 &TiledMap::staticClass(),
                 &TiledPropertySet::staticClass(),
                 &TiledTilePropertySet::staticClass(),
                 &TiledTileSet::staticClass(),
                 &TiledImageTile::staticClass(),
                 &TiledLayer::staticClass(),
                 &TiledGroupLayer::staticClass(),
                 &TiledTileLayer::staticClass(),
                 &TiledTile::staticClass(),
                 &TiledObjectLayer::staticClass(),
                 &TiledImageLayer::staticClass(),
                 &TiledObject::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
    // A mixed group drawn from the tween, effect, display and transition folders. The label is the
    // sole thing that sets this step apart from the other class groups in the call, so keep it in
    // line with the list when entries move.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl tweens, particles and transitions", [] {
        // PxTypedEmitter is written without a template argument, unlike PxTypedGroup and
        // PxTypedSpriteGroup, so it is an ordinary class and a single entry covers it.
        // PxTransitionableState is here with the transition classes, although PxState and
        // PxSubState are in the core group.
        for (const lang::ClassInfo* info : {
                 &PxTween::staticClass(),
                 &PxTweenManager::staticClass(),
                 &VarTween::staticClass(),
                 &NumTween::staticClass(),
                 &AngleTween::staticClass(),
                 &ColorTween::staticClass(),
                 &Motion::staticClass(),
                 &LinearMotion::staticClass(),
                 &QuadMotion::staticClass(),
                 &PxFlicker::staticClass(),
                 &PxParticle::staticClass(),
                 &PxTypedEmitter::staticClass(),
                 &PxTiledSprite::staticClass(),
                 &PxTransitionableState::staticClass(),
                 &Transition::staticClass(),
                 &TransitionData::staticClass(),
                 &TransitionEffect::staticClass(),
                 &TransitionFade::staticClass(),
                 &TransitionTiles::staticClass(),
                 &PxTransitionSprite::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
    // Works on the PxSprite instantiation alone, because static functions of a template belong to
    // each instantiation separately. The graphics group just passes this class's descriptor to the
    // registry; the resolver is installed here, under the other order constant. If the element
    // type changes, this line and the entry in that group have to change together.
    lang::StaticInit::add(lang::init_order::STATIC_FIELDS, "PxTypedSpriteGroup",
                          [] { PxTypedSpriteGroup<PxSprite>::installGroupResolver(); });
    // Holds the keyboard, mouse, touch and action classes. Gamepad classes have their own step,
    // including the two action inputs that read from a gamepad.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl input classes", [] {
        // PxPointer gets its descriptor registered here and its statics set up in a separate step
        // below, so removing the class means editing both places. PxKey is absent from this list
        // and has just the statics step.
        for (const lang::ClassInfo* info : {
                 &PxInput::staticClass(),
                 &PxKeyManager::staticClass(),
                 &PxBaseKeyList::staticClass(),
                 &PxKeyboard::staticClass(),
                 &PxKeyList::staticClass(),
                 &PxPointer::staticClass(),
                 &PxSwipe::staticClass(),
                 &PxMouse::staticClass(),
                 &PxMouseButton::staticClass(),
                 &PxTouch::staticClass(),
                 &PxTouchManager::staticClass(),
                 &PxAction::staticClass(),
                 &PxActionDigital::staticClass(),
                 &PxActionAnalog::staticClass(),
                 &PxActionInput::staticClass(),
                 &PxActionInputDigital::staticClass(),
                 &PxActionInputDigitalKeyboard::staticClass(),
                 &PxActionInputAnalog::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
    // A new kind of controller takes two edits: its mapping class goes in this list, and its id
    // class needs an initStatics call in the id tables step that follows.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl gamepad classes", [] {
        // After PxGamepadMapping come eleven device mappings, in the same order as the eleven id
        // classes of the next step: XInputMapping pairs with XInputID, PS4Mapping with PS4ID, and
        // so on to the Mayflash pair. Keeping both in step makes a device without its partner easy
        // to spot. PxActionInputDigitalGamepad and PxActionInputAnalogGamepad close the list,
        // while the other action classes are in the input group.
        for (const lang::ClassInfo* info : {
                 &PxGamepadManager::staticClass(),
                 &PxGamepad::staticClass(),
                 &PxGamepadButton::staticClass(),
                 &PxGamepadAnalogStick::staticClass(),
                 &PxBaseGamepadList::staticClass(),
                 &PxGamepadButtonList::staticClass(),
                 &PxGamepadAnalogList::staticClass(),
                 &PxGamepadAnalogStateList::staticClass(),
                 &PxGamepadAnalogValueList::staticClass(),
                 &PxGamepadPointerValueList::staticClass(),
                 &PxGamepadMotionValueList::staticClass(),
                 &PxGamepadMapping::staticClass(),
                 &XInputMapping::staticClass(),
                 &PS4Mapping::staticClass(),
                 &MFiMapping::staticClass(),
                 &PSVitaMapping::staticClass(),
                 &SwitchProMapping::staticClass(),
                 &SwitchJoyconLeftMapping::staticClass(),
                 &SwitchJoyconRightMapping::staticClass(),
                 &OUYAMapping::staticClass(),
                 &LogitechMapping::staticClass(),
                 &WiiRemoteMapping::staticClass(),
                 &MayflashWiiRemoteMapping::staticClass(),
                 &PxActionInputDigitalGamepad::staticClass(),
                 &PxActionInputAnalogGamepad::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
    // One callback for all eleven tables, run from top to bottom. An exception from one call would
    // leave the callback at once, and the tables after it would not be set up by this step. The id
    // classes have no entry in the class groups, so this is their one place in the function.
    lang::StaticInit::add(lang::init_order::STATIC_FIELDS, "gamepad id tables", [] {
        XInputID::initStatics();
        PS4ID::initStatics();
        MFiID::initStatics();
        PSVitaID::initStatics();
        SwitchProID::initStatics();
        SwitchJoyconLeftID::initStatics();
        SwitchJoyconRightID::initStatics();
        OUYAID::initStatics();
        LogitechID::initStatics();
        WiiRemoteID::initStatics();
        MayflashWiiRemoteID::initStatics();
    });
    // The second entry for this class, whose descriptor is in the gamepad group. This step and the
    // four after it pass the same order constant, which by itself puts none of them ahead of
    // another; a dependency between two of them would have to be expressed in some other way, such
    // as one callback that makes both calls in sequence, as the id tables step does.
    lang::StaticInit::add(lang::init_order::STATIC_FIELDS, "PxGamepadManager", [] { PxGamepadManager::initStatics(); });
    // Kept apart from the keyboard entries of the input group because it fills statics and adds
    // nothing to the class registry.
    lang::StaticInit::add(lang::init_order::STATIC_FIELDS, "PxKey", [] { PxKey::initStatics(); });
    // Complements the PxPointer descriptor in the input group. The debugger's Pointer tool is a
    // different class and has no statics step.
    lang::StaticInit::add(lang::init_order::STATIC_FIELDS, "PxPointer", [] { PxPointer::initStatics(); });
    // The one step for PxColor, which isn't in the math and util list.
    lang::StaticInit::add(lang::init_order::STATIC_FIELDS, "PxColor", [] { PxColor::initStatics(); });
    // Like PxColor, PxSpriteUtil takes part in start-up through its statics alone.
    lang::StaticInit::add(lang::init_order::STATIC_FIELDS, "PxSpriteUtil", [] { PxSpriteUtil::initStatics(); });
    // The UI add-on is split into two steps with the same order constant: this one for the
    // containers and the XML-related class, the next for the controls and their style types.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl ui classes", [] {
        for (const lang::ClassInfo* info : {
                 &PxUIGroup::staticClass(),
                 &PxUIRegion::staticClass(),
                 &PxUI::staticClass(),
                 &PxUIXml::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
    // A new control goes here, together with any style or definition class that it brings along,
    // so that both are registered in the same step.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl ui controls", [] {
        // The four style and definition types are followed by ten controls. The three button
        // classes each have an entry, since registering one descriptor adds just that class and
        // this loop doesn't walk to bases or derived classes.
        for (const lang::ClassInfo* info : {
                 &BorderDef::staticClass(),
                 &FontDef::staticClass(),
                 &ButtonLabelStyle::staticClass(),
                 &CheckStyle::staticClass(),
                 &PxUITypedButton::staticClass(),
                 &PxUISpriteButton::staticClass(),
                 &PxUIButton::staticClass(),
                 &PxUICheckBox::staticClass(),
                 &PxUIList::staticClass(),
                 &PxUIRadioGroup::staticClass(),
                 &PxUINumericStepper::staticClass(),
                 &PxUIDropDownHeader::staticClass(),
                 &PxUIDropDownMenu::staticClass(),
                 &PxUITabMenu::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
    // No preprocessor condition surrounds this step, so the debugger classes are referenced and
    // handed over in every build that compiles this function. DebuggerFrontEnd isn't here; it is
    // registered with the other front ends in the core group.
    lang::StaticInit::add(lang::init_order::REGISTER_CLASSES, "pxl debugger classes", [] {
        // Several of these names are short and used without a namespace, such as Window, Pointer
        // and Transform. A platform header that declares the same name, as Xlib does with Window,
        // would clash if it were included in this file. The tool classes and their cursor graphics
        // are separate entries: Mover has GraphicMoverTool beside it, and Transform has
        // GraphicTransformTool and five GraphicTransformCursor classes, so a new tool may need
        // more than one line.
        for (const lang::ClassInfo* info : {
                 &PxSystemButton::staticClass(),
                 &PxDebugger::staticClass(),
                 &Window::staticClass(),
                 &TooltipOverlay::staticClass(),
                 &GraphicInteractive::staticClass(),
                 &Interaction::staticClass(),
                 &Tool::staticClass(),
                 &Pointer::staticClass(),
                 &Mover::staticClass(),
                 &Eraser::staticClass(),
                 &Transform::staticClass(),
                 &GraphicCursorCross::staticClass(),
                 &GraphicMoverTool::staticClass(),
                 &GraphicEraserTool::staticClass(),
                 &GraphicTransformTool::staticClass(),
                 &GraphicTransformCursorDefault::staticClass(),
                 &GraphicTransformCursorRotate::staticClass(),
                 &GraphicTransformCursorScaleX::staticClass(),
                 &GraphicTransformCursorScaleY::staticClass(),
                 &GraphicTransformCursorScaleXY::staticClass(),
                 &Watch::staticClass(),
                 &Tracker::staticClass(),
                 &CompletionList::staticClass(),
                 &CompletionListEntry::staticClass(),
                 &CompletionListScrollBar::staticClass(),
             })
            lang::ClassRegistry::add(*info);
    });
}
