/*
 * Builds a tree of widgets from a layout document and serves it while it runs. load takes a
 * snapshot; loadDocument then files definitions, variables, modes and groups before _loadSub
 * builds the children through _loadThing, and _postLoad places them again once all names resolve.
 * Sizes and positions are texts that _getDataSize evaluates against the screen, the point size and
 * named widgets. A journal shared with nested layouts records what was added, so that a failed
 * load can be undone. Events and requests go to the owner, while lookups can continue in the super
 * layout.
 */
#include "pxl/addons/ui/layout/PxUI.h"

#include "lang/Exception.h"
#include "lang/Std.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PixelBudget.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/text/TextField.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxState.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/layout/Anchor.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/CheckStyle.h"
#include "pxl/addons/ui/layout/FontDef.h"
#include "pxl/addons/ui/controls/LineAxis.h"
#include "pxl/addons/ui/text/PxInputText.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/addons/ui/controls/PxUIBar.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/addons/ui/controls/PxUICheckBox.h"
#include "pxl/addons/ui/controls/PxUIDropDownHeader.h"
#include "pxl/addons/ui/controls/PxUIDropDownMenu.h"
#include "pxl/addons/ui/text/PxUIInputText.h"
#include "pxl/addons/ui/controls/PxUILine.h"
#include "pxl/addons/ui/controls/PxUINumericStepper.h"
#include "pxl/addons/ui/controls/PxUIRadioGroup.h"
#include "pxl/addons/ui/layout/PxUIRegion.h"
#include "pxl/addons/ui/controls/PxUISprite.h"
#include "pxl/addons/ui/controls/PxUISpriteButton.h"
#include "pxl/addons/ui/controls/PxUITabMenu.h"
#include "pxl/addons/ui/text/PxUIText.h"
#include "pxl/addons/ui/controls/PxUITileTest.h"
#include "pxl/addons/ui/text/PxUITooltipManager.h"
#include "pxl/addons/ui/layout/Regex.h"
#include "pxl/addons/ui/controls/StrNameLabel.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/addons/ui/interfaces/IFireTongue.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/addons/ui/interfaces/ILabeled.h"
#include "pxl/addons/ui/interfaces/IPxUIDropDown.h"
#include "pxl/addons/ui/interfaces/IPxUIState.h"
#include "pxl/addons/ui/interfaces/IResizable.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/group/PxSpriteGroup.h"
#include "pxl/math/PxPoint.h"
#include "pxl/ui/PxBarFillDirection.h"
#include "pxl/util/IPxDestroyable.h"
#include "pxl/util/PxStringUtil.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/text/PxText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <unordered_map>

LANG_DEFINE_CLASS(PxUI, "pxl.addons.ui.PxUI", [](lang::ClassInfo& c) {
    c.field("do_safe_input_delay", &PxUI::do_safe_input_delay);
    c.field("safe_input_delay_time", &PxUI::safe_input_delay_time);
    c.field("failed", &PxUI::failed);
    c.field("failed_by", &PxUI::failed_by);
    c.field("_curr_mode", &PxUI::_curr_mode);
})

// What a load has added, so that a failed load can take it out again.
struct PxUI::LoadJournal {
    // One sprite put into one group. The group is held weakly, so the journal does not keep it
    // alive; the sprite is held strongly, so that rollBack can still destroy it after the group
    // has let it go. `built` is false for what an owner supplied: that is removed but not
    // destroyed.
    struct Entry {
        std::weak_ptr<PxUIGroup> group;
        std::shared_ptr<PxSprite> sprite;
        bool built;
    };
    // In the order of adding. rollBack walks it from the end, so what came last leaves first.
    std::vector<Entry> added;
    // Widgets the owner gave in answer to a request.
    std::set<const lang::Object*> borrowed;
    // Elements copied so far, and their bytes.
    std::size_t copied = 0;
    std::size_t copiedBytes = 0;
    // Documents named by inject and include elements, by id (null: none
    // exists), the references followed and the bytes read.
    std::map<std::string, Xml> documents;
    // Grows with every reference, also with repeated ones to the same id, while documentBytes
    // grows once per id, when the document is first read.
    std::int32_t references = 0;
    std::size_t documentBytes = 0;
    // Elements the children passes have read.
    std::size_t elements = 0;
    // Groups whose bounds are held back until settleBounds.
    std::vector<std::weak_ptr<PxUIGroup>> heldBounds;
};

// The state a load replaces, put back when it fails.
struct PxUI::Snapshot {
    // The maps are copied, but the widgets and elements in them are shared with the layout. A new
    // PxUI member that a load changes needs a place here, in takeSnapshot and in rollBack, or it
    // survives a failed load.
    Xml data;
    bool postLoaded;
    double pointX, pointY;
    bool failed;
    double failedBy;
    std::map<std::string, std::shared_ptr<PxUIGroup>> groups;
    std::map<std::string, Widget> assets;
    std::map<std::string, std::vector<std::string>> tags;
    std::map<std::string, Xml> definitions;
    std::map<std::string, std::string> variables;
    std::map<std::string, Xml> modes;
    std::string currMode;
    std::optional<std::vector<Xml>> failureChecks;
    std::optional<std::vector<std::vector<Widget>>> cursorLists;
    std::optional<std::vector<std::string>> cleanUp;
    std::optional<std::vector<std::string>> scaled;
    std::optional<std::string> defaultMode;
};

namespace {

std::string lower(const std::string& s) { return U::lowerCase(s); }

std::vector<std::string> split(const std::string& s, const std::string& separator) { return U::split(s, separator); }

std::shared_ptr<PxSprite> spriteOf(const PxUI::Widget& widget) { return std::dynamic_pointer_cast<PxSprite>(widget); }

// "element <button> "btn0", line 7" (the line when the element was read
// from text).
std::string describe(const PxUI::Xml& data) {
    if (!data) return "";
    std::string text = "element <" + data->name() + ">";
    std::string name = U::xml_name(data);
    if (!name.empty()) text += " \"" + name + "\"";
    if (int line = data->line(); line > 0) text += ", line " + std::to_string(line);
    return text;
}

std::string sourceOf(const PxUI::Xml& data) { return data ? data->source() : std::string(); }

// `value` raised to the record's minimum, then lowered to its maximum (a
// field that is no number is no limit).
double boundedBy(double value, const lang::Dynamic& bounds, const char* minField, const char* maxField) {
    // The maximum is applied last and so wins when the limits cross: 5 with a minimum of 20 and a
    // maximum of 10 is raised to 20 and then lowered to 10.
    lang::Dynamic min = bounds.field(minField);
    lang::Dynamic max = bounds.field(maxField);
    if (min.isNumber() && value < min.asFloat()) value = min.asFloat();
    if (max.isNumber() && value > max.asFloat()) value = max.asFloat();
    return value;
}

}  // namespace

// Gives an error that leaves `step` a place in the document. A DataError passes as it is, since a
// deeper element has already named itself; any other lang::Exception is turned into one with this
// element's source, name and line. With nested calls the innermost element is therefore the one
// reported. Other exception types go through untouched.
template <class F>
void PxUI::atElement(const Xml& data, F&& step) {
    try {
        step();
    } catch (const lang::DataError&) {
        throw;
    } catch (const lang::Exception& e) {
        throw lang::DataError(sourceOf(data), describe(data), e.what());
    }
}

// Sets up the links to tongue, owner, super layout and variables first and loads last, because the
// load uses all of them. Without a document nothing is loaded and no "finish_load" is sent.
void PxUI::init(const Xml& data, const std::shared_ptr<IEventGetter>& owner, const std::shared_ptr<PxUI>& superIndex,
                const std::shared_ptr<IFireTongue>& tongue, const std::string&,
                const std::optional<std::map<std::string, std::string>>& variables) {
    Super::init(0, 0);
    _assetsToCleanUp.emplace();
    _scaledAssets.emplace();
    _ptr_tongue = tongue;
    _ptr = owner;
    // Has to precede the load: the super layout decides whether this load joins one in progress,
    // whether a "screen" region is made, and where lookups go on.
    if (superIndex) setSuperIndex(superIndex);
    // Given before the load so that load_if conditions can read them. loadDocument clears the
    // other indexes but keeps the variables.
    if (variables)
        for (const auto& [key, value] : *variables) _variable_index[key] = value;
    if (data) load(data);
}

// Loading ----------------------------------------------------------------

void PxUI::load(const Xml& data) {
    // The chain of super layouts is measured before anything changes, so a refusal leaves this
    // layout as it was. Exactly MAX_NESTING ancestors are accepted; one more throws.
    auto super = _superIndexUI.lock();
    std::int32_t nesting = 0;
    for (auto s = super; s; s = s->_superIndexUI.lock()) {
        if (++nesting > MAX_NESTING)
            throw lang::DataError(sourceOf(data), describe(data),
                                  "layouts are nested more than " + std::to_string(MAX_NESTING) + " deep");
    }
    // A nested layout built by a load in progress belongs to that load.
    bool outermost = !(super && super->_journal);
    // Filled for the outermost load alone. A nested load lets its exception travel up to that one,
    // whose rollBack also covers what the nested load added, since both write into the same
    // journal.
    std::optional<Snapshot> snapshot;
    // The bitmaps of the whole load, nested layouts included, share one
    // bound.
    std::optional<platform::PixelBudget> pixels;
    if (outermost) {
        snapshot = takeSnapshot();
        _journal = std::make_shared<LoadJournal>();
        pixels.emplace(MAX_PIXELS, "a layout");
    } else {
        _journal = super->_journal;
    }
    try {
        loadDocument(data);
        if (outermost) settleBounds();
    } catch (...) {
        // Has to run while the journal is still there, since it lists what to take out.
        if (outermost) rollBack(*snapshot);
        _journal.reset();
        // Rethrows to sort by type: a DataError goes on unchanged, any other lang::Exception gets
        // the document's source but no element, and everything else passes as it is.
        try {
            throw;
        } catch (const lang::DataError&) {
            throw;
        } catch (const lang::Exception& e) {
            throw lang::DataError(sourceOf(data), "", e.what());
        }
    }
    _journal.reset();
}

// Filled by position, so the values must follow the order of Snapshot's members. Neighbours of one
// type, such as _pointX and _pointY, would change places without a compile error.
PxUI::Snapshot PxUI::takeSnapshot() const {
    return Snapshot{_data,           _postLoaded,       _pointX,          _pointY,         failed,
                    failed_by,       _group_index,      _asset_index,     _tag_index,      _definition_index,
                    _variable_index, _mode_index,       _curr_mode,       _failure_checks, cursorLists,
                    _assetsToCleanUp, _scaledAssets,    _defaultMode};
}

// Undoes a load in two steps: the sprites in the journal leave their groups, last one first, and
// then every saved member is put back. The snapshot is moved from, so it serves once.
void PxUI::rollBack(Snapshot& s) {
    auto& added = _journal->added;
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        if (auto group = it->group.lock()) {
            // A group that is still held has autoBounds off and is passed over; one that was
            // settled in between is held again. Either way its bounds are worked out once, after
            // the removals.
            holdBounds(group);
            group->remove(it->sprite, true);
        }
        if (it->built) it->sprite->destroy();
    }
    added.clear();
    settleBounds();
    _data = std::move(s.data);
    _postLoaded = s.postLoaded;
    _pointX = s.pointX;
    _pointY = s.pointY;
    failed = s.failed;
    failed_by = s.failedBy;
    _group_index = std::move(s.groups);
    _asset_index = std::move(s.assets);
    _tag_index = std::move(s.tags);
    _definition_index = std::move(s.definitions);
    _variable_index = std::move(s.variables);
    _mode_index = std::move(s.modes);
    _curr_mode = std::move(s.currMode);
    _failure_checks = std::move(s.failureChecks);
    cursorLists = std::move(s.cursorLists);
    _assetsToCleanUp = std::move(s.cleanUp);
    _scaledAssets = std::move(s.scaled);
    _defaultMode = std::move(s.defaultMode);
}

// Puts a widget into a group and, during a load, into the journal. A null group means this layout
// itself. A widget that is no sprite is not added, though the caller may still index it. `built`
// says whether a failed load may destroy the widget.
void PxUI::addMember(const std::shared_ptr<PxUIGroup>& group, const Widget& thing, bool built) {
    auto sprite = spriteOf(thing);
    if (!sprite) return;
    std::shared_ptr<PxUIGroup> target = group ? group : std::static_pointer_cast<PxUIGroup>(lang::self(this));
    // Held before the add, so that a group that gains many members in a load gets its bounds once
    // at the end instead of after each one.
    if (_journal) holdBounds(target);
    target->add(sprite);
    if (_journal) {
        // The owner's claim goes before the caller's: _loadSub passes true for each widget, and
        // the ones an owner supplied are corrected here.
        if (_journal->borrowed.count(sprite.get())) built = false;
        _journal->added.push_back({target, sprite, built});
    }
}

// A group whose autoBounds is already off is not listed. That keeps each group on the list once,
// and a group that was switched off for other reasons is not switched on by settleBounds.
void PxUI::holdBounds(const std::shared_ptr<PxUIGroup>& group) {
    if (!_journal || !group->autoBounds) return;
    group->autoBounds = false;
    _journal->heldBounds.push_back(group);
}

void PxUI::settleBounds() {
    if (!_journal) return;
    // The list is swapped out before the walk, so a group held while calcBounds runs goes onto the
    // fresh list and not the one being read. Groups that no longer exist are skipped through their
    // weak pointers.
    std::vector<std::weak_ptr<PxUIGroup>> held;
    held.swap(_journal->heldBounds);
    for (const auto& weak : held) {
        if (auto group = weak.lock()) {
            group->autoBounds = true;
            group->calcBounds();
        }
    }
}

// Adds a finished copy to the totals of the load and throws once one of them passes its limit.
// This bounds small documents whose definitions and injections multiply. Outside a load there is
// no journal and nothing is counted.
void PxUI::countCopies(const Xml& copy) {
    if (!_journal) return;
    _journal->copied += copy->countElements();
    if (_journal->copied > MAX_COPIED_ELEMENTS)
        throw lang::Exception("the layout grows past " + std::to_string(MAX_COPIED_ELEMENTS) +
                              " elements through its definitions, defaults and injections");
    _journal->copiedBytes += copy->countBytes();
    if (_journal->copiedBytes > MAX_COPIED_BYTES)
        throw lang::Exception("the layout grows past " + std::to_string(MAX_COPIED_BYTES) +
                              " bytes through its definitions, defaults and injections");
}

// Reads each document once per load and answers repeats from the journal; a missing one is stored
// as null and not looked for again. The reference is counted before the lookup, so repeating a
// known id uses up MAX_INJECTIONS too. Needs a journal, that is, a load in progress.
PxUI::Xml PxUI::referencedDocument(const std::string& id) {
    if (++_journal->references > MAX_INJECTIONS)
        throw lang::Exception("more than " + std::to_string(MAX_INJECTIONS) + " inject and include elements");
    if (auto it = _journal->documents.find(id); it != _journal->documents.end()) return it->second;
    Xml root = U::xml(id, "xml");
    if (root) {
        _journal->documentBytes += root->textSize();
        if (_journal->documentBytes > MAX_LOAD_BYTES)
            throw lang::Exception("the documents the layout injects and includes hold " +
                                  std::to_string(_journal->documentBytes) + " bytes, more than the " +
                                  std::to_string(MAX_LOAD_BYTES) + " they may hold together");
    }
    _journal->documents[id] = root;
    return root;
}

// The order of the passes carries their dependencies. Includes come first, so that the document's
// own point size and defaults replace theirs. Definitions and defaults must be filed before the
// elements that use them, variables before the modes, groups and widgets whose conditions read
// them, and groups before the widgets that join them.
void PxUI::loadDocument(const Xml& data) {
    _group_index.clear();
    _asset_index.clear();
    _tag_index.clear();
    _definition_index.clear();
    _mode_index.clear();
    _defaultMode.reset();

    // Having no document counts as a finished load: the cleared indexes stay empty and the owner
    // still gets "finish_load".
    if (!data) {
        _onFinishLoad();
        return;
    }

    // A layout without a super layout makes the region that percentages are measured against; a
    // nested one can reach it through its super. The override is read before any widget, so that
    // each later size already sees the changed screen.
    if (!_superIndexUI.lock()) {
        auto screen = lang::make<PxUIRegion>(0.0, 0.0, static_cast<double>(PxG::width),
                                             static_cast<double>(PxG::height));
        screen->name = "screen";
        (void)addAsset(screen, "screen");
        if (auto over = data->element("screen_override")) {
            atElement(over, [&] {
                if (!_loadTest(over)) return;
                _loadPosition(over, screen);
                screen->set_width(_loadWidth(over, PxG::width));
                screen->set_height(_loadHeight(over, PxG::height));
            });
        }
    }

    _data = data;

    // Comes before the passes below, since an injected document may bring definitions, groups and
    // modes as well as widgets, and all of them have to stand in `data` when their pass begins.
    injectDocuments(data);

    for (const Xml& include : data->elements("include")) {
        atElement(include, [&] {
            // The document is shared by the load: what it gives is filed
            // as copies of its own, which stay whole for the next reader.
            Xml root = referencedDocument(U::xml_name(include));
            if (!root) return;
            auto copyOf = [&](const Xml& def) {
                Xml copy = def->copy();
                countCopies(copy);
                return copy;
            };
            // The prefix keeps these apart from the document's own definitions: getDefinition
            // turns to an "include:" entry after the plain name has led nowhere.
            for (const Xml& def : root->elements("definition"))
                _definition_index["include:" + U::xml_name(def)] = copyOf(def);
            if (root->element("point_size")) _loadPointSize(root);
            for (const Xml& def : root->elements("default")) {
                if (!_loadTest(def)) continue;
                _definition_index["default:" + U::xml_name(def)] = copyOf(def);
            }
        });
    }

    // The whole document is passed on because _loadPointSize looks for its child by itself;
    // `pointSize` serves to place an error.
    if (auto pointSize = data->element("point_size")) atElement(pointSize, [&] { _loadPointSize(data); });

    for (const Xml& def : data->elements("definition")) {
        atElement(def, [&] {
            if (!_loadTest(def)) return;
            std::string name = U::xml_name(def);
            // Both prefixes mark entries of another origin in the same index. A definition whose
            // name holds one is skipped, so that it cannot take the place of a default or an
            // included definition.
            if (U::contains(name, "default:") || U::contains(name, "include:")) return;
            // Leaves the document once it is filed, so that the passes over the children do not
            // take it for a widget.
            unparentXML(def);
            _definition_index[name] = def;
        });
    }

    for (const Xml& def : data->elements("default")) {
        atElement(def, [&] {
            if (!_loadTest(def)) return;
            unparentXML(def);
            _definition_index["default:" + U::xml_name(def)] = def;
        });
    }

    for (const Xml& variable : data->elements("variable")) {
        atElement(variable, [&] {
            if (!_loadTest(variable)) return;
            std::string name = U::xml_name(variable);
            if (!name.empty()) setVariable(name, U::xml_str(variable, "value"));
        });
    }

    // A default mode is looked for among all modes in document order, also
    // those filed (and so taken out of the document) here.
    for (const Xml& mode : data->elements("mode")) {
        atElement(mode, [&] {
            Xml candidate = mode;
            if (_loadTest(mode)) {
                Xml filed = applyNodeConditionals(mode);
                unparentXML(filed);
                _mode_index[U::xml_name(mode)] = filed;
                candidate = filed;
            }
            // The first mode that claims to be the default keeps the place. Just its name is
            // stored; _postLoad switches to it once the widgets exist.
            if (!_defaultMode && U::xml_bool(candidate, "is_default")) _defaultMode = U::xml_name(mode);
        });
    }

    for (const Xml& groupData : data->elements("group")) {
        atElement(groupData, [&] {
            if (!_loadTest(groupData)) return;
            std::string name = U::xml_name(groupData);
            std::string custom = U::xml_str(groupData, "custom");
            std::shared_ptr<PxUIGroup> group;
            bool built = true;
            if (!custom.empty()) {
                // The owner may supply the group object itself. Then `built` is false and a failed
                // load takes the group out without destroying it. An answer that is no PxUIGroup
                // is ignored and a plain group is made below.
                lang::Dynamic answer = getRequest("ui_get_group:", lang::self(this), lang::Dynamic(custom), nullptr);
                if (answer.isInstance()) {
                    group = std::dynamic_pointer_cast<PxUIGroup>(answer.asInstance());
                    built = !group;
                }
            }
            if (!group) group = lang::make<PxUIGroup>(0.0, 0.0);
            group->name = name;
            _group_index[name] = group;
            // Groups join the layout itself and before the widgets, so ungrouped widgets follow
            // them in the member list.
            addMember(nullptr, group, built);
        });
    }

    for (const Xml& child : data->elements()) _loadSub(child);
    // _postLoad reads the sizes and positions of groups and widgets, so the bounds held back until
    // now have to be worked out first.
    settleBounds();

    _postLoad(data);
}

// Replaces inject elements by the children of the documents they name, and starts the search over
// after each one, because the copies may hold inject elements too. The chain catches a loop: with
// "a" injecting "b" and "b" injecting "a", the second inject of "a" carries the chain a, b and
// throws. The same id twice side by side is allowed, since neither copy stands in the other's
// chain.
void PxUI::injectDocuments(const Xml& data) {
    // Each inject element carries the chain of layouts whose injection put
    // it here, so that a layout that injects itself is caught at once.
    std::unordered_map<const void*, std::vector<std::string>> chains;
    std::set<const void*> unresolved;
    for (;;) {
        Xml inject;
        for (const Xml& candidate : data->elements("inject")) {
            if (!unresolved.count(candidate->nodeStruct())) {
                inject = candidate;
                break;
            }
        }
        if (!inject) return;
        atElement(inject, [&] {
            std::string id = U::xml_name(inject);
            std::vector<std::string> chain = chains[inject->nodeStruct()];
            if (std::find(chain.begin(), chain.end(), id) != chain.end())
                throw lang::Exception("the layout \"" + id + "\" injects itself");
            Xml root = referencedDocument(id);
            if (!root) {
                // A missing document leaves its inject element in place,
                // where the children pass ignores it.
                unresolved.insert(inject->nodeStruct());
                return;
            }
            chain.push_back(id);
            for (const Xml& child : root->elements()) {
                // Each copy goes in directly before the inject element, so the children keep their
                // order. The element itself marks the place and can be removed only after the last
                // copy.
                Xml inserted = data->insertCopyBefore(*child, *inject);
                countCopies(inserted);
                if (inserted->name() == "inject") chains[inserted->nodeStruct()] = chain;
            }
            unparentXML(inject);
        });
    }
}

// Builds one child of the document and everything that goes with it. A load_if builds nothing
// itself: when its test holds, its children are loaded as if they stood in its place, and `depth`
// counts these levels alone. The element count is kept in the journal, so nested layouts draw on
// the same limit.
void PxUI::_loadSub(const Xml& data, std::int32_t depth) {
    atElement(data, [&] {
        if (_journal && ++_journal->elements > MAX_ELEMENTS)
            throw lang::Exception("the layout has more than " + std::to_string(MAX_ELEMENTS) + " elements");
        std::string type = lower(data->name());
        if (type == "load_if") {
            if (depth >= MAX_NESTING)
                throw lang::Exception("load_if elements are nested more than " + std::to_string(MAX_NESTING) +
                                      " deep");
            if (!_loadTest(data)) return;
            for (const Xml& child : data->elements()) _loadSub(child, depth + 1);
            return;
        }
        std::string name = U::xml_name(data);
        // Stays null for an element without the attribute or with an unknown group name; addMember
        // then uses the layout itself.
        std::shared_ptr<PxUIGroup> group;
        if (auto groupName = data->get("group")) group = getGroup(*groupName);

        Widget thing = _loadThing(type, data);
        // Elements that act instead of building, such as align, position or change, end here, as
        // do those whose load_if refuses them.
        if (!thing) return;
        // From here on the element is read as it is written. Defaults and definitions were merged
        // into a copy that _loadThing kept to itself.
        _loadGlobals(data, thing);
        if (!name.empty()) {
            // A repeated name takes over the index entry. The earlier widget stays a member of its
            // group but is no longer found by name.
            _asset_index[name] = thing;
            thing->name = name;
            std::string tags = U::xml_str(data, "tags");
            if (!tags.empty()) _addTags(split(tags, ","), name);
        }
        _loadTooltip(thing, data);
        addMember(group, thing, true);
        _loadPosition(data, thing);
    });
}

// Turns one element into a widget by its lower-case type. The builders get `info`, the element
// merged with its default and definition, and a null `info` means that a load_if refused it. A
// null result tells _loadSub that there is nothing to index, add or place.
PxUI::Widget PxUI::_loadThing(const std::string& type, const Xml& data) {
    Xml info = _loadThingGetInfo(data);
    if (!info) return nullptr;

    // align, change and position act now on the widgets built so far, and run once more in
    // postLoadThing, when the widgets further down the document exist too.
    if (type == "align") {
        _alignThing(info);
        return nullptr;
    }
    if (type == "change") {
        _changeThing(info);
        return nullptr;
    }
    if (type == "failure") {
        // Just collected here. _postLoad judges the checks, since the sizes they compare may still
        // change until then.
        unparentXML(info);
        if (!_failure_checks) _failure_checks.emplace();
        _failure_checks->push_back(info);
        return nullptr;
    }
    if (type == "position") {
        if (Widget thing = getAsset(U::xml_name(info))) _loadPosition(info, thing);
        return nullptr;
    }
    // Other passes deal with these. Without this line they would fall through to the request at
    // the end and be asked of the owner as unknown types.
    if (type == "default" || type == "group" || type == "include" || type == "inject" || type == "load_if" ||
        type == "mode")
        return nullptr;
    if (type == "bar") return _loadBar(info);
    if (type == "box") return _loadBox(info);
    if (type == "button") return _loadButton(info);
    if (type == "button_toggle") return _loadButton(info, true, true);
    if (type == "checkbox") return _loadCheckBox(info);
    if (type == "input_text") return _loadInputText(info);
    if (type == "line") return _loadLine(info);
    if (type == "chrome" || type == "nine_slice" || type == "nine_slice_sprite" || type == "nineslice" ||
        type == "nineslicesprite")
        return _load9SliceSprite(info);
    if (type == "num_stepper" || type == "numeric_stepper" || type == "numstepper") return _loadNumericStepper(info);
    if (type == "dropdown" || type == "dropdown_menu" || type == "pulldown" || type == "pulldown_menu")
        return _loadDropDownMenu(info);
    if (type == "radio_group") return _loadRadioGroup(info);
    if (type == "region") return _loadRegion(info);
    if (type == "sprite") return _loadSprite(info);
    if (type == "tab_menu") return _loadTabMenu(info);
    if (type == "text") return _loadText(info);
    if (type == "tile_test") return _loadTileTest(info);
    if (type == "layout" || type == "ui") return _loadLayout(info);

    // The owner receives the merged element as the data and the element as written as the one
    // parameter, so it can tell what came from a definition.
    auto params = std::make_shared<lang::Array>(lang::Array{lang::Dynamic(data)});
    lang::Dynamic answer = getRequest("ui_get:" + type, lang::self(this), lang::Dynamic(info), params);
    if (!answer.isInstance()) return nullptr;
    auto widget = std::dynamic_pointer_cast<IPxUIWidget>(answer.asInstance());
    // The owner keeps what it gave: a failed load takes it out again but
    // does not destroy it.
    if (widget && _journal) _journal->borrowed.insert(answer.asInstance().get());
    return widget;
}

// Merges the element with its default and its definition, then applies the locale and window
// changes and the load_if test. Take a button without a width, a default with width 80 and a
// definition with width 120: the first merge gives 80, the second keeps 80 because it lets the
// merged element win, and the loop then sets 120, since the element itself names no width.
PxUI::Xml PxUI::_loadThingGetInfo(const Xml& data) {
    Xml info = data;
    if (Xml def = getDefinition("default:" + data->name())) info = consolidateData(info, def, true);
    // Read from the merged element, so the default for an element name can choose a definition as
    // well.
    std::string useDef = U::xml_str(info, "use_def", true);
    if (!useDef.empty()) {
        if (Xml def = getDefinition(useDef)) {
            info = consolidateData(info, def, false);
            // The definition's attributes win over the default's: an
            // attribute comes from the element, else its definition, else
            // the default for its element name.
            for (const auto& [key, value] : def->attributes())
                if (key != "name" && !data->has(key)) info->set(key, value);
        }
    }
    info = applyNodeConditionals(info);
    // Another pointer means that a merge or a conditional made a copy. An element used as it
    // stands costs nothing.
    if (info != data) countCopies(info);
    return _loadTest(info) ? info : nullptr;
}

// Lays an element over a copy of a template: the element's attributes win and its tag name is
// kept. When one side is null the other is returned itself and not as a copy, so the caller must
// not write into that result.
PxUI::Xml PxUI::consolidateData(const Xml& data, const Xml& templateXml, bool mergeUnique) {
    if (!data) return templateXml;
    if (!templateXml) return data;
    Xml copy = templateXml->copy();
    for (const auto& [key, value] : data->attributes()) copy->set(key, value);
    copy->setName(data->name());
    // The template's name is overwritten even when the element has none, so that a nameless
    // element does not become known under the name of its definition.
    copy->set("name", (data->has("name") || data->has("id")) ? U::xml_name(data) : std::string());
    for (const Xml& child : data->elements()) {
        if (mergeUnique) {
            std::string childName = child->name();
            // A kind of child that both sides hold exactly once is merged attribute by attribute,
            // and just its attributes are taken over. With two or more on either side there is no
            // telling which belongs to which, so the element's child is added as a further one.
            auto mine = data->elements(childName);
            auto theirs = copy->elements(childName);
            if (mine.size() == 1 && theirs.size() == 1) {
                for (const auto& [key, value] : child->attributes()) theirs[0]->set(key, value);
                continue;
            }
        }
        copy->prependCopy(*child);
    }
    return copy;
}

void PxUI::_loadGlobals(const Xml& data, const Widget& thing) {
    auto basic = std::dynamic_pointer_cast<PxBasic>(thing);
    if (!basic) return;
    // The defaults are written as well: an element without `visible` ends up visible and one
    // without `active` active, whatever its builder set before.
    basic->set_visible(U::xml_bool(data, "visible", true));
    basic->set_active(U::xml_bool(data, "active", true));
    basic->ID = U::xml_i(data, "num_id", 0);
    if (auto sprite = std::dynamic_pointer_cast<PxSprite>(thing)) {
        // An alpha that is no number is left at full opacity rather than
        // handed to the renderer as NaN.
        double alpha = U::xml_f(data, "alpha", 1.0);
        sprite->set_alpha(std::isnan(alpha) ? 1.0 : alpha);
    }
}

void PxUI::_addTags(const std::vector<std::string>& tags, const std::string& name) {
    for (const std::string& tag : tags) {
        auto& names = _tag_index[tag];
        // Keeps a name once per tag, also when an element lists the same tag twice.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
}

std::shared_ptr<PxUI> PxUI::_loadLayout(const Xml& data) {
    std::string name = U::xml_str(data, "name", true);
    double x = _loadWidth(data, 0, "x");
    double y = _loadHeight(data, 0, "y");
    auto ui = createUI(data);
    ui->set_x(x);
    ui->set_y(y);
    ui->name = name;
    return ui;
}

std::shared_ptr<PxUI> PxUI::createUI(const Xml& data) {
    // This layout is passed twice, as the owner that receives the events and as the super layout
    // for lookups. The second role also makes the new layout's load part of the one in progress.
    auto self = lang::self(this);
    return lang::make<PxUI>(data, self, self, _ptr_tongue, liveFilePath);
}

// Goes over the document a second time. In the first pass an expression could just refer to
// widgets further up; now each name resolves. The default mode follows, then the failure checks,
// which so judge the layout as it will be shown, and last the owner is told.
void PxUI::_postLoad(const Xml& data) {
    _postLoaded = true;
    for (const Xml& child : data->elements()) postLoadThing(lower(child->name()), child, 0);
    if (_defaultMode) setMode(*_defaultMode);
    if (_failure_checks) {
        for (const Xml& check : *_failure_checks) {
            // Checks run in document order and the first that fires ends the search, so failed_by
            // holds the amount of that one.
            bool fired = false;
            atElement(check, [&] { fired = _checkFailure(check); });
            if (fired) {
                failed = true;
                break;
            }
        }
        // The checks belong to this load and are dropped after it.
        _failure_checks.reset();
    }
    _onFinishLoad();
}

void PxUI::_postLoadThing(const std::string& type, const Xml& data) { postLoadThing(type, data, 0); }

// The second pass for one element: repeats what may refer to widgets built later, namely align,
// change, position, size limits and placement. load_if is opened with the same depth limit as in
// _loadSub. Groups are looked up in their own index and are neither resized nor placed here.
void PxUI::postLoadThing(const std::string& type, const Xml& data, std::int32_t depth) {
    atElement(data, [&] {
        if (type == "load_if") {
            if (depth >= MAX_NESTING)
                throw lang::Exception("load_if elements are nested more than " + std::to_string(MAX_NESTING) +
                                      " deep");
            if (!_loadTest(data)) return;
            for (const Xml& child : data->elements()) postLoadThing(lower(child->name()), child, depth + 1);
            return;
        }
        if (!_loadTest(data)) return;
        std::string name = U::xml_name(data);
        bool isGroup = type == "group";
        Widget thing = isGroup ? Widget(getGroup(name)) : getAsset(name);

        if (type == "align") _alignThing(data);
        if (type == "change") _changeThing(data);
        if (type == "position") {
            if (thing) _loadPosition(data, thing);
            return;
        }
        if (type == "cursor") _loadCursor(data);
        if (!thing) return;

        if (!isGroup) {
            if (auto resizable = std::dynamic_pointer_cast<IResizable>(thing)) {
                double width = _getDataSize("w", U::xml_str(data, "width"));
                double height = _getDataSize("h", U::xml_str(data, "height"));
                // 0 stands for a size that is not given. A size the widget already has needs no
                // pinning either.
                bool hasWidth = width != 0 && width != thing->get_width();
                bool hasHeight = height != 0 && height != thing->get_height();
                lang::Dynamic bounds = calcMaxMinSize(data);
                // Nothing is resized unless the element carries limits. A given size is brought
                // within them and then written back as both minimum and maximum: a width of 50
                // with a minimum of 80 becomes 80 to 80, so that _resizeThing makes the widget
                // exactly that wide.
                if (bounds.isObject()) {
                    if (hasWidth) {
                        width = boundedBy(width, bounds, "min_width", "max_width");
                        bounds.setField("min_width", width);
                        bounds.setField("max_width", width);
                    }
                    if (hasHeight) {
                        height = boundedBy(height, bounds, "min_height", "max_height");
                        bounds.setField("min_height", height);
                        bounds.setField("max_height", height);
                    }
                    _resizeThing(resizable, bounds);
                }
            }
            // Takes the widget back to 0 first. _loadPosition adds the element's x and y to the
            // position it finds, so without this the offset of the first pass would count twice.
            thing->set_x(thing->get_x() + -thing->get_x());
            thing->set_y(thing->get_y() + -thing->get_y());
            _loadPosition(data, thing);
        }

        std::string sendTo = U::xml_str(data, "send_to", true);
        if (sendTo == "back" || sendTo == "bottom") _sendTo(thing, -1);
        if (sendTo == "front" || sendTo == "top") _sendTo(thing, 1);

        if (!isGroup) {
            if (auto nested = std::dynamic_pointer_cast<PxUI>(thing); nested && !nested->_postLoaded)
                nested->getEvent("post_load", lang::self(this), lang::Dynamic(), nullptr);
        }
    });
}

void PxUI::_onFinishLoad() {
    if (auto owner = _ptr.lock()) owner->getEvent("finish_load", lang::self(this), lang::Dynamic(), nullptr);
}

std::int32_t PxUI::sortParams(const lang::Dynamic& a, const lang::Dynamic& b) {
    std::int32_t sa = a.field("sort").asInt();
    std::int32_t sb = b.field("sort").asInt();
    if (sa < sb) return -1;
    if (sa > sb) return 1;
    return 0;
}

PxUI::Xml PxUI::unparentXML(const Xml& data) { return U::unparentXML(data); }

PxUI::Params PxUI::readParams(const Xml& data) {
    // Null means that the element has no parameter at all, whereas a list may come back empty when
    // each `param` was incomplete.
    if (!data || !data->element("param")) return nullptr;
    std::vector<lang::Dynamic> records;
    for (const Xml& param : data->elements("param")) {
        auto type = param->get("type");
        auto value = param->get("value");
        // Left out without an error, so the list can be shorter than the number of `param`
        // elements.
        if (!type || !value) continue;
        std::string kind = lower(*type);
        std::int32_t sort = U::xml_i(param, "sort", -1);
        lang::Dynamic v;
        if (kind == "bool" || kind == "boolean") {
            v = U::boolify(*value);
        } else if (kind == "color" || kind == "hex") {
            auto color = PxColor::fromString(*value);
            if (!color) throw lang::Exception("U.parseHex() unable to parse hex String " + *value);
            // Colours travel as signed 32-bit numbers: 0xFFFFFFFF arrives as -1.
            v = static_cast<int>(static_cast<std::int32_t>(*color));
        } else if (kind == "float") {
            v = lang::Std::parseFloat(*value);
        } else if (kind == "int") {
            // Screens read the first parameter as their action id: a value
            // that is no integer is refused rather than passed on as none.
            auto number = lang::Std::parseInt(*value);
            if (!number) throw lang::Exception("the int parameter \"" + *value + "\" is no integer");
            v = static_cast<int>(*number);
        } else {
            v = *value;
        }
        records.push_back(lang::Dynamic::object({{"value", v}, {"sort", static_cast<int>(sort)}}));
    }
    // Stable, so parameters with the same `sort` keep their document order. Those without one
    // carry -1 and come before any that are numbered from 0.
    std::stable_sort(records.begin(), records.end(),
                     [](const lang::Dynamic& a, const lang::Dynamic& b) { return sortParams(a, b) < 0; });
    auto list = std::make_shared<lang::Array>();
    for (const auto& record : records) list->push_back(record.field("value"));
    return list;
}

// Runtime -------------------------------------------------------------------

void PxUI::showThing(const std::string& key, bool visible, std::optional<bool> active) {
    // Resolves the key to a list of names before touching anything. A comma makes it a list, and
    // "*" takes the widgets indexed in this layout, but not its groups.
    std::vector<std::string> names;
    if (U::contains(key, ",")) {
        names = split(key, ",");
    } else if (key == "*") {
        for (const auto& entry : _asset_index)
            if (entry.first != "*") names.push_back(entry.first);
    } else {
        names.push_back(key);
    }
    for (const std::string& name : names) {
        // A widget goes before a group of the same name. Names that match neither are passed over.
        if (Widget thing = getAsset(name)) {
            thing->set_visible(visible);
            if (active) thing->set_active(*active);
        } else if (auto group = getGroup(name)) {
            group->set_visible(visible);
            if (active) group->set_active(*active);
        }
    }
}

void PxUI::getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                    const Params& params) {
    auto owner = _ptr.lock();
    if (!owner) return;
    // A nested layout passes "post_load" up to this layout, its owner,
    // while this layout is passing it down: it has been handled here.
    if (name == "post_load" && _forwardingPostLoad) return;
    owner->getEvent(name, sender, data, params);
    if (name != "post_load") return;
    _forwardingPostLoad = true;
    try {
        // A copy is walked, because what the event sets off may add or remove widgets and so
        // change the index.
        auto assets = _asset_index;
        for (const auto& entry : assets)
            if (auto nested = std::dynamic_pointer_cast<PxUI>(entry.second))
                nested->getEvent("post_load", sender, data, nullptr);
    } catch (...) {
        // Has to be lowered on the way out of an error too, or each later "post_load" would be
        // taken for an echo and dropped.
        _forwardingPostLoad = false;
        throw;
    }
    _forwardingPostLoad = false;
}

lang::Dynamic PxUI::getRequest(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                               const lang::Dynamic& data, const Params& params) {
    // Without an owner the answer is an empty value, which the callers read as "nothing supplied"
    // because it is no instance.
    auto owner = _ptr.lock();
    if (!owner) return lang::Dynamic();
    return owner->getRequest(name, sender, data, params);
}

void PxUI::event(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                 const Params& params) {
    if (auto screen = getLeafUIState()) screen->getEvent(name, sender, data, params);
}

// Follows the substates to the innermost one. Gives null without a game or a state, and also when
// the innermost state is no IPxUIState, even if one further out is.
std::shared_ptr<IPxUIState> PxUI::getLeafUIState() {
    if (!PxG::game) return nullptr;
    std::shared_ptr<PxState> state = PxG::game->_state;
    if (!state) return nullptr;
    while (state->subState) state = state->subState;
    return std::dynamic_pointer_cast<IPxUIState>(state);
}

void PxUI::forceFocus(bool flag, const Widget& widget) {
    if (auto screen = getLeafUIState()) screen->forceFocus(flag, widget);
}

// The old widget has to lose the focus before the new one gains it. Between two drop-downs the
// first step lifts the suppression from all widgets and the second puts it back on all but the new
// one; the other way round, lifting would undo it.
const PxUI::Widget& PxUI::set_focus(const Widget& widget) {
    if (focus) onFocusLost(focus);
    focus = widget;
    if (focus) onFocus(focus);
    return focus;
}

// Matters for drop-downs alone: while one has the focus, the other clickable widgets skip their
// button updates. The member list is copied before the walk, so that a change to the group does
// not disturb it.
void PxUI::onFocus(const Widget& widget) {
    if (!std::dynamic_pointer_cast<IPxUIDropDown>(widget)) return;
    if (auto list = _sprites) {
        auto members = *list;
        for (const auto& member : members) setWidgetSuppression(std::dynamic_pointer_cast<PxSprite>(member), widget, true);
    }
}

void PxUI::onFocusLost(const Widget& widget) {
    if (!std::dynamic_pointer_cast<IPxUIDropDown>(widget)) return;
    if (auto list = _sprites) {
        auto members = *list;
        for (const auto& member : members)
            setWidgetSuppression(std::dynamic_pointer_cast<PxSprite>(member), widget, false);
    }
}

// Walks down through plain groups and stops at each clickable widget, whose parts are not visited.
// The one exception is the drop-down that holds the focus; a second drop-down is suppressed like
// any other widget.
void PxUI::setWidgetSuppression(const std::shared_ptr<PxSprite>& sprite, const Widget& spare, bool suppressed) {
    if (!sprite) return;
    if (auto clickable = std::dynamic_pointer_cast<IPxUIClickable>(sprite)) {
        bool spared = std::dynamic_pointer_cast<IPxUIDropDown>(sprite) && spriteOf(spare) == sprite;
        if (!spared) clickable->set_skipButtonUpdate(suppressed);
        return;
    }
    if (auto group = std::dynamic_pointer_cast<PxUIGroup>(sprite)) {
        if (auto list = group->_sprites) {
            auto members = *list;
            for (const auto& member : members)
                setWidgetSuppression(std::dynamic_pointer_cast<PxSprite>(member), spare, suppressed);
        }
    }
}

// While the input delay runs, the members are not updated at all. The delay ends when the sum is
// greater than the set time and not merely equal: with 0.5 and frames of 0.25, the third frame
// reaches 0.75, ends it and already updates the members.
void PxUI::update(double elapsed) {
    if (do_safe_input_delay) {
        _safe_input_delay_elapsed += PxG::elapsed;
        if (!(_safe_input_delay_elapsed > safe_input_delay_time)) return;
        do_safe_input_delay = false;
    }
    Super::update(elapsed);
}

// Keys are kept once each. After cleanup or destroy the list no longer exists and further keys are
// ignored.
void PxUI::addToCleanup(const std::string& key) {
    if (!_assetsToCleanUp) return;
    if (std::find(_assetsToCleanUp->begin(), _assetsToCleanUp->end(), key) == _assetsToCleanUp->end())
        _assetsToCleanUp->push_back(key);
}

void PxUI::addToScaledAssets(const std::string& key) {
    if (!_scaledAssets) return;
    if (std::find(_scaledAssets->begin(), _scaledAssets->end(), key) == _scaledAssets->end())
        _scaledAssets->push_back(key);
}

// Removes the collected keys from the bitmap cache and drops both lists, so it has an effect once.
// The scaled keys are just forgotten here, not removed from the cache.
void PxUI::cleanup() {
    if (_assetsToCleanUp && PxG::bitmap)
        for (const std::string& key : *_assetsToCleanUp) PxG::bitmap->removeByKey(key);
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
}

// The indexes are additional references to widgets that the member lists hold, so they are emptied
// before Super::destroy deals with the members.
void PxUI::destroy() {
    _group_index.clear();
    _asset_index.clear();
    for (auto& entry : _tag_index) entry.second.clear();
    _tag_index.clear();
    _definition_index.clear();
    _variable_index.clear();
    _mode_index.clear();
    _ptr.reset();
    _superIndexUI.reset();
    _ptr_tongue.reset();
    if (cursorLists) {
        for (auto& list : *cursorLists) list.clear();
        cursorLists.reset();
    }
    _failure_checks.reset();
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
    // Set directly and not through set_focus, so that onFocusLost does not walk the members in the
    // middle of the teardown.
    focus = nullptr;
    Super::destroy();
}

// Conditions, variables and modes ------------------------------------------

bool PxUI::_loadTest(const Xml& data) {
    // An element passes when all conditions on it hold: its own, if it is a load_if, and each
    // load_if child that has no children. A load_if child with children is a container, whose
    // condition counts for its contents and not for the parent.
    if (!data) return false;
    if (lower(data->name()) == "load_if" && !_loadTestSub(data)) return false;
    for (const Xml& child : data->elements("load_if"))
        if (!child->hasChildNodes() && !_loadTestSub(child)) return false;
    return true;
}

// Tests each kind of condition the element carries, and every one has to come out as `is` says.
// With is="false", an aspect ratio and a resolution, both must fail to match. An element without
// any condition passes.
bool PxUI::_loadTestSub(const Xml& data) {
    bool is = U::xml_bool(data, "is", true);

    double aspect = U::xml_f(data, "aspect_ratio", -1);
    if (aspect != -1) {
        double ratio = static_cast<double>(PxG::width) / PxG::height;
        double diff = std::fabs(ratio - aspect);
        bool result;
        if (data->has("tolerance")) {
            result = !(diff > U::xml_f(data, "tolerance"));
        } else if (data->has("tolerance_plus") || data->has("tolerance_minus")) {
            // The two tolerances limit one side each, and -1 leaves a side open. For aspect_ratio
            // 1.5 with tolerance_plus 0.2, a screen of 1.6 passes, one of 1.78 is too wide, and
            // any narrower screen passes.
            double plus = U::xml_f(data, "tolerance_plus", -1);
            double minus = U::xml_f(data, "tolerance_minus", -1);
            result = true;
            if (ratio > aspect && plus != -1 && diff > plus) result = false;
            if (ratio < aspect && minus != -1 && diff > minus) result = false;
        } else {
            result = !(diff > 0.1);
        }
        if (result != is) return false;
    }

    if (auto resolution = U::xml_pt(data, "resolution")) {
        // Read as a point here, one tolerance per axis, while the aspect ratio test reads the same
        // attribute as a single number. Without it the resolution has to match exactly.
        auto tolerance = U::xml_pt(data, "tolerance");
        double tx = tolerance ? tolerance->x : 0;
        double ty = tolerance ? tolerance->y : 0;
        bool result = !(std::fabs(resolution->x - PxG::width) > tx || std::fabs(resolution->y - PxG::height) > ty);
        if (result != is) return false;
    }

    std::string flag = U::xml_str(data, "trelkdef", true);
    if (!flag.empty()) {
        // value="false" turns the question round and holds when checkTrelkdef denies the flag.
        bool result = U::xml_bool(data, "value", true) == U::checkTrelkdef(flag);
        if (result != is) return false;
    }

    std::string variable = U::xml_str(data, "variable");
    if (variable.empty()) return true;
    auto parsed = parseVarValue(variable);
    // A text without an operator is no comparison. Returning `is` lets it pass by default and fail
    // with is="false".
    if (!parsed) return is;
    std::string type = U::xml_str(data, "type", true, "string");
    return checkVariable(parsed->variable, parsed->value, type, parsed->op) == is;
}

// Longer operators are tried before the shorter ones they contain. "a!==b" splits at "!==" into
// "a" and "b"; had "==" been first, the left part would be "a!". The text must fall into exactly
// two parts, so "a=b=c" gives none.
std::optional<PxUI::VarValue> PxUI::parseVarValue(const std::string& text) {
    for (const char* op : {"!==", "==", "!=", "<=", ">=", "=", "<", ">"}) {
        auto parts = split(text, op);
        if (parts.size() == 2) return VarValue{parts[0], op, parts[1]};
    }
    return std::nullopt;
}

std::optional<std::string> PxUI::getVariable(const std::string& name, bool recursive) const {
    // The nearest layout decides: a variable set here hides one of the same name in the super
    // layout, even when its value is empty.
    if (auto it = _variable_index.find(name); it != _variable_index.end()) return it->second;
    if (recursive)
        if (auto super = _superIndexUI.lock()) return super->getVariable(name, true);
    return std::nullopt;
}

void PxUI::setVariable(const std::string& name, const std::string& value) { _variable_index[name] = value; }

bool PxUI::checkVariable(const std::string& name, const std::string& value, const std::string& type,
                         const std::string& op, bool recursive) const {
    // An unknown variable compares as an empty text, so testing it for equality with "" holds. An
    // empty operator means "==".
    std::string stored = getVariable(name, recursive).value_or("");
    return U::compareStringVars(stored, value, type, op.empty() ? "==" : op);
}

PxUI::Xml PxUI::getMode(const std::string& name, bool recursive) const {
    if (auto it = _mode_index.find(name); it != _mode_index.end() && it->second) return it->second;
    if (recursive)
        if (auto super = _superIndexUI.lock()) return super->getMode(name, true);
    return nullptr;
}

void PxUI::setMode(const std::string& name, const std::string& target) {
    // Choosing the current mode again does nothing, so its steps are not repeated. The name is
    // stored further down even when no such mode is found.
    if (_curr_mode == name) return;
    Xml mode = getMode(name);
    _curr_mode = name;
    // With a target the nested layout alone switches, and it looks the mode up for itself. The
    // steps below are not run on this layout.
    if (!target.empty()) {
        if (auto nested = std::dynamic_pointer_cast<PxUI>(getAsset(target))) nested->setMode(name, "");
        return;
    }
    if (!mode) return;
    for (const Xml& original : mode->elements()) {
        atElement(original, [&] {
            // Evaluated at each switch and not when the mode is filed, so that the language and
            // window size of that moment count.
            Xml child = applyNodeConditionals(original);
            std::optional<bool> active;
            // Stays unset when the attribute is missing or empty; showThing then changes
            // visibility and leaves the active state alone.
            if (auto text = child->get("active"); text && !text->empty()) active = U::xml_bool(child, "active", false);
            if (!_loadTest(child)) return;
            std::string kind = lower(child->name());
            if (kind == "align") {
                _alignThing(child);
            } else if (kind == "change") {
                _changeThing(child);
            } else if (kind == "hide") {
                showThing(U::xml_name(child), false, active);
            } else if (kind == "position") {
                if (Widget thing = getAsset(U::xml_name(child))) _loadPosition(child, thing);
            } else if (kind == "show") {
                showThing(U::xml_name(child), true, active);
            }
        });
    }
}

PxUI::Xml PxUI::applyNodeConditionals(const Xml& data) {
    // An element without any of the three kinds is returned itself, which callers can tell by
    // comparing pointers. Otherwise the changes go into a copy, and the document can be read again
    // under another locale or size. The kinds are applied in a fixed order, so a window change
    // wins over a locale change of the same attribute.
    if (!data->element("locale") && !data->element("trelkdef") && !data->element("window")) return data;
    Xml copy = data->copy();
    for (const char* kind : {"locale", "trelkdef", "window"})
        if (copy->element(kind)) applyNodeChanges(copy, kind);
    return copy;
}

// Writes the attributes of matching `change` children into `data`, so the caller must pass a copy.
// On a 1280 by 720 window the text to match is "1280,720", and a child `window` of that name with
// a change of width 300 sets width 300. Without a tongue the locale children are left out.
PxUI::Xml PxUI::applyNodeChanges(const Xml& data, const std::string& kind) {
    std::string current;
    if (kind == "locale") {
        if (!_ptr_tongue) return data;
        current = lower(_ptr_tongue->get_locale());
    } else if (kind == "window") {
        current = std::to_string(PxG::width) + "," + std::to_string(PxG::height);
    }
    for (const Xml& child : data->elements(kind)) {
        std::string name = U::xml_name(child);
        // Here each child is tested by its own name instead of against one common text, so several
        // can apply; on the same attribute the later child wins.
        if (kind == "trelkdef") current = U::checkTrelkdef(name) ? name : "";
        if (name != current) continue;
        for (const Xml& change : child->elements("change"))
            for (const auto& [key, value] : change->attributes()) data->set(key, value);
    }
    return data;
}

void PxUI::_changeThing(const Xml& data) {
    Widget thing = getAsset(U::xml_name(data));
    if (!thing) return;
    // -1 marks a side that the element does not mention.
    double width = -1;
    double height = -1;
    for (const auto& attribute : data->attributes()) {
        const std::string& key = attribute.first;
        if (key == "width") {
            width = _loadWidth(data);
        } else if (key == "height") {
            height = _loadHeight(data);
        } else if (key == "label") {
            std::string text = getText(U::xml_str(data, "label"), U::xml_str(data, "context", true, "ui"), true,
                                       U::xml_str(data, "code", true));
            if (auto labeled = std::dynamic_pointer_cast<ILabeled>(thing))
                if (auto label = labeled->getLabel()) label->set_text(text);
        } else if (key == "text") {
            if (auto widget = std::dynamic_pointer_cast<PxUIText>(thing))
                widget->set_text(_loadString(data, "text"));
        }
    }
    // Runs after all attributes have been read, so that a change of both sides costs one resize. A
    // side not mentioned keeps the widget's current size.
    auto resizable = std::dynamic_pointer_cast<IResizable>(thing);
    if (resizable && (width != -1 || height != -1)) {
        if (width == -1) width = resizable->get_width();
        if (height == -1) height = resizable->get_height();
        resizable->resize(width, height);
    }
    if (data->element("param"))
        if (auto hasParams = std::dynamic_pointer_cast<IHasParams>(thing)) hasParams->set_params(readParams(data));
}

// Compares the width or height of a widget with a limit and records by how much it is passed. A
// text 120 wide with compare ">" and value "100" fires and leaves 20 in failed_by. An unknown
// target does not fire.
bool PxUI::_checkFailure(const Xml& data) {
    std::string target = U::xml_str(data, "target", true);
    std::string property = U::xml_str(data, "property", true);
    std::string compare = U::xml_str(data, "compare", true);
    std::string value = U::xml_str(data, "value", true);
    Widget thing = getAsset(target);
    if (!thing) return false;
    bool vertical = property == "h" || property == "height";
    bool horizontal = property == "w" || property == "width";
    double measured = vertical ? thing->get_height() : horizontal ? thing->get_width() : 0;
    // A percentage is taken of the screen along the measured side: "50%" of a width of 800 gives
    // 400. A value that is neither a percentage nor a number means no check.
    double limit;
    double percent = U::perc_to_float(value);
    if (!std::isnan(percent)) {
        limit = vertical ? percent * screenHeight() : horizontal ? percent * screenWidth() : 0;
    } else {
        if (!U::isStrNum(value)) return false;
        limit = lang::Std::parseFloat(value);
    }
    bool fires = false;
    double by = 0;
    if (compare == "<") {
        fires = limit > measured;
        by = limit - measured;
    } else if (compare == "<=") {
        fires = limit >= measured;
        by = limit - measured;
    } else if (compare == "=" || compare == "==") {
        fires = measured == limit;
        by = std::fabs(measured - limit);
    } else if (compare == ">") {
        fires = measured > limit;
        by = measured - limit;
    } else if (compare == ">=") {
        fires = measured >= limit;
        by = measured - limit;
    }
    // Left alone by a check that does not fire, so the amount belongs to the check that did.
    if (fires) failed_by = by;
    return fires;
}

// Lookups -------------------------------------------------------------------

PxUI::Widget PxUI::getAsset(const std::string& key, bool recursive) const {
    // An entry that holds null still ends the search here, whereas getGroup, getMode and
    // getDefinition pass over null entries and go on.
    if (auto it = _asset_index.find(key); it != _asset_index.end()) return it->second;
    if (recursive)
        if (auto super = _superIndexUI.lock()) return super->getAsset(key, true);
    return nullptr;
}

bool PxUI::hasAsset(const std::string& key, bool recursive) const {
    if (_asset_index.count(key)) return true;
    if (recursive)
        if (auto super = _superIndexUI.lock()) return super->hasAsset(key, true);
    return false;
}

std::shared_ptr<PxUIGroup> PxUI::getGroup(const std::string& key, bool recursive) const {
    if (auto it = _group_index.find(key); it != _group_index.end() && it->second) return it->second;
    if (recursive)
        if (auto super = _superIndexUI.lock()) return super->getGroup(key, true);
    return nullptr;
}

PxUI::Xml PxUI::getDefinition(const std::string& key, bool recursive) const {
    // The order is: the plain name here, then everything the super layout can find, its included
    // definitions among it, and last the included ones of this layout. The test for the prefix
    // ends the recursion, as the second call already carries it.
    if (auto it = _definition_index.find(key); it != _definition_index.end() && it->second) return it->second;
    if (recursive)
        if (auto super = _superIndexUI.lock())
            if (Xml found = super->getDefinition(key, true)) return found;
    if (!U::contains(key, "include:")) return getDefinition("include:" + key, recursive);
    return nullptr;
}

std::shared_ptr<PxUIGroup> PxUI::getAssetGroup(const std::string& key, const Widget& thing) const {
    Widget widget = thing;
    if (!widget && !key.empty()) widget = getAsset(key);
    auto sprite = spriteOf(widget);
    if (!sprite) return nullptr;
    // Looks through the groups of this layout by name order and takes the first that holds the
    // sprite.
    for (const auto& entry : _group_index)
        if (entry.second && entry.second->hasThis(sprite)) return entry.second;
    return nullptr;
}

bool PxUI::addAsset(const Widget& thing, const std::string& key, const std::string& groupName, bool recursive) {
    // A taken key is refused, unlike in _loadSub, where a later element replaces the earlier one.
    // An unknown group name puts the widget into the layout itself.
    if (_asset_index.count(key)) return false;
    addMember(getGroup(groupName, recursive), thing, true);
    _asset_index[key] = thing;
    return true;
}

void PxUI::setSuperIndex(const std::shared_ptr<PxUI>& ui) {
    // Follows the chain upwards from the new super layout and leaves everything as it is when this
    // layout turns up in it. A ring would make the recursive lookups run without end. Null passes
    // and clears the link.
    for (auto s = ui; s; s = s->_superIndexUI.lock())
        if (s.get() == this) return;
    _superIndexUI = ui;
}

// Changes the place of a sprite within the member list that holds it, a named group's or this
// layout's own: -1 moves it to the beginning and 1 to the end. The list is edited directly, so the
// sprite is neither removed from the group nor added again.
void PxUI::_sendTo(const Widget& thing, std::int32_t direction) {
    auto sprite = spriteOf(thing);
    if (!sprite) return;
    std::shared_ptr<PxUIGroup> group = getAssetGroup("", thing);
    if (!group) {
        if (!hasThis(sprite)) return;
        group = std::static_pointer_cast<PxUIGroup>(lang::self(this));
    }
    if (direction != -1 && direction != 1) return;
    auto list = group->_sprites;
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), sprite);
    if (it == list->end()) return;
    list->erase(it);
    if (direction == -1)
        list->insert(list->begin(), sprite);
    else
        list->push_back(sprite);
}

std::int32_t PxUI::screenWidth() const {
    // Measured on the "screen" region, so that a screen_override governs the percentages. Without
    // such a region the size of the game counts.
    if (hasAsset("screen"))
        if (Widget screen = getAsset("screen")) return lang::Std::toInt(screen->get_width());
    return PxG::width;
}

double PxUI::screenHeight() const {
    if (hasAsset("screen"))
        if (Widget screen = getAsset("screen")) return lang::Std::toInt(screen->get_height());
    return PxG::height;
}

// Expressions and placement ---------------------------------------------------

namespace {

bool horizontalTarget(const std::string& target) { return target == "w" || target == "width"; }
bool verticalTarget(const std::string& target) { return target == "h" || target == "height"; }

// The reference pattern: a name, a dot and a property ("back.right").
const Regex& referencePattern() {
    static const std::shared_ptr<Regex> pattern = lang::make<Regex>("[\\w]+\\.[\\w]+");
    return *pattern;
}

// Whether `text` ends with "pt" at the first place it holds "pt".
bool endsInPoints(const std::string& text) {
    // "10pt" holds it at position 2, and 2 + 2 is its length. A text with a second "pt" further on
    // does not qualify, since the first one decides.
    std::size_t at = text.find("pt");
    return at != std::string::npos && at + 2 == text.size();
}

std::int32_t toWhole(double value) { return lang::Std::toInt(value); }

lang::Dynamic colorValue(PxColor color) { return lang::Dynamic(static_cast<int>(static_cast<std::int32_t>(color))); }

lang::Dynamic colorValue(const std::optional<PxColor>& color) {
    return color ? colorValue(*color) : lang::Dynamic();
}

// The pixels of a cache key or a known image; null otherwise (never an
// error for an id the asset library does not know).
std::shared_ptr<platform::BitmapData> bitmapOf(const std::string& key, bool useCache = true) {
    // With useCache false, the cached graphic of that key is passed over and the asset library is
    // asked for a bitmap outside its cache.
    if (key.empty()) return nullptr;
    if (useCache && PxG::bitmap)
        if (auto graphic = PxG::bitmap->getByKey(key); graphic && graphic->bitmap) return graphic->bitmap;
    if (!platform::Assets::exists(key)) return nullptr;
    return platform::Assets::getBitmapData(key, useCache);
}

// The tile flags of a `tile` text.
std::int32_t tileFlags(const std::string& text) {
    if (text == "h" || text == "horizontal") return PxUI9SliceSprite::TILE_HORIZONTAL;
    if (text == "v" || text == "vertical") return PxUI9SliceSprite::TILE_VERTICAL;
    if (text == "all" || text == "both" || text == "hv" || text == "true" || text == "vh")
        return PxUI9SliceSprite::TILE_BOTH;
    return PxUI9SliceSprite::TILE_NONE;
}

// A colour text: empty gives 0, anything else must be a colour.
PxColor colorText(const std::string& text) {
    if (text.empty()) return PxColor(0);
    auto color = PxColor::fromString(text);
    if (!color) throw lang::Exception("U.parseHex() unable to parse hex String " + text);
    return *color;
}

// Takes a widget the builder made but does not use out of the way.
void discard(const std::shared_ptr<lang::Object>& object) {
    if (auto destroyable = std::dynamic_pointer_cast<IPxDestroyable>(object)) destroyable->destroy();
}

std::string numberText(double value) { return lang::Std::floatToString(value); }

}  // namespace

// Evaluates a size text by trying its forms in turn: number, percentage, points, "stretch:",
// "asset:" and a reference such as "back.right". For "w" on a screen 800 wide, "50%" gives 400;
// "2pt" with a point width of 3 gives 6. What fits no form gives the default.
double PxUI::_getDataSize(const std::string& target, const std::string& str, double def) {
    auto evaluate = [&]() -> double {
        if (U::isStrNum(str)) return lang::Std::parseFloat(str);
        double percent = U::perc_to_float(str);
        if (!std::isnan(percent)) {
            if (horizontalTarget(target)) return percent * screenWidth();
            if (verticalTarget(target)) return percent * screenHeight();
            if (target == "scale" || target == "scale_x" || target == "scale_y") return percent;
            return def;
        }
        // A number of points; decimal points ("1.5pt") read as points too,
        // not as a reference to a widget named "1".
        if (endsInPoints(str)) {
            std::string number = str.substr(0, str.size() - 2);
            if (!number.empty() && U::isStrNum(number)) {
                if (horizontalTarget(target)) return lang::Std::parseFloat(number) * _pointX;
                if (verticalTarget(target)) return lang::Std::parseFloat(number) * _pointY;
                return def;
            }
        }
        if (U::startsWith(str, "stretch:")) {
            std::vector<std::string> parts = split(U::removeAll(str, "stretch:"), ",");
            // The size is the gap between two things: from the far side of the first to the near
            // side of the second. With a widget at x 10 that is 30 wide and another at x 100, this
            // is 100 - 40 = 60. A name that leads nowhere yields -1, and the default is used.
            double a = _getStretch(0, target, parts[0]);
            double b = parts.size() > 1 ? _getStretch(1, target, parts[1]) : -1;
            return a != -1 && b != -1 ? b - a : def;
        }
        if (U::startsWith(str, "asset:")) return _getStretch(1, target, U::removeAll(str, "asset:"));
        if (referencePattern().match(str)) return _getStretch(1, target, str);
        return def;
    };
    double value = evaluate();
    // A division by 0 or an overflowing power is no size.
    return std::isfinite(value) ? value : def;
}

// Reads one value with at most one operation after it. For a widget whose right edge is at 40,
// "back.right+10" gives 50. An operand in points is multiplied by the point size of the axis
// first.
double PxUI::_getStretch(std::int32_t edge, const std::string& target, const std::string& str) {
    std::optional<Operation> operation = _getOperation(str);
    double operand = 0;
    if (operation) {
        operand = operation->operand;
        if (operation->points) operand *= horizontalTarget(target) ? _pointX : _pointY;
    }
    double value = getAssetProperty(edge, target, operation ? operation->left : str);
    // Has to be tested before the operation: "missing+10" would otherwise come out as 9 and pass
    // for a real size.
    if (value == -1) return -1;
    return operation ? _doOperation(value, operation->op, operand) : value;
}

// Splits a text into left side, operator and operand: "back.width/2" becomes "back.width", "/" and
// 2. No operator, or one at the very end, gives no operation, and the caller then reads the whole
// text as a name.
std::optional<PxUI::Operation> PxUI::_getOperation(const std::string& str) {
    std::size_t at = std::string::npos;
    // A character that is absent gives npos, the largest value there is, so the minimum is the
    // first operator of any kind.
    for (char op : {'+', '-', '*', '/', '^'}) at = std::min(at, str.find(op));
    if (at == std::string::npos || at + 1 == str.size()) return std::nullopt;
    Operation operation;
    operation.left = str.substr(0, at);
    operation.op = str.substr(at, 1);
    std::string right = str.substr(at + 1);
    std::string number = right;
    if (endsInPoints(right)) {
        operation.points = true;
        number = U::removeAll(right, "pt");
    }
    operation.operand = lang::Std::parseFloat(number);
    // What is no number may be a property of a widget, as in "title.width+icon.width".
    if (std::isnan(operation.operand)) operation.operand = getAssetProperty(1, "", right);
    // An operand of 0 is accepted when it is written as "0". Any other text that comes to 0 is
    // treated as no operation.
    if (operation.operand != 0 || right == "0") return operation;
    return std::nullopt;
}

double PxUI::_doOperation(double left, const std::string& op, double right) {
    // Dividing by 0 gives an infinity or NaN, which the callers filter out with isfinite. An
    // unknown operator leaves the left side as it is.
    if (op == "+") return left + right;
    if (op == "-") return left - right;
    if (op == "*") return left * right;
    if (op == "/") return left / right;
    if (op == "^") return std::pow(left, right);
    return left;
}

// Looks up "name" or "name.property". The name is tried as a widget first, so a widget called
// "right" hides the screen edge of that name. -1 means that the name is unknown.
double PxUI::getAssetProperty(std::int32_t edge, const std::string& target, const std::string& str) {
    std::string name = str;
    std::string property;
    if (U::contains(str, ".")) {
        std::vector<std::string> parts = split(str, ".");
        name = parts[0];
        property = parts.size() > 1 ? parts[1] : "";
    }
    Widget thing = getAsset(name);
    if (!thing) {
        if (name == "bottom" || name == "down") return screenHeight();
        if (name == "left" || name == "top" || name == "up") return 0;
        if (name == "right") return screenWidth();
        if (U::isStrNum(name)) return lang::Std::parseFloat(name);
        return -1;
    }
    double x = thing->get_x(), y = thing->get_y(), w = thing->get_width(), h = thing->get_height();
    bool vertical = verticalTarget(target), horizontal = horizontalTarget(target);
    if (property.empty()) {
        if (!vertical && !horizontal) return 0;
        // Without a property the edge chooses the side: 0 is the far one and 1 the near one. For a
        // widget at x 10 that is 30 wide they are 40 and 10, which is what a stretch needs to
        // measure the gap between two widgets.
        if (edge == 0) return vertical ? y + h : x + w;
        if (edge == 1) return vertical ? y : x;
        return 0;
    }
    if (property == "bottom" || property == "down") return y + h;
    if (property == "center") return vertical ? y + h / 2 : horizontal ? x + w / 2 : 0;
    if (property == "centerx") return vertical || horizontal ? 0 : x + w / 2;
    if (property == "centery") return vertical || horizontal ? 0 : y + h / 2;
    if (property == "halfheight") return h / 2;
    if (property == "halfwidth") return w / 2;
    if (property == "height") return h;
    if (property == "right") return x + w;
    if (property == "top" || property == "up" || property == "y") return y;
    if (property == "width") return w;
    if (property == "left" || property == "x") return x;
    return 0;
}

// A missing attribute is replaced by the default written as text, so both go through the same
// evaluation and rounding. An attribute that is present but cannot be read gives the default as
// well. The element's `round` goes before defaultRound.
double PxUI::_loadWidth(const Xml& data, double def, const std::string& attribute, const std::string& defaultRound) {
    std::string text = data && data->has(attribute) ? U::xml_str(data, attribute, true) : numberText(def);
    return doRound(_getDataSize("w", text, def), getRound(data, defaultRound));
}

double PxUI::_loadHeight(const Xml& data, double def, const std::string& attribute, const std::string& defaultRound) {
    std::string text = data && data->has(attribute) ? U::xml_str(data, attribute, true) : numberText(def);
    return doRound(_getDataSize("h", text, def), getRound(data, defaultRound));
}

double PxUI::_loadScale(const Xml& data, double def, const std::string& attribute) {
    return _loadHeight(data, def, attribute, "none");
}

double PxUI::_loadScaleX(const Xml& data, double def) { return _loadWidth(data, def, "scale_x", "none"); }

double PxUI::_loadScaleY(const Xml& data, double def) { return _loadHeight(data, def, "scale_y", "none"); }

Rounding PxUI::getRound(const Xml& data, const std::string& def) {
    std::string text = U::xml_str(data, "round", true, def);
    if (text == "-1" || text == "down" || text == "floor") return Rounding::Floor;
    if (text == "1" || text == "ceil" || text == "ceiling" || text == "up") return Rounding::Ceil;
    if (text == "0" || text == "round" || text == "true") return Rounding::Round;
    return Rounding::None;
}

double PxUI::doRound(double value, Rounding round) {
    // An infinity (no maximum) or NaN stays as it is.
    if (!std::isfinite(value)) return value;
    switch (round) {
        case Rounding::Floor: return lang::Std::toInt(std::floor(value));
        case Rounding::Ceil: return lang::Std::toInt(std::ceil(value));
        // Halves go up on both sides of 0: 2.5 becomes 3 and -2.5 becomes -2.
        case Rounding::Round: return lang::Std::toInt(std::floor(value + 0.5));
        case Rounding::None: break;
    }
    return value;
}

// x and y set one axis each, and `value` sets both, but is read just when neither x nor y is at
// least 1. With x="2" alone, _pointX becomes 2 and _pointY stays. Points used in here are measured
// with the point size valid so far.
void PxUI::_loadPointSize(const Xml& data) {
    Xml child = data ? data->element("point_size") : nullptr;
    if (!child) return;
    double px = _loadWidth(child, -1, "x");
    double py = _loadHeight(child, -1, "y");
    if (py < 1 && px < 1) {
        py = _loadHeight(child, -1, "value");
        px = py;
    }
    if (px > 0) _pointX = px;
    if (py > 0) _pointY = py;
}

// Places a widget in steps, where a later one overrides an earlier one on the same axis: anchor,
// centring in the game, centring on another widget. The x and y offsets are added at the end. An
// element with none of the first three moves the widget from where it stands, so a second call
// moves it again.
void PxUI::_loadPosition(const Xml& data, const Widget& thing) {
    if (!data || !thing) return;
    double offsetX = _loadWidth(data, 0, "x");
    double offsetY = _loadHeight(data, 0, "y");
    bool centerX = U::xml_bool(data, "center_x");
    bool centerY = U::xml_bool(data, "center_y");
    std::string centerOn = U::xml_str(data, "center_on");
    std::string centerOnX = U::xml_str(data, "center_on_x");
    std::string centerOnY = U::xml_str(data, "center_on_y");

    std::string anchorX, anchorY, flushX, flushY;
    double ax = 0, ay = 0;
    if (Xml anchor = data->element("anchor")) {
        anchorX = U::xml_str(anchor, "x");
        anchorY = U::xml_str(anchor, "y");
        Rounding round = getRound(anchor);
        ax = doRound(_getAnchorPos(thing, "x", anchorX), round);
        ay = doRound(_getAnchorPos(thing, "y", anchorY), round);
        flushX = U::xml_str(anchor, "x-flush", true);
        flushY = U::xml_str(anchor, "y-flush", true);
    }
    // The flush says which edge of the widget lies on the anchor position. For a widget 100 wide,
    // anchor "right" on a screen of 800 with flush "right" gives 800 - 100 = 700, so it ends at
    // the screen's edge. An axis without an anchor text keeps its coordinate.
    if (!anchorX.empty() || !anchorY.empty()) {
        if (flushX == "center") ax -= thing->get_width() / 2;
        else if (flushX == "right") ax -= thing->get_width();
        if (flushY == "bottom" || flushY == "down") ay -= thing->get_height();
        else if (flushY == "center") ay -= thing->get_height() / 2;
        if (!anchorX.empty()) thing->set_x(ax);
        if (!anchorY.empty()) thing->set_y(ay);
    }
    // Centred in the game's own size, not in the "screen" region that percentages and anchors use.
    if (centerX) thing->set_x((PxG::width - thing->get_width()) * 0.5);
    if (centerY) thing->set_y((PxG::height - thing->get_height()) * 0.5);
    auto centerOnAxis = [&](const Widget& other, bool horizontal) {
        if (horizontal) thing->set_x(other->get_x() + (other->get_width() - thing->get_width()) * 0.5);
        else thing->set_y(other->get_y() + (other->get_height() - thing->get_height()) * 0.5);
    };
    // center_on covers both axes and shuts out center_on_x and center_on_y, even when its widget
    // is not found.
    if (!centerOn.empty()) {
        if (Widget other = getAsset(centerOn)) {
            centerOnAxis(other, true);
            centerOnAxis(other, false);
        }
    } else {
        if (Widget other = centerOnX.empty() ? nullptr : getAsset(centerOnX)) centerOnAxis(other, true);
        if (Widget other = centerOnY.empty() ? nullptr : getAsset(centerOnY)) centerOnAxis(other, false);
    }
    thing->set_x(thing->get_x() + offsetX);
    thing->set_y(thing->get_y() + offsetY);
}

// Gives the coordinate an anchor text stands for. The edge words are tested before any widget is
// looked up, unlike in getAssetProperty, so here a widget named "right" does not hide the screen
// edge.
double PxUI::_getAnchorPos(const Widget&, const std::string& axis, const std::string& str) {
    if (str.empty() || str == "left" || str == "top" || str == "up") return 0;
    if (str == "right") return screenWidth();
    if (str == "bottom" || str == "down") return screenHeight();
    if (str == "center") return axis == "x" ? screenWidth() * 0.5 : axis == "y" ? screenHeight() * 0.5 : 0;
    double percent = U::perc_to_float(str);
    if (!std::isnan(percent)) return axis == "x" ? percent * screenWidth() : axis == "y" ? percent * screenHeight() : 0;
    if (referencePattern().match(str)) {
        // The axis is passed on as a size target because some properties depend on it:
        // "back.center" is the middle of the width for x and of the height for y.
        double value = _getStretch(1, axis == "x" ? "w" : axis == "y" ? "h" : "", str);
        return std::isfinite(value) ? value : 0;
    }
    return 0;
}

// Collects the size limits of an element into a record, or gives an empty value when it has none,
// which callers test with isObject.
lang::Dynamic PxUI::calcMaxMinSize(const Xml& data) {
    const double infinity = std::numeric_limits<double>::infinity();
    double minW = 0, minH = 0, maxW = infinity, maxH = infinity;
    auto measure = [&](const Xml& child, double def, double& w, double& h) {
        Rounding round = getRound(child);
        w = doRound(_getDataSize("w", U::xml_str(child, "width"), def), round);
        h = doRound(_getDataSize("h", U::xml_str(child, "height"), def), round);
    };
    if (!data) return lang::Dynamic();
    // The first kind present decides and the others are not read. Among several children the last
    // exact_size counts, the largest min_size and the smallest max_size.
    if (auto children = data->elements("exact_size"); !children.empty()) {
        for (const Xml& child : children) {
            measure(child, 0, minW, minH);
            maxW = minW;
            maxH = minH;
        }
    } else if (auto children = data->elements("min_size"); !children.empty()) {
        for (const Xml& child : children) {
            double w, h;
            measure(child, 0, w, h);
            minW = std::max(minW, w);
            minH = std::max(minH, h);
        }
    } else if (auto children = data->elements("max_size"); !children.empty()) {
        for (const Xml& child : children) {
            double w, h;
            measure(child, infinity, w, h);
            maxW = std::min(maxW, w);
            maxH = std::min(maxH, h);
        }
    } else {
        return lang::Dynamic();
    }
    // A maximum of 0 or less means no maximum. An exact_size with just a width of 50 leaves both
    // height limits at 0, and this line opens the height again, so that just the width is fixed.
    if (maxW <= 0) maxW = infinity;
    if (maxH <= 0) maxH = infinity;
    return lang::Dynamic::object(
        {{"min_width", minW}, {"min_height", minH}, {"max_width", maxW}, {"max_height", maxH}});
}

// Resizes at most once, and not at all when the widget already lies within its limits. The minimum
// is looked at first; the maximum counts when the minimum did not apply.
void PxUI::_resizeThing(const std::shared_ptr<IResizable>& thing, const lang::Dynamic& bounds) {
    if (!thing || !bounds.isObject()) return;
    double w = thing->get_width(), h = thing->get_height();
    bool changed = false;
    auto fit = [&](double& value, const char* minField, const char* maxField) {
        lang::Dynamic min = bounds.field(minField), max = bounds.field(maxField);
        if (min.isNumber() && value < min.asFloat()) {
            value = min.asFloat();
            changed = true;
        } else if (max.isNumber() && value > max.asFloat()) {
            value = max.asFloat();
            changed = true;
        }
    };
    fit(w, "min_width", "max_width");
    fit(h, "min_height", "max_height");
    if (changed) thing->resize(w, h);
}

// The point is used as a pair: x holds the ratio and y the axis it belongs to, 0 for
// resize_ratio_x and 1 for resize_ratio_y. The plain attribute takes the caller's axis, and a
// ratio of -1 means none.
std::shared_ptr<PxPoint> PxUI::getResizeRatio(const Xml& data, std::int32_t defaultAxis) {
    std::string x = U::xml_str(data, "resize_ratio_x", true);
    if (!x.empty()) return lang::make<PxPoint>(lang::Std::parseFloat(x), 0);
    std::string y = U::xml_str(data, "resize_ratio_y", true);
    if (!y.empty()) return lang::make<PxPoint>(lang::Std::parseFloat(y), 1);
    return lang::make<PxPoint>(U::xml_f(data, "resize_ratio", -1), defaultAxis);
}

// Anchors and alignment -------------------------------------------------------

std::shared_ptr<Anchor> PxUI::_loadAnchor(const Xml& data) {
    // The offsets stand on the element itself and the sides on its `anchor` child. With nothing
    // filled in there, the thing is put just outside the right edge of its destination with the
    // tops level.
    double xOffset = _loadWidth(data, 0, "x");
    double yOffset = _loadHeight(data, 0, "y");
    Xml anchor = data ? data->element("anchor") : nullptr;
    if (!anchor) return nullptr;
    return lang::make<Anchor>(xOffset, yOffset, U::xml_str(anchor, "x", true, "right"),
                              U::xml_str(anchor, "y", true, "top"), U::xml_str(anchor, "x-flush", true, "left"),
                              U::xml_str(anchor, "y-flush", true, "top"));
}

// Lines up one or more runs of widgets. Each `objects` child is a run of its own and is spread
// over the same bounds.
void PxUI::_alignThing(const Xml& data, bool) {
    std::vector<Xml> runs = data->elements("objects");
    if (runs.empty()) throw lang::Exception("PxUI._alignThing(): <objects> node not found!");
    for (const Xml& objects : runs) {
        std::vector<std::string> names = split(U::xml_str(objects, "value", true), ",");
        std::string axis = U::xml_str(data, "axis", true);
        if (axis != "horizontal" && axis != "vertical")
            throw lang::Exception("PxUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
        std::string target = axis == "horizontal" ? "w" : "h";
        double spacing = _getDataSize(target, U::xml_str(data, "spacing", true), -1);
        bool resize = U::xml_bool(data, "resize");
        bool grow = U::xml_bool(data, "grow", true);
        bool shrink = U::xml_bool(data, "shrink", true);
        auto bounds = lang::make<PxPoint>(-1, -1);
        if (Xml boundsData = data->element("bounds")) {
            bool horizontal = axis == "horizontal";
            bounds->x = _getDataSize(target, U::xml_str(boundsData, horizontal ? "left" : "top"), -1);
            bounds->y = _getDataSize(target, U::xml_str(boundsData, horizontal ? "right" : "bottom"), -1);
        }
        // -1 marks a bound that is missing. Without both bounds, or when they are the wrong way
        // round, no run is spread.
        if (bounds->x != -1 && bounds->y != -1 && bounds->x < bounds->y)
            _doAlign(names, axis, spacing, resize, *bounds, grow, shrink);
        // Comes after the spreading and on top of it: an x alone adds the same offset to each
        // widget and so moves the run as a whole.
        if (data->element("anchor") || data->has("x") || data->has("y")) {
            for (const std::string& name : names)
                if (Widget thing = getAsset(name)) _loadPosition(data, thing);
        }
    }
}

// Spreads widgets between two bounds, either by fitting the gaps or by fitting the sizes. Three
// widgets of 20 between 0 and 100 leave 40 for two gaps, so they start at 0, 40 and 80.
void PxUI::_doAlign(const std::vector<std::string>& names, const std::string& axis, double spacing, bool resize,
                    const PxPoint& bounds, bool allowGrow, bool allowShrink) {
    if (names.empty()) return;
    bool vertical = axis == "vertical";
    double range = bounds.y - bounds.x;
    double count = static_cast<double>(names.size());
    double gaps = count - 1;
    auto sizeOf = [&](const Widget& thing) { return vertical ? thing->get_height() : thing->get_width(); };
    double total = 0;
    for (const std::string& name : names)
        if (Widget thing = getAsset(name)) total += sizeOf(thing);
    double size = 0;
    if (resize) {
        // With resize the spacing is given and the size follows: three widgets between 0 and 100
        // with a spacing of 5 get (100 - 10) / 3 = 30 and start at 0, 35 and 70. Fractions are cut
        // off.
        size = toWhole((range - gaps * spacing) / count);
        spacing = toWhole(spacing);
    } else {
        // A single widget has no gap: it starts on the start bound.
        spacing = gaps > 0 ? toWhole((range - total) / gaps) : 0;
    }
    double pos = bounds.x;
    for (const std::string& name : names) {
        Widget thing = getAsset(name);
        if (!thing) continue;
        if (resize) {
            if (auto resizable = std::dynamic_pointer_cast<IResizable>(thing)) {
                double current = sizeOf(thing);
                // A widget that may not grow or shrink keeps its size, but the position still
                // advances by the common size, so the ones after it stay on their places.
                bool allowed = (size > current && allowGrow) || (current > size && allowShrink) || size == current;
                if (allowed) {
                    if (vertical) resizable->resize(thing->get_width(), size);
                    else resizable->resize(size, thing->get_height());
                }
            }
        } else {
            size = sizeOf(thing);
        }
        if (vertical) thing->set_y(pos);
        else thing->set_x(pos);
        pos += size + spacing;
    }
}

// Turns a compass name into fractions of width and height: "se" is 1, 1 and "c" is 0.5, 0.5. An
// unknown name leaves 0, 0, the upper left corner.
std::shared_ptr<PxPoint> PxUI::_loadCompass(const Xml& data, const std::string& attribute) {
    std::string name = U::xml_str(data, attribute, true, "nw");
    auto point = PxPoint::get(0, 0);
    struct Entry {
        const char* name;
        double x, y;
    };
    static const Entry table[] = {{"nw", 0, 0},   {"ul", 0, 0},     {"n", 0.5, 0},   {"u", 0.5, 0},
                                  {"ne", 1, 0},   {"ur", 1, 0},     {"w", 0, 0.5},   {"c", 0.5, 0.5},
                                  {"center", 0.5, 0.5}, {"m", 0.5, 0.5}, {"mid", 0.5, 0.5}, {"e", 1, 0.5},
                                  {"r", 1, 0.5},  {"sw", 0, 1},     {"ll", 0, 1},    {"s", 0.5, 1},
                                  {"se", 1, 1},   {"lr", 1, 1}};
    for (const Entry& entry : table)
        if (name == entry.name) point->set(entry.x, entry.y);
    return point;
}

// Fonts, colours and borders --------------------------------------------------

std::string PxUI::font(const std::string& face, const std::string& style, const std::string& extension) {
    // The language of the innermost screen may replace the face before style and extension are
    // added. That screen's tongue is asked because there is no layout at hand here whose own could
    // be used.
    std::string name = face;
    if (auto screen = getLeafUIState())
        if (auto tongue = screen->get_tongue()) name = tongue->getFont(name);
    return U::font(name, style, extension);
}

std::int32_t PxUI::fontSize(const std::string& font, std::int32_t size) {
    if (auto screen = getLeafUIState())
        if (auto tongue = screen->get_tongue()) return tongue->getFontSize(font, size);
    return size;
}

std::optional<std::string> PxUI::_loadFontFace(const Xml& data) {
    std::string face = U::xml_str(data, "font");
    if (face.empty()) return std::nullopt;
    return font(face, U::xml_str(data, "style"));
}

// fromXML reads the size as a plain integer. It is read again here as an expression along the
// height, so that "2pt" or a percentage works too.
std::shared_ptr<FontDef> PxUI::_loadFontDef(const Xml& data) {
    auto def = FontDef::fromXML(data);
    std::int32_t size = fontSize(def->file, toWhole(_loadHeight(data, 8, "size")));
    def->set_size(size);
    return def;
}

// As with the font size, border_size is read once more as an expression. It is rounded down unless
// the element says otherwise, so 1.7 becomes 1.
std::shared_ptr<BorderDef> PxUI::_loadBorder(const Xml& data) {
    auto border = BorderDef::fromXML(data);
    double size = doRound(_getDataSize("h", U::xml_str(data, "border_size"), 1), getRound(data, "floor"));
    border->size = toWhole(size);
    return border;
}

PxColor PxUI::_loadColor(const Xml& data, const std::string& attribute, PxColor def) {
    std::string text = U::xml_str(data, attribute);
    // Lets an element that is itself the colour give it as `value`, as the `color` children of a
    // button's text do.
    if (text.empty() && data && data->name() == attribute) text = U::xml_str(data, "value");
    if (text.empty()) return def;
    return colorText(text);
}

// Texts -------------------------------------------------------------------------

std::string PxUI::getText(const std::string& flag, const std::string& context, bool safe, const std::string& code) {
    // The tongue is asked first and the fallback after it. With neither, the flag itself is the
    // text and the code is not applied to it.
    if (_ptr_tongue) return formatFromCode(_ptr_tongue->get(flag, context, safe), code);
    if (!getTextFallback) return flag;
    return formatFromCode(getTextFallback(flag, context, safe), code);
}

// An unknown code leaves the text as it is. Upper-casing goes byte by byte, and the cast keeps
// toupper within the values it is defined for.
std::string PxUI::formatFromCode(const std::string& text, const std::string& code) {
    if (code == "fu") return U::FU(text);
    if (code == "fu_") return U::FU_(text);
    if (code == "l") return U::lowerCase(text);
    if (code == "u") {
        std::string out = text;
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }
    return text;
}

std::string PxUI::_loadString(const Xml& data, const std::string& attribute) {
    return getText(U::xml_str(data, attribute), U::xml_str(data, "context", true, "ui"), true,
                   U::xml_str(data, "code", true));
}

// Text builders -------------------------------------------------------------------

PxUI::Widget PxUI::_loadText(const Xml& data) {
    std::string text = _loadString(data, "text");
    // The height defaults to -1, which means not given: the resize further down then does not run
    // and the text keeps its own height.
    std::int32_t width = toWhole(_loadWidth(data, 100));
    std::int32_t height = toWhole(_loadHeight(data, -1));
    std::optional<std::string> face = _loadFontFace(data);
    // Has a type of its own so that _loadDropDownMenu can catch it and do without the part.
    // Anywhere else it ends the load.
    if (U::xml_bool(data, "input"))
        throw RefusedAttribute("PxUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
    std::string align = U::xml_str(data, "align");
    std::int32_t size = toWhole(_loadHeight(data, 8, "size", "floor"));
    PxColor color = _loadColor(data);
    auto border = _loadBorder(data);
    // Read before the widget exists: a bad parameter leaves nothing behind.
    const bool hasParams = data->element("param") != nullptr;
    Params params = hasParams ? readParams(data) : nullptr;

    auto widget = lang::make<PxUIText>(0, 0, width, text, size);
    widget->setFormat(face, size, color, align.empty() ? std::nullopt : std::optional<std::string>(align));
    border->apply(widget);
    widget->drawFrame();
    if (hasParams) widget->set_params(params);
    if (height > 0 && widget->get_height() != height) widget->resize(widget->get_width(), height);
    // The blank goes in first, so that the second call is a real change of text, made after
    // format, border and size are in place.
    widget->set_text(" ");
    widget->set_text(text);
    return widget;
}

PxUI::Widget PxUI::_loadInputText(const Xml& data) {
    std::string text = _loadString(data, "text");
    std::int32_t width = toWhole(_loadWidth(data, 100));
    std::int32_t height = toWhole(_loadHeight(data, -1));
    std::optional<std::string> face = _loadFontFace(data);
    std::string align = U::xml_str(data, "align");
    std::int32_t size = toWhole(_loadHeight(data, 8, "size"));
    PxColor color = _loadColor(data);
    auto border = _loadBorder(data);
    // A background that is no colour becomes 0, whereas a bad text colour raises an error in
    // _loadColor.
    PxColor background = PxColor::fromString(U::xml_str(data, "background", true, "0x00000000")).value_or(PxColor(0));
    bool password = U::xml_bool(data, "password_mode");

    // The refused values are checked before the widget exists, so that
    // nothing is left behind when they end the load.
    std::string forceCaseText = U::xml_str(data, "force_case", true);
    std::int32_t forceCase = PxInputText::ALL_CASES;
    if (forceCaseText == "lower" || forceCaseText == "lower_case" || forceCaseText == "lowercase")
        forceCase = PxInputText::LOWER_CASE;
    else if (forceCaseText == "l" || forceCaseText == "u")
        throw RefusedAttribute("PxUI._loadInputText(): 1 letter values have been deprecated (force_case attribute).");
    else if (forceCaseText == "upper" || forceCaseText == "upper_case" || forceCaseText == "uppercase")
        forceCase = PxInputText::UPPER_CASE;
    // Underscores are dropped, so "only_alpha" and "onlyalpha" mean the same. The single letters
    // are tested after that and refused.
    std::string filterText = U::removeAll(U::xml_str(data, "filter", true), "_");
    std::int32_t filter = PxInputText::NO_FILTER;
    if (filterText == "a" || filterText == "an" || filterText == "n")
        throw RefusedAttribute("PxUI._loadInputText(): 1 letter values have been deprecated (filter attribute).");
    if (filterText == "alpha" || filterText == "onlyalpha") filter = PxInputText::ONLY_ALPHA;
    else if (filterText == "alphanum" || filterText == "alphanumeric" || filterText == "onlyalphanumeric")
        filter = PxInputText::ONLY_ALPHANUMERIC;
    else if (filterText == "num" || filterText == "numeric" || filterText == "onlynumeric")
        filter = PxInputText::ONLY_NUMERIC;
    const bool hasParams = data->element("param") != nullptr;
    Params params = hasParams ? readParams(data) : nullptr;

    auto widget = lang::make<PxUIInputText>(lang::Dynamic(0), lang::Dynamic(0), lang::Dynamic(width),
                                            lang::Dynamic(text), lang::Dynamic(size), colorValue(color),
                                            colorValue(background));
    widget->set_passwordMode(password);
    widget->setFormat(face, size, color, align.empty() ? std::nullopt : std::optional<std::string>(align));
    widget->set_forceCase(forceCase);
    widget->set_filterMode(filter);
    border->apply(widget);
    widget->drawFrame();
    if (hasParams)
        if (auto withParams = std::dynamic_pointer_cast<IHasParams>(std::static_pointer_cast<lang::Object>(widget)))
            withParams->set_params(params);
    if (height > 0 && widget->get_height() != height) widget->resize(widget->get_width(), height);
    return widget;
}

// Buttons ---------------------------------------------------------------------------

namespace {

// The skin state index (0 normal, 1 over, 2 pressed) of a state name; -1
// for none. `colorChild` leaves out "highlight", which label colours do not
// know.
std::int32_t stateIndex(const std::string& name, bool colorChild) {
    // An empty name counts as the normal state, so a nameless child describes the button at rest.
    // Callers ignore the -1 of an unknown name.
    if (name.empty() || name == "inactive" || name == "normal" || name == "up") return 0;
    if (name == "active" || name == "hilight" || name == "hover" || name == "over" ||
        (!colorChild && name == "highlight"))
        return 1;
    if (name == "down" || name == "pressed" || name == "pushed") return 2;
    return -1;
}

// The label text object of a button: its own text, or the first text of a
// group label.
std::shared_ptr<PxText> textLabelOf(const std::shared_ptr<PxUITypedButton>& button) {
    if (!button) return nullptr;
    if (auto text = std::dynamic_pointer_cast<PxText>(button->label)) return text;
    if (auto group = std::dynamic_pointer_cast<PxSpriteGroup>(button->label)) {
        if (group->_sprites) for (const auto& member : *group->_sprites)
            if (auto text = std::dynamic_pointer_cast<PxText>(member)) return text;
    }
    return nullptr;
}

}  // namespace

// Builds a button in four steps: its sprites, the button object, the skin and the label. Without a
// sprite it is a PxUIButton with a text label; a sprite without a label text is itself the label;
// with both, a group of the two is. Tabs come here too, marked by eventOverride "tab_menu", which
// changes the default skin and the label colours.
PxUI::Widget PxUI::_loadButton(const Xml& data, bool setParams, bool isToggle, const std::string& eventOverride) {
    PxColor color = _loadColor(data);
    double resizeRatio = U::xml_f(data, "resize_ratio", -1);
    auto resizePoint = _loadCompass(data);
    bool resizeLabel = U::xml_bool(data, "resize_label");
    std::string label = U::xml_str(data, "label");

    std::shared_ptr<PxUISprite> sprite, toggleSprite;
    for (const Xml& child : data->elements("sprite")) {
        // Goes through _loadThing and not straight to _loadSprite, so that the sprite gets its
        // defaults, its definition and its load_if test.
        Widget built = _loadThing("sprite", child);
        auto builtSprite = std::dynamic_pointer_cast<PxUISprite>(built);
        if (!builtSprite) {
            discard(std::dynamic_pointer_cast<lang::Object>(built));
            continue;
        }
        // Each role holds one sprite. A later one replaces the earlier, which is destroyed, since
        // no group owns it yet.
        auto& role = isToggle && U::xml_bool(child, "toggle") ? toggleSprite : sprite;
        if (role) discard(role);
        role = builtSprite;
    }
    // The toggled picture is used next to a normal one or not at all.
    if (!sprite && toggleSprite) {
        discard(toggleSprite);
        toggleSprite = nullptr;
    }

    label = getText(label, U::xml_str(data, "context", true, "ui"), true, U::xml_str(data, "code", true));
    std::int32_t width = toWhole(_loadWidth(data, 0));
    std::int32_t height = toWhole(_loadHeight(data, 0));
    Params params = readParams(data);
    Xml graphic = data->element("graphic");

    std::shared_ptr<PxUITypedButton> button;
    std::shared_ptr<PxUIButton> textButton;
    if (!sprite) {
        textButton = lang::make<PxUIButton>(0, 0, label, nullptr, !graphic, false, color);
        // The cache keys of its graphics are handed to this layout at the end of the method, and
        // the layout's own cleanup removes them.
        textButton->_autoCleanup = false;
        button = textButton;
    } else if (label.empty()) {
        button = lang::make<PxUISpriteButton>(0, 0, sprite);
    } else {
        auto text = lang::make<PxUIText>(0, 0, 80, label, 8);
        text->setFormat(std::nullopt, 8, PxColor(0x333333), std::string("center"));
        auto group = lang::make<PxSpriteGroup>(0, 0);
        group->add(sprite);
        group->add(text);
        button = lang::make<PxUISpriteButton>(0, 0, group);
    }
    button->resize_ratio = resizeRatio;
    button->resize_point = resizePoint;
    button->autoResizeLabel = resizeLabel;
    if (setParams) button->set_params(params);

    // The skin.
    if (!graphic) {
        // Without a `graphic` the button gets a default skin, and a missing side of an ordinary
        // button takes the default size. A tab passes its size on as it is, 0 included.
        if (eventOverride != "tab_menu") {
            button->loadGraphicSlice9(nullptr, width > 0 ? width : PxUITypedButton::DEFAULT_WIDTH,
                                      height > 0 ? height : PxUITypedButton::DEFAULT_HEIGHT, nullptr, 0, resizeRatio,
                                      isToggle);
        } else {
            auto assets = std::make_shared<std::vector<lang::Dynamic>>();
            auto slices = std::make_shared<std::vector<std::optional<std::vector<std::int32_t>>>>();
            // The first three entries are the normal, over and pressed states of an unselected
            // tab, the last three the same states when it is selected.
            for (int i = 0; i < 6; ++i) {
                assets->push_back(lang::Dynamic(i < 3 ? "pxl/pxl-ui/img/tab_back.png" : "pxl/pxl-ui/img/tab.png"));
                slices->push_back(std::vector<std::int32_t>{6, 6, 11, 11});
            }
            button->loadGraphicSlice9(assets, width, height, slices, 0, resizeRatio, isToggle);
        }
    } else if (U::xml_bool(graphic, "blank")) {
        auto assets = std::make_shared<std::vector<lang::Dynamic>>(3, lang::Dynamic(""));
        button->loadGraphicSlice9(assets, width, height, nullptr, 0, resizeRatio, false);
    } else {
        // One place per state: 0 normal, 1 over, 2 pressed, and for a toggle button the same three
        // again from 3 on.
        std::size_t states = isToggle ? 6 : 3;
        auto images = std::make_shared<std::vector<lang::Dynamic>>(states, lang::Dynamic(""));
        auto slices = std::make_shared<std::vector<std::optional<std::vector<std::int32_t>>>>(states);
        std::int32_t srcWidth = U::xml_i(graphic, "src_w");
        std::int32_t srcHeight = U::xml_i(graphic, "src_h");
        std::int32_t tile = tileFlags(U::xml_str(graphic, "tile", true));
        IPxUIButton::FrameIndices frames;
        // A piece that is no integer becomes frame 0, which keeps the remaining frames on their
        // places.
        if (std::string text = U::xml_str(graphic, "frames", true); !text.empty()) {
            frames = std::make_shared<std::vector<std::int32_t>>();
            for (const std::string& piece : split(text, ","))
                frames->push_back(lang::Std::parseInt(piece).value_or(0));
        }
        auto imageText = [&](std::size_t i) {
            return (*images)[i].isString() ? (*images)[i].asString() : std::string();
        };
        for (const Xml& child : data->elements("graphic")) {
            std::string state = U::xml_name(child);
            std::string image = U::xml_str(child, "image");
            auto slice9 = PxStringUtil::toIntArray(U::xml_str(child, "slice9"));
            tile = tileFlags(U::xml_str(child, "tile", true));
            bool toggled = isToggle && U::xml_bool(child, "toggle");
            // One image holds all states, one below the other. With src_h 30 and an image 90 high
            // the count is 3; without src_h it is 3, or 6 for a toggle. The list shrinks to one
            // entry here, and the size test in the next branch then ignores children for single
            // states.
            if (state == "all") {
                std::int32_t count = isToggle ? 6 : 3;
                if (srcHeight != 0)
                    if (auto bitmap = bitmapOf(U::gfx(image)))
                        // A source taller than the image still holds one state.
                        count = std::max(1, toWhole(static_cast<double>(bitmap->height()) / srcHeight));
                if (!image.empty()) {
                    // The count is passed as the number of rows, so that each state is scaled as a
                    // tile of its own. src_w and src_h are then taken again from the scaled image.
                    std::string key = loadScaledSrc(child, "image", "scale_src", 1, count);
                    images = std::make_shared<std::vector<lang::Dynamic>>(1, lang::Dynamic(key));
                    slices = std::make_shared<std::vector<std::optional<std::vector<std::int32_t>>>>(
                        1, load9SliceSprite_scaleSub(slice9, child, key, "image"));
                    if (auto bitmap = bitmapOf(key)) {
                        srcWidth = bitmap->width();
                        srcHeight = toWhole(static_cast<double>(bitmap->height()) / count);
                    }
                }
            } else if (std::int32_t index = stateIndex(state, false); index >= 0 && images->size() == states) {
                // The pressed state of a toggled button, for example, is 2 + 3 = 5.
                std::size_t i = static_cast<std::size_t>(index + (toggled ? 3 : 0));
                if (!image.empty()) (*images)[i] = lang::Dynamic(loadScaledSrc(child, "image", "scale_src"));
                (*slices)[i] = load9SliceSprite_scaleSub(slice9, child, imageText(i), "image");
            }
            // States without an image borrow one: over from normal, pressed from over, and each
            // toggled state from the same state untoggled. With just a normal image given, all
            // places end up with it. This runs after each child, and a later child for a borrowed
            // place still puts its own image there.
            if (images->size() > 2 && !imageText(0).empty()) {
                if (imageText(1).empty()) (*images)[1] = (*images)[0];
                if (imageText(2).empty()) (*images)[2] = (*images)[1];
                if (images->size() > 5) {
                    for (std::size_t i = 3; i < 6; ++i)
                        if (imageText(i).empty()) (*images)[i] = (*images)[i - 3];
                }
            }
        }
        button->loadGraphicSlice9(images, width, height, slices, tile, resizeRatio, isToggle, srcWidth, srcHeight,
                                  frames);
    }

    // The label.
    if (!sprite) {
        if (data->element("text")) {
            formatButtonText(data, button);
        } else if (eventOverride == "tab_menu") {
            // A tab without a `text` child shows its label in white in all six states.
            for (auto* field : {&button->up_color, &button->down_color, &button->over_color, &button->up_toggle_color,
                                &button->down_toggle_color, &button->over_toggle_color})
                *field = PxColor(0xFFFFFF);
        } else {
            button->autoCenterLabel();
        }
    } else {
        button->autoCenterLabel();
        if (!label.empty() && data->element("text")) formatButtonText(data, button);
    }

    // Each offset has two names; the first one counts when both are present. With neither the
    // offset is 0.
    auto offsetAttribute = [&](const char* first, const char* second, bool horizontal) {
        const char* attribute = data->has(first) ? first : data->has(second) ? second : nullptr;
        if (!attribute) return 0;
        return toWhole(horizontal ? _loadWidth(data, 0, attribute) : _loadHeight(data, 0, attribute));
    };
    std::int32_t labelX = offsetAttribute("text_x", "label_x", true);
    std::int32_t labelY = offsetAttribute("text_y", "label_y", false);
    auto shift = [&](const std::shared_ptr<PxSprite>& target) {
        if (!target || !target->offset) return;
        target->offset->x -= labelX;
        target->offset->y -= labelY;
    };
    if (textButton) {
        shift(textButton->get_label());
    } else if (auto group = std::dynamic_pointer_cast<PxSpriteGroup>(button->label)) {
        if (group->_sprites) for (const auto& member : *group->_sprites)
            if (auto text = std::dynamic_pointer_cast<PxUIText>(member)) {
                shift(text);
                break;
            }
    } else {
        // The sprite is the label in this case. The toggled sprite takes its place later, so both
        // are shifted by the same amount and the picture does not jump.
        shift(button->label);
        shift(toggleSprite);
    }
    if (sprite && toggleSprite) button->set_toggle_label(toggleSprite);
    // Passes on the keys of the graphics made for this button, as it does not remove them itself.
    if (button->_assetsToCleanup)
        for (const std::string& key : *button->_assetsToCleanup) addToCleanup(key);
    return button;
}

// Styles the label of a button or check box from the `text` child and fills in the colours of its
// states. Returns the label, which _loadRadioGroup takes as a model for its style, or null when
// there is no `text` child or no button.
std::shared_ptr<PxText> PxUI::formatButtonText(const Xml& data, const std::shared_ptr<lang::Object>& target) {
    Xml text = data ? data->element("text") : nullptr;
    if (!text) return nullptr;
    if (std::string useDef = U::xml_str(text, "use_def", true); !useDef.empty())
        if (Xml def = getDefinition(useDef)) text = consolidateData(text, def);

    std::optional<std::string> face = _loadFontFace(text);
    std::int32_t size = toWhole(_loadHeight(text, 8, "size", "floor"));
    PxColor color = _loadColor(text);
    double labelWidth = U::xml_f(text, "width", 0);
    auto border = _loadBorder(text);
    std::string alignText = U::xml_str(text, "align", true);
    std::optional<std::string> align = alignText.empty() ? std::nullopt : std::optional<std::string>(alignText);

    std::shared_ptr<PxUITypedButton> button;
    if (auto check = std::dynamic_pointer_cast<PxUICheckBox>(target)) {
        button = check->button;
        // A check box has its label beside the box, so it is set to the left whatever the element
        // asks for. Other buttons are centred unless told otherwise.
        align = "left";
    } else {
        button = std::dynamic_pointer_cast<PxUITypedButton>(target);
        if (!align) align = "center";
    }
    if (!button) return nullptr;
    auto textButton = std::dynamic_pointer_cast<PxUIButton>(button);
    std::shared_ptr<PxText> label = textButton ? std::static_pointer_cast<PxText>(textButton->get_label())
                                               : textLabelOf(button);

    button->up_color = color;
    // 0 stands for "not given" until the colours are completed below, so a state colour written as
    // 0 is replaced there too.
    button->down_color = PxColor(0);
    button->over_color = PxColor(0);
    if (label) {
        if (labelWidth != 0) {
            label->set_fieldWidth(labelWidth);
            button->resetHelpers();
        }
        if (textButton) textButton->setLabelFormat(face, size, color, align);
        else label->setFormat(face, size, color, align);
        border->apply(label);
        if (auto uiText = std::dynamic_pointer_cast<PxUIText>(label)) uiText->drawFrame(true);
        button->autoCenterLabel();
    }
    for (const Xml& child : text->elements("color")) {
        PxColor stateColor = _loadColor(child);
        bool visible = U::xml_bool(child, "visible", true);
        // Gives -1 for a name that is no state, and none of the branches below then applies.
        std::int32_t index = stateIndex(U::xml_name(child), true);
        bool toggle = U::xml_bool(child, "toggle");
        if (index == 1) {
            (toggle ? button->over_toggle_color : button->over_color) = stateColor;
            (toggle ? button->over_toggle_visible : button->over_visible) = visible;
        } else if (index == 2) {
            (toggle ? button->down_toggle_color : button->down_color) = stateColor;
            (toggle ? button->down_toggle_visible : button->down_visible) = visible;
        } else if (index == 0) {
            (toggle ? button->up_toggle_color : button->up_color) = stateColor;
            (toggle ? button->up_toggle_visible : button->up_visible) = visible;
        }
    }
    // Replaces a 0 by the colour of another state. A field that is not set at all stays unset,
    // which is how toggle colours that nobody gave are left alone.
    auto inherit = [](std::optional<PxColor>& field, const std::optional<PxColor>& from) {
        if (field && *field == PxColor(0)) field = from;
    };
    // The order lets a colour travel on: with white for up, red for over and nothing for down,
    // down takes red. Were down filled first, it could pick up the 0 of an over colour not yet
    // completed.
    inherit(button->over_color, button->up_color);
    inherit(button->down_color, button->over_color);
    inherit(button->up_toggle_color, button->up_color);
    inherit(button->over_toggle_color, button->over_color);
    inherit(button->down_toggle_color, button->down_color);
    if (label) {
        // Shows the label in its normal state right away, since the state colours alone do not
        // change what is on it now.
        label->set_visible(button->up_visible);
        if (button->up_color) label->set_color(*button->up_color);
    }
    return label;
}

// Check boxes and radio groups ---------------------------------------------------

namespace {

// The label offset attribute read as a size expression, truncated.
template <class Read>
std::int32_t offsetOf(Read&& read) {
    return toWhole(read());
}

}  // namespace

// Gives the picture of a check box or radio in one of three forms: a path when the attribute names
// a source, a built widget when there is a child element, or an empty value when there is neither.
// A child with a slice9 becomes a nine-slice panel, any other a sprite.
lang::Dynamic PxUI::_loadCheckGraphic(const Xml& data, const std::string& sourceAttribute,
                                      const std::string& childName) {
    std::string source = U::xml_str(data, sourceAttribute, true);
    if (!source.empty()) return lang::Dynamic(U::gfx(source));
    Xml child = data->element(childName);
    if (!child) return lang::Dynamic();
    Widget built = U::xml_str(child, "slice9").empty() ? _loadSprite(child) : Widget(_load9SliceSprite(child, ""));
    return lang::toDynamic(std::dynamic_pointer_cast<lang::Object>(built));
}

PxUI::Widget PxUI::_loadCheckBox(const Xml& data) {
    std::string label = _loadString(data, "label");
    bool checked = U::xml_bool(data, "checked");
    std::int32_t labelWidth = toWhole(_loadWidth(data, 100, "label_width"));
    Params params = data->element("param") ? readParams(data) : nullptr;
    lang::Dynamic box = _loadCheckGraphic(data, "box_src", "box");
    lang::Dynamic mark = _loadCheckGraphic(data, "check_src", "check");
    auto check = lang::make<PxUICheckBox>(0, 0, box, mark, label, labelWidth, params);
    // Font and border come first. Offsets, text and the checked state are then set on a label that
    // already has its final format.
    formatButtonText(data, check);
    check->set_textX(toWhole(_loadWidth(data, 0, "text_x")));
    check->set_textY(toWhole(_loadHeight(data, 0, "text_y")));
    check->set_text(label);
    check->set_checked(checked);
    return check;
}

PxUI::Widget PxUI::_loadRadioGroup(const Xml& data) {
    std::int32_t radioWidth = toWhole(_loadWidth(data, 11, "radio_width"));
    std::int32_t radioHeight = toWhole(_loadHeight(data, 11, "radio_height"));
    std::int32_t height = toWhole(_loadHeight(data, 0));
    std::int32_t width = toWhole(_loadWidth(data, 0));
    std::int32_t labelWidth = toWhole(_loadWidth(data, 100, "label_width"));
    std::vector<Xml> radios = data->elements("radio");
    std::vector<std::string> ids, labels;
    for (const Xml& radio : radios) {
        ids.push_back(U::xml_name(radio));
        labels.push_back(_loadString(radio, "label"));
    }
    // The group is given the radios in reverse order, and the styling loop below reads them back
    // from the end to match them with the document.
    std::reverse(ids.begin(), ids.end());
    std::reverse(labels.begin(), labels.end());
    double ySpace = _loadHeight(data, 25, "y_space");
    Params params = readParams(data);
    lang::Dynamic box = _loadCheckGraphic(data, "radio_src", "box");
    lang::Dynamic dot = _loadCheckGraphic(data, "dot_src", "dot");
    std::shared_ptr<PxPoint> previous, next;
    for (const Xml& button : data->elements("button")) {
        std::string name = U::xml_name(button);
        auto offset = PxPoint::get(U::xml_f(button, "x"), U::xml_f(button, "y"));
        if (name == "previous" || name == "prev") previous = offset;
        else if (name == "next") next = offset;
    }
    auto group = lang::make<PxUIRadioGroup>(0, 0, ids, labels, nullptr, ySpace, radioWidth, radioHeight, labelWidth,
                                            std::string("<X> more..."), previous, next);
    group->set_params(params);
    // The graphics are loaded when there is a box to go with the dot. Otherwise the dot is not
    // used and, if it was built as a widget, destroyed.
    bool hasBox = !box.isNull() && !(box.isString() && box.asString().empty());
    if (hasBox) group->loadGraphics(box, dot);
    else discard(dot.isInstance() ? dot.asInstance() : nullptr);

    std::int32_t textX = toWhole(_loadWidth(data, 0, "text_x"));
    std::int32_t textY = toWhole(_loadHeight(data, 0, "text_y"));
    auto& list = group->getRadios();
    bool styled = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Undoes the reversal: with three radios, the first element of the document belongs to
        // list[2]. The same index i is then right for `radios` when the tooltip is attached.
        auto radio = list[list.size() - 1 - i];
        if (!radio) continue;
        std::shared_ptr<PxText> label = formatButtonText(data, radio);
        // The first label that was styled serves as the model for the active style of the whole
        // group. Its alignment is read back from the field's format; without one it stays unset.
        if (label && !styled) {
            styled = true;
            std::optional<std::string> align;
            if (label->textField)
                if (auto alignment = label->textField->defaultTextFormat().align) {
                    switch (*alignment) {
                        case platform::TextFormatAlign::CENTER: align = "center"; break;
                        case platform::TextFormatAlign::JUSTIFY: align = "justify"; break;
                        case platform::TextFormatAlign::RIGHT: align = "right"; break;
                        default: align = "left"; break;
                    }
                }
            auto border = lang::make<BorderDef>(label->borderStyle, label->borderColor, label->borderSize,
                                                label->borderQuality);
            group->set_activeStyle(lang::make<CheckStyle>(PxColor(0xFFFFFF), FontDef::copyFromPxText(label), align,
                                                          label->color, border));
        }
        radio->set_textX(textX);
        radio->set_textY(textY);
        if (i < radios.size()) _loadTooltip(radio, radios[i]);
    }
    // 0 means not given, and that side keeps the size the group found for itself. fixedSize is
    // raised before the size is set.
    if (width != 0) {
        group->fixedSize = true;
        group->set_width(width);
    }
    if (height != 0) {
        group->fixedSize = true;
        group->set_height(height);
    }
    return group;
}

// Tab menus, steppers and drop-downs ------------------------------------------------

PxUI::Widget PxUI::_loadTabMenu(const Xml& data) {
    // The background is described by its own definition when back_def names one, and by the menu
    // element itself otherwise. In the first case the definition's attributes win and the menu
    // element fills the gaps.
    Xml backDef = getDefinition(U::xml_str(data, "back_def"));
    Xml back = consolidateData(backDef ? backDef : data, data);
    std::string backType = U::xml_str(data, "back_type", true, "chrome");
    std::shared_ptr<PxSprite> backSprite;
    if (backType == "region") backSprite = lang::make<PxUIRegion>();
    else if (backType == "sprite") backSprite = std::dynamic_pointer_cast<PxSprite>(_loadSprite(back));
    else backSprite = _load9SliceSprite(back, "tab_menu");

    bool stretch = U::xml_bool(data, "stretch_tabs");
    std::string toggled = "front", untoggled = "back";
    if (Xml stacking = data->element("stacking")) {
        toggled = U::xml_str(stacking, "toggled", true, "front");
        untoggled = U::xml_str(stacking, "untoggled", true, "back");
    }
    std::optional<double> spacing;
    if (!U::xml_str(data, "spacing").empty()) spacing = _loadWidth(data, 0, "spacing");
    auto tabOffset = PxPoint::get(_loadWidth(data, 0, "tab_x"), _loadHeight(data, 0, "tab_y"));

    std::vector<Xml> tabData = data->elements("tab");
    Xml tabDef;
    if (!tabData.empty()) {
        // All tabs share one template. It is the definition named by the last tab that has a
        // use_def; when no tab has one, the first tab itself is the template. Each tab's own
        // attributes still win over it.
        std::string useDef;
        for (const Xml& tab : tabData)
            if (std::string name = U::xml_str(tab, "use_def"); !name.empty()) useDef = name;
        tabDef = useDef.empty() ? tabData.front() : getDefinition(useDef);
    }
    std::vector<std::shared_ptr<PxUITypedButton>> tabs;
    for (const Xml& tab : tabData) {
        std::string name = U::xml_name(tab);
        if (name.empty()) continue;
        Xml merged = tabDef ? consolidateData(tab, tabDef) : tab;
        // The menu name makes _loadButton choose the tab skin and the white label colours. A tab
        // without a name has been passed over before this.
        auto button = std::dynamic_pointer_cast<PxUITypedButton>(_loadButton(merged, true, true, "tab_menu"));
        if (!button) continue;
        button->name = name;
        tabs.push_back(button);
        _loadTooltip(button, merged);
    }
    if (!tabs.empty()) {
        // No text style from the template means that a readable default is put on the labels:
        // white with a thin outline.
        if (!tabDef || !tabDef->element("text")) {
            for (const auto& tab : tabs) {
                if (auto label = std::dynamic_pointer_cast<PxSprite>(tab->label)) label->set_color(PxColor(0xFFFFFF));
                if (auto text = std::dynamic_pointer_cast<PxUIText>(tab->label)) {
                    text->set_borderStyle(PxTextBorderStyle::OUTLINE);
                    text->set_borderColor(PxColor(0));
                    text->set_borderSize(1);
                    text->set_borderQuality(1);
                }
            }
        }
        // Without a width in the template the tabs have no size of their own to keep, so they are
        // stretched.
        if (!tabDef || !tabDef->has("width")) stretch = true;
    }
    auto menu = lang::make<PxUITabMenu>(backSprite, tabs, std::nullopt, tabOffset, stretch, spacing,
                                        std::vector<std::string>{toggled, untoggled});
    for (const Xml& groupData : data->elements("group")) {
        // Each group of the menu is a layout of its own. The menu is its owner and gets its
        // events, while this layout is its super layout, so names and definitions from here can be
        // used in it.
        auto nested = lang::make<PxUI>(groupData, std::static_pointer_cast<IEventGetter>(menu), lang::self(this),
                                       _ptr_tongue);
        nested->name = U::xml_name(groupData);
        menu->addGroup(nested);
    }
    return menu;
}

PxUI::Widget PxUI::_loadNumericStepper(const Xml& data) { return _loadNumericStepper(data, true); }

PxUI::Widget PxUI::_loadNumericStepper(const Xml& data, bool setParams) {
    double step = U::xml_f(data, "step", 1);
    double value = U::xml_f(data, "value", 0);
    double min = U::xml_f(data, "min", 0);
    double max = U::xml_f(data, "max", 10);
    std::int32_t decimals = U::xml_i(data, "decimals", 0);
    bool percent = U::xml_bool(data, "percent");
    std::string stackText = U::xml_str(data, "stack", true);
    // Two spellings of one attribute; the second is read when the first is missing or empty.
    if (stackText.empty()) stackText = U::xml_str(data, "stacking", true);
    std::int32_t stack = stackText == "v" || stackText == "vert" || stackText == "vertical"
                             ? PxUINumericStepper::STACK_VERTICAL
                             : PxUINumericStepper::STACK_HORIZONTAL;
    // Read before any part exists: a bad parameter leaves nothing behind.
    Params params = setParams ? readParams(data) : nullptr;
    // A part that builds into the wrong kind is not used, and not kept.
    auto part = [&]<class T>(const char* childName, const char* type) -> std::shared_ptr<T> {
        Xml child = data->element(childName);
        if (!child) return nullptr;
        Widget built = _loadThing(type, child);
        auto typed = std::dynamic_pointer_cast<T>(built);
        if (!typed) discard(std::dynamic_pointer_cast<lang::Object>(built));
        return typed;
    };
    // The widget type appears in no argument, so the compiler cannot deduce it and the call
    // operator has to be named with its type.
    auto text = part.template operator()<PxText>("text", "text");
    auto plus = part.template operator()<PxUITypedButton>("plus", "button");
    auto minus = part.template operator()<PxUITypedButton>("minus", "button");
    auto stepper =
        lang::make<PxUINumericStepper>(0, 0, step, value, min, max, decimals, stack, text, plus, minus, percent);
    if (setParams) stepper->set_params(params);
    return stepper;
}

PxUI::Widget PxUI::_loadDropDownMenu(const Xml& data) {
    std::string label = _loadString(data, "label");
    std::string backDef = U::xml_str(data, "back_def", true);
    std::string panelDef = U::xml_str(data, "panel_def", true);
    std::string buttonDef = U::xml_str(data, "button_def", true);
    std::string labelDef = U::xml_str(data, "label_def", true);

    // A definition name that names no definition gives no part: the header
    // or the menu makes its own.
    std::shared_ptr<PxSprite> back;
    if (!backDef.empty())
        if (Xml def = getDefinition(backDef)) back = std::dynamic_pointer_cast<PxSprite>(_loadSprite(def));
    std::shared_ptr<PxUI9SliceSprite> panel;
    if (!panelDef.empty())
        if (Xml def = getDefinition(panelDef)) panel = _load9SliceSprite(def, "");
    std::shared_ptr<PxUISpriteButton> button;
    if (!buttonDef.empty()) {
        if (Xml def = getDefinition(buttonDef)) {
            // A definition with a withdrawn attribute costs the menu this one part. Any other
            // error still ends the load.
            try {
                Widget built = _loadButton(def, false, false);
                button = std::dynamic_pointer_cast<PxUISpriteButton>(built);
                if (!button) discard(std::dynamic_pointer_cast<lang::Object>(built));
            } catch (const RefusedAttribute&) {
                button = nullptr;
            }
        }
    }
    std::shared_ptr<PxUIText> text;
    if (!labelDef.empty()) {
        if (Xml def = getDefinition(labelDef)) {
            try {
                Widget built = _loadText(def);
                text = std::dynamic_pointer_cast<PxUIText>(built);
                if (!text) discard(std::dynamic_pointer_cast<lang::Object>(built));
                else if (!label.empty()) text->set_text(label);
            } catch (const RefusedAttribute&) {
                text = nullptr;
            }
        }
    }
    std::optional<std::vector<StrNameLabel>> entries;
    std::optional<std::vector<std::shared_ptr<PxUIButton>>> buttons;
    // The choices come either from `data` children as name and label, or from `asset` children
    // whose definitions are built as buttons. With at least one `data` child the `asset` children
    // are not read.
    if (auto children = data->elements("data"); !children.empty()) {
        entries.emplace();
        for (const Xml& child : children)
            entries->emplace_back(U::xml_str(child, "name", true), U::xml_str(child, "label"));
    } else {
        for (const Xml& child : data->elements("asset")) {
            Xml def = getDefinition(U::xml_str(child, "def", true));
            if (!def) continue;
            try {
                Widget built = _loadButton(def, false);
                auto entry = std::dynamic_pointer_cast<PxUIButton>(built);
                if (!entry) {
                    discard(std::dynamic_pointer_cast<lang::Object>(built));
                    continue;
                }
                entry->name = U::xml_name(child);
                if (!buttons) buttons.emplace();
                buttons->push_back(entry);
            } catch (const RefusedAttribute&) {
            }
        }
    }
    auto header = lang::make<PxUIDropDownHeader>(120, back, text, button);
    return lang::make<PxUIDropDownMenu>(0, 0, entries, nullptr, header, panel, buttons);
}

// Images -----------------------------------------------------------------------------

bool PxUI::loadSmooth(const Xml& data, bool defaultSmooth) {
    std::string def = defaultSmooth ? "true" : "false";
    std::string text = U::xml_str(data, "smooth", true, def);
    if (text.empty()) text = U::xml_str(data, "antialias", true, def);
    return U::boolify(text);
}

std::string PxUI::loadScaledSrc(const Xml& data, const std::string& attribute, const std::string& childName,
                                std::int32_t tileColumns, std::int32_t tileRows) {
    std::string src = U::xml_str(data, attribute);
    auto plainPath = [&]() { return src.empty() ? std::string() : U::gfx(src); };
    if (!data) return "";
    double ratio = static_cast<double>(PxG::width) / PxG::height;
    Xml match;
    // The first child that fits the screen is taken. One without a screen_ratio fits any screen,
    // so it belongs after those that name a ratio. With none that fits, the plain path is
    // returned.
    for (const Xml& child : data->elements(childName)) {
        double r = U::xml_f(child, "screen_ratio", -1);
        double tolerance = U::xml_f(child, "tolerance", 0.1);
        if (r < 0 || (r > 0 && std::fabs(r - ratio) <= tolerance)) {
            match = child;
            break;
        }
    }
    if (!match) return plainPath();
    std::string name = src + U::xml_str(match, "suffix");
    bool smooth = loadSmooth(match, true);
    double scale;
    // A target height is turned into a factor: 50 for an image 100 high gives 0.5. Otherwise
    // `scale` is read, then `value`, and last scale_x and scale_y separately. -1 means not given
    // in each case.
    if (double toHeight = _loadHeight(match, -1, "to_height"); toHeight != -1) {
        auto base = bitmapOf(U::gfx(src));
        scale = base && base->height() > 0 ? toHeight / base->height() : -1;
    } else {
        scale = _loadScale(match, -1, "scale");
        if (scale == -1) scale = _loadScale(match, -1, "value");
    }
    double sx = scale, sy = scale;
    if (scale == -1) {
        sx = _loadScaleX(match, -1);
        sy = _loadScaleY(match, -1);
    }
    double width = _loadWidth(match, -1);
    double height = _loadHeight(match, -1);
    // With usable factors, a missing side is replaced by the size of the unscaled image before
    // scaling: 200 by 100 at 0.5 gives 100 by 50. Without them the width and height stand as they
    // were given.
    if (sx > 0 && sy > 0) {
        if (width == -1 || height == -1) {
            auto base = bitmapOf(U::gfx(src), false);
            width = base ? base->width() : -1;
            height = base ? base->height() : -1;
        }
        width *= sx;
        height *= sy;
    }
    // Nothing can be scaled to a side of 0, so the plain image is used.
    if (width == 0 || height == 0) return plainPath();
    std::string key;
    // A sheet is scaled tile by tile, so that each tile gets a whole number of pixels. A sheet of
    // 30 by 90 in three rows at 0.5 has tiles of 30 by 30 that become 15 by 15.
    if (tileColumns < 2 && tileRows < 2) {
        std::optional<std::string> scaled = U::loadScaledImage(name, width, height, smooth);
        if (!scaled) return plainPath();
        key = *scaled;
    } else {
        auto base = bitmapOf(U::gfx(src), false);
        if (!base) return plainPath();
        key = U::scaleAndStoreTileset(U::gfx(name), sy, toWhole(static_cast<double>(base->width()) / tileColumns),
                                      toWhole(static_cast<double>(base->height()) / tileRows),
                                      toWhole(width / tileColumns), toWhole(height / tileRows), smooth);
    }
    addToScaledAssets(key);
    return key;
}

std::optional<std::vector<std::int32_t>> PxUI::load9SliceSprite_scaleSub(std::optional<std::vector<std::int32_t>> slice9,
                                                                        const Xml& data, const std::string& src,
                                                                        const std::string& attribute) {
    std::string text = U::xml_str(data, attribute);
    std::string original = text.empty() ? "" : U::gfx(text);
    // Equal texts mean that the image was not scaled, and the grid then fits as it is.
    if (src == original || !slice9) return slice9;
    auto scaled = bitmapOf(src);
    auto plain = bitmapOf(original, false);
    if (!scaled || !plain || plain->width() == 0 || plain->height() == 0) return slice9;
    double rx = static_cast<double>(scaled->width()) / plain->width();
    double ry = static_cast<double>(scaled->height()) / plain->height();
    if (std::fabs(1 - rx) <= 0.001 && std::fabs(1 - ry) <= 0.001) return slice9;
    auto& grid = *slice9;
    if (grid.size() < 4) grid.resize(4, 0);
    // The near lines are scaled from the near edge and the far ones from the far edge, so that
    // both borders keep their proportion. An image of 30 by 30 doubled to 60 by 60 with the grid
    // 10, 10, 20, 20 gives 20, 20 and 60 - (30 - 20) * 2 = 40 for the other two.
    grid[0] = toWhole(grid[0] * rx);
    grid[1] = toWhole(grid[1] * ry);
    grid[2] = scaled->width() - toWhole((plain->width() - grid[2]) * rx);
    grid[3] = scaled->height() - toWhole((plain->height() - grid[3]) * ry);
    return slice9;
}

namespace {

// Clamps a size to the bounds record (min first, then max).
void clampTo(std::int32_t& value, const lang::Dynamic& bounds, const char* minField, const char* maxField) {
    // Applies one limit at most: a value raised to the minimum is not compared with the maximum,
    // unlike in boundedBy. An infinite maximum is not exceeded by any value, so it does not reach
    // the conversion to an integer.
    if (!bounds.isObject()) return;
    lang::Dynamic min = bounds.field(minField), max = bounds.field(maxField);
    if (min.isNumber() && value < min.asFloat()) value = toWhole(min.asFloat());
    else if (max.isNumber() && value > max.asFloat()) value = toWhole(max.asFloat());
}

}  // namespace

// Builds one of three things: a block of colour when there is no source, the image in its own size
// when no side is given, or an image scaled to the sides that are.
PxUI::Widget PxUI::_loadSprite(const Xml& data) {
    std::string src = loadScaledSrc(data);
    lang::Dynamic bounds = calcMaxMinSize(data);
    auto ratio = getResizeRatio(data, -1);
    auto resizePoint = _loadCompass(data, "resize_point");
    std::int32_t width = toWhole(_loadWidth(data, -1));
    std::int32_t height = toWhole(_loadHeight(data, -1));
    clampTo(width, bounds, "min_width", "max_width");
    clampTo(height, bounds, "min_height", "max_height");
    double resizeRatio = ratio->x;
    std::int32_t axis = toWhole(ratio->y);

    std::shared_ptr<PxUISprite> sprite;
    if (src.empty()) {
        PxColor color = colorText(U::xml_str(data, "color"));
        sprite = lang::make<PxUISprite>(0, 0, lang::Dynamic());
        // A block needs a size: a side not given is the default size 10.
        sprite->makeGraphic(width > 0 ? width : 10, height > 0 ? height : 10, color);
    } else if (width == -1 && height == -1) {
        sprite = lang::make<PxUISprite>(0, 0, lang::Dynamic(src));
    } else {
        // Applies when exactly one side is given. A ratio of 2 with a height of 50 gives a width
        // of 25. A ratio of 0 is left out because it cannot be divided by.
        if (resizeRatio != -1 && resizeRatio != 0 && (width == -1) != (height == -1)) {
            // The side that is missing comes from the one that is given.
            if (width == -1) {
                width = toWhole(1 / resizeRatio * height);
                axis = 0;
            } else {
                height = toWhole(1 / resizeRatio * width);
                axis = 1;
            }
        }
        std::optional<std::string> key =
            U::loadScaledImage(U::xml_str(data, "src"), width, height, loadSmooth(data, true));
        sprite = lang::make<PxUISprite>(0, 0, key ? lang::Dynamic(*key) : lang::Dynamic());
    }
    sprite->set_resize_point(resizePoint);
    sprite->set_resize_ratio(resizeRatio);
    sprite->resize_ratio_axis = axis;
    return sprite;
}

PxUI::Widget PxUI::_load9SliceSprite(const Xml& data) { return _load9SliceSprite(data, ""); }

// Builds a stretchable panel from a source image and a slice9 grid. The result is null for a panel
// without a size, so callers have to expect that; _loadSub then adds nothing.
std::shared_ptr<PxUI9SliceSprite> PxUI::_load9SliceSprite(const Xml& data, const std::string& context) {
    auto ratio = getResizeRatio(data, 1);
    PxColor color = _loadColor(data);
    auto resizePoint = _loadCompass(data, "resize_point");
    lang::Dynamic bounds = calcMaxMinSize(data);
    std::string srcText = U::xml_str(data, "src");
    std::string src = srcText.empty() ? "" : U::gfx(srcText);
    bool scaledSource = !data->elements("scale_src").empty();
    if (scaledSource) {
        std::string scaled = loadScaledSrc(data, "src", "scale_src");
        if (scaled != src) {
            // The panel uses the scaled image from here on, so the plain one is put on the list
            // that cleanup removes.
            addToCleanup(src);
            src = scaled;
        }
    }
    // The background of a tab menu has a default image; other panels without a source go on with
    // none.
    if (src.empty() && context == "tab_menu") src = "pxl/pxl-ui/img/chrome_flat.png";
    std::int32_t width = toWhole(_loadWidth(data));
    std::int32_t height = toWhole(_loadHeight(data));
    clampTo(width, bounds, "min_width", "max_width");
    clampTo(height, bounds, "min_height", "max_height");
    // No panel of no (or negative) size.
    if (width <= 0 || height <= 0) return nullptr;
    platform::Rectangle rect(0, 0, width, height);
    auto grid = PxStringUtil::toIntArray(U::xml_str(data, "slice9"));
    lang::Dynamic graphic = src.empty() ? lang::Dynamic() : lang::Dynamic(src);
    std::string id;
    // slice9 is written for the plain image, so it has to follow the scaling. The graphic is taken
    // from the bitmap cache by its key, which also becomes the panel's id.
    if (scaledSource) {
        grid = load9SliceSprite_scaleSub(grid, data, src);
        auto cached = PxG::bitmap ? PxG::bitmap->getByKey(src) : nullptr;
        graphic = lang::toDynamic(cached);
        id = src;
    }
    return lang::make<PxUI9SliceSprite>(0, 0, graphic, rect, grid, tileFlags(U::xml_str(data, "tile", true)),
                                        U::xml_bool(data, "smooth"), id, ratio->x, resizePoint, toWhole(ratio->y), false,
                                        color);
}

PxUI::Widget PxUI::_loadTileTest(const Xml& data) {
    // At least one column and one row.
    std::int32_t columns = std::max(1, U::xml_i(data, "tiles_w", 2));
    std::int32_t rows = std::max(1, U::xml_i(data, "tiles_h", 2));
    double width = _loadWidth(data);
    double height = _loadHeight(data);
    lang::Dynamic bounds = calcMaxMinSize(data);
    auto field = [&](const char* name) { return bounds.isObject() ? bounds.field(name) : lang::Dynamic(); };
    if (field("min_width").isNumber() && width < field("min_width").asFloat()) width = field("min_width").asFloat();
    if (field("min_height").isNumber() && height < field("min_height").asFloat())
        height = field("min_height").asFloat();
    // Tiles are square, so the tighter side decides: 100 by 60 with 4 columns and 3 rows allows 25
    // and 20, and 20 is taken. A maximum width of 60 is below the 80 this needs, so the size falls
    // to 15.
    std::int32_t size = std::min(toWhole(width / columns), toWhole(height / rows));
    if (bounds.isObject()) {
        std::int32_t w = size, h = size;
        if (field("max_width").isNumber() && field("max_width").asFloat() < columns * static_cast<double>(size))
            w = toWhole(field("max_width").asFloat() / columns);
        if (field("max_height").isNumber() && field("max_height").asFloat() < rows * static_cast<double>(size))
            h = toWhole(field("max_height").asFloat() / rows);
        size = std::min(w, h);
    }
    // No tile gets smaller than 2 pixels, whatever the limits say.
    size = std::max(size, 2);
    auto color = [&](const char* attribute, const char* def) {
        return PxColor::fromString(U::xml_str(data, attribute, true, def)).value_or(PxColor(0));
    };
    auto tiles = lang::make<PxUITileTest>(0, 0, size, size, columns, rows, color("color1", "0x808080"),
                                          color("color2", "0xc4c4c4"), U::xml_bool(data, "floor_to_even"));
    tiles->baseTileSize = U::xml_i(data, "base_tile_size", -1);
    return tiles;
}

// Shapes ------------------------------------------------------------------------------

PxUI::Widget PxUI::_loadBox(const Xml& data) {
    std::int32_t thickness = toWhole(_loadWidth(data, 1, "thickness"));
    lang::Dynamic bounds = calcMaxMinSize(data);
    std::int32_t width = toWhole(_loadWidth(data));
    std::int32_t height = toWhole(_loadHeight(data));
    clampTo(width, bounds, "min_width", "max_width");
    clampTo(height, bounds, "min_height", "max_height");
    // A box of no size has nothing to draw; it keeps one pixel.
    width = std::max(width, 1);
    height = std::max(height, 1);
    PxColor color = colorText(U::xml_str(data, "color", true, "0xff000000"));
    auto sprite = lang::make<PxUISprite>(0, 0, lang::Dynamic());
    // The key names everything that decides the picture, so boxes of equal size, colour and
    // thickness share one cached bitmap.
    std::string key = std::to_string(width) + "x" + std::to_string(height) + ":" +
                      std::to_string(static_cast<std::int32_t>(color)) + ":" + std::to_string(thickness);
    if (PxG::bitmap->getByKey(key)) {
        sprite->loadGraphic(lang::Dynamic(key));
    } else {
        sprite->makeGraphic(width, height, color, false, key);
        // The frame is made by filling the whole area and emptying the middle: 10 by 8 with
        // thickness 2 is emptied from 2, 2 over 6 by 4. When the edges meet, no middle is left and
        // the box stays solid.
        if (auto pixels = sprite->get_pixels(); pixels && width - 2 * thickness > 0 && height - 2 * thickness > 0)
            pixels->fillRect(platform::Rectangle(thickness, thickness, width - 2 * thickness, height - 2 * thickness),
                             0u);
    }
    return sprite;
}

PxUI::Widget PxUI::_loadLine(const Xml& data) {
    std::string axisText = U::xml_str(data, "axis", true, "horizontal");
    std::int32_t thickness = toWhole(_loadWidth(data, -1, "thickness"));
    lang::Dynamic bounds = calcMaxMinSize(data);
    // Without limits of its own a line is at least 1 pixel in both directions, so that one given
    // just a length is still drawn.
    if (!bounds.isObject())
        bounds = lang::Dynamic::object({{"min_width", 1.0},
                                        {"max_width", std::numeric_limits<double>::infinity()},
                                        {"min_height", 1.0},
                                        {"max_height", std::numeric_limits<double>::infinity()}});
    bool horizontal = axisText == "h" || axisText == "horizontal" || axisText == "horz";
    bool vertical = axisText == "v" || axisText == "vert" || axisText == "vertical";
    // Without a thickness the size across the line decides it.
    if (thickness != -1) {
        if (horizontal) {
            bounds.setField("min_height", thickness);
            bounds.setField("max_height", thickness);
        } else if (vertical) {
            bounds.setField("min_width", thickness);
            bounds.setField("max_width", thickness);
        }
    }
    std::int32_t width = toWhole(_loadWidth(data));
    std::int32_t height = toWhole(_loadHeight(data));
    clampTo(width, bounds, "min_width", "max_width");
    clampTo(height, bounds, "min_height", "max_height");
    PxColor color = colorText(U::xml_str(data, "color", true, "0xff000000"));
    // Any axis text that is not one of the horizontal words gives a vertical line.
    LineAxis axis = horizontal ? LineAxis::HORIZONTAL : LineAxis::VERTICAL;
    double length = horizontal ? width : height;
    double across = thickness != -1 ? thickness : horizontal ? height : width;
    return lang::make<PxUILine>(0, 0, axis, length, across, color);
}

PxUI::Widget PxUI::_loadBar(const Xml& data) {
    lang::Dynamic style = lang::Dynamic::object({{"emptyColors", lang::Dynamic()},
                                                 {"filledColor", lang::Dynamic()},
                                                 {"chunkSize", lang::Dynamic()},
                                                 {"emptyImgSrc", ""},
                                                 {"emptyColor", lang::Dynamic()},
                                                 {"borderColor", lang::Dynamic()},
                                                 {"filledColors", lang::Dynamic()},
                                                 {"gradRotation", lang::Dynamic()},
                                                 {"filledImgSrc", ""}});
    std::int32_t width = toWhole(_loadWidth(data, -1));
    std::int32_t height = toWhole(_loadHeight(data, -1));
    std::string directionText = U::xml_str(data, "fill_direction", true);
    static const std::pair<const char*, PxBarFillDirection> directions[] = {
        {"left_to_right", PxBarFillDirection::LEFT_TO_RIGHT},
        {"right_to_left", PxBarFillDirection::RIGHT_TO_LEFT},
        {"top_to_bottom", PxBarFillDirection::TOP_TO_BOTTOM},
        {"bottom_to_top", PxBarFillDirection::BOTTOM_TO_TOP},
        {"horizontal_inside_out", PxBarFillDirection::HORIZONTAL_INSIDE_OUT},
        {"horizontal_outside_in", PxBarFillDirection::HORIZONTAL_OUTSIDE_IN},
        {"vertical_inside_out", PxBarFillDirection::VERTICAL_INSIDE_OUT},
        {"vertical_outside_in", PxBarFillDirection::VERTICAL_OUTSIDE_IN}};
    PxBarFillDirection direction = PxBarFillDirection::LEFT_TO_RIGHT;
    for (const auto& [name, value] : directions)
        if (directionText == name) direction = value;
    std::string parentRef = U::xml_str(data, "parent_ref", true);
    // Looked up while the document is still being built, so the reference has to name a widget
    // that stands earlier.
    Widget parent = parentRef.empty() ? nullptr : getAsset(parentRef);
    std::string variable = U::xml_str(data, "variable");
    double min = U::xml_f(data, "min", 0);
    double max = U::xml_f(data, "max", 100);
    double value = U::xml_f(data, "value", -1);
    // -1 means not given, and the bar then starts full.
    if (value == -1) value = max;

    auto colors = [&](const char* attribute) -> lang::Dynamic {
        auto list = U::xml_colorArray(data, attribute);
        if (!list) return lang::Dynamic();
        lang::Array array;
        for (PxColor color : *list) array.push_back(colorValue(color));
        return lang::Dynamic::array(std::move(array));
    };
    std::optional<PxColor> borderColor = U::xml_color(data, "border_color");
    style.setField("borderColor", colorValue(borderColor));
    std::optional<PxColor> filled = U::xml_color(data, "filled_color");
    // The general attributes stand in for the specific ones: `color` for filled_color, and further
    // down `colors` for filled_colors and `src` for src_filled.
    if (!filled) filled = U::xml_color(data, "color");
    style.setField("filledColor", colorValue(filled));
    style.setField("emptyColor", colorValue(U::xml_color(data, "empty_color")));
    style.setField("filledColors", colors("filled_colors"));
    style.setField("emptyColors", colors("empty_colors"));
    if (style.field("filledColors").isNull()) style.setField("filledColors", colors("colors"));
    style.setField("filledImgSrc", loadScaledSrc(data, "src_filled"));
    style.setField("emptyImgSrc", loadScaledSrc(data, "src_empty"));
    if (style.field("filledImgSrc").asString().empty()) style.setField("filledImgSrc", loadScaledSrc(data, "src"));
    style.setField("chunkSize", U::xml_i(data, "chunk_size", 1));
    style.setField("gradRotation", U::xml_i(data, "rotation", 90));
    // With no image, colour or gradient for the filled part there would be nothing to show, so it
    // becomes opaque red.
    if (style.field("filledImgSrc").asString().empty() && style.field("filledColor").isNull() &&
        style.field("filledColors").isNull())
        style.setField("filledColor", colorValue(PxColor(0xFFFF0000u)));

    // A side not given takes its default (100 wide, 10 high).
    if (width <= 0) width = 100;
    if (height <= 0) height = 10;
    auto bar = lang::make<PxUIBar>(0, 0, direction, width, height,
                                   lang::toDynamic(std::dynamic_pointer_cast<lang::Object>(parent)), variable, min, max,
                                   borderColor.has_value());
    // The value is set last, when style and size are already in place.
    bar->set_style(style);
    bar->resize(bar->barWidth, bar->barHeight);
    bar->set_value(value);
    return bar;
}

PxUI::Widget PxUI::_loadRegion(const Xml& data) {
    lang::Dynamic bounds = calcMaxMinSize(data);
    double width = toWhole(_loadWidth(data));
    double height = toWhole(_loadHeight(data));
    if (bounds.isObject()) {
        platform::Point size(width, height);
        U::conformToBounds(size, bounds);
        width = toWhole(size.x);
        height = toWhole(size.y);
    }
    auto region = lang::make<PxUIRegion>(0, 0, width, height);
    region->set_visible(U::xml_bool(data, "visible", true));
    return region;
}

// Tooltips and the cursor ----------------------------------------------------------

void PxUI::_loadTooltip(const Widget& thing, const Xml& data) {
    Xml tooltip = data && thing ? data->element("tooltip") : nullptr;
    if (!tooltip) return;
    // Read before the manager is looked for, so that an error in the tooltip is reported even on a
    // screen without tooltips.
    lang::Dynamic tt = _loadTooltipData(tooltip);
    auto screen = getLeafUIState();
    auto manager = screen ? screen->get_tooltips() : nullptr;
    if (!manager) return;
    std::shared_ptr<PxObject> object = std::dynamic_pointer_cast<PxObject>(thing);
    // A check box shows its tooltip through its button, so the button is what gets registered.
    if (auto check = std::dynamic_pointer_cast<PxUICheckBox>(thing)) object = check->button;
    manager->add(object, tt);
}

// Builds the record the tooltip manager takes: title, body, anchor and a `style` record. The
// helpers receive it as const and still fill it, because a Dynamic object is a handle to shared
// fields; `style` here and the one inside `tt` are the same. -1 or an empty value marks what is
// not given.
lang::Dynamic PxUI::_loadTooltipData(const Xml& source) {
    lang::Dynamic style = lang::Dynamic::object({{"bodyWidth", -1},
                                                 {"titleFormat", lang::Dynamic()},
                                                 {"autoSizeHorizontal", lang::Dynamic()},
                                                 {"bodyOffset", lang::Dynamic()},
                                                 {"bodyBorder", lang::Dynamic()},
                                                 {"rightPadding", -1},
                                                 {"leftPadding", -1},
                                                 {"borderColor", lang::Dynamic()},
                                                 {"titleWidth", -1},
                                                 {"titleOffset", lang::Dynamic()},
                                                 {"titleBorder", lang::Dynamic()},
                                                 {"borderSize", -1},
                                                 {"arrow", lang::Dynamic()},
                                                 {"background", lang::Dynamic()},
                                                 {"bottomPadding", -1},
                                                 {"topPadding", -1},
                                                 {"bodyFormat", lang::Dynamic()},
                                                 {"autoSizeVertical", lang::Dynamic()}});
    lang::Dynamic tt = lang::Dynamic::object({{"style", style}, {"title", ""}, {"body", ""}, {"anchor", lang::Dynamic()}});
    Xml data = source;
    if (Xml def = getDefinition("default:tooltip")) data = consolidateData(data, def, true);
    if (std::string useDef = U::xml_str(data, "use_def", true); !useDef.empty())
        if (Xml def = getDefinition(useDef)) data = consolidateData(data, def, true);
    // `text` on the tooltip itself is a short form of the title. A `title` child is read after it
    // and replaces it, unless its own text is empty.
    if (data->has("text")) _loadTooltipText(data, "text", tt);
    if (Xml title = data->element("title")) _loadTooltipText(title, "text", tt);
    if (Xml body = data->element("body")) _loadTooltipText(body, "text", tt);
    tt.setField("anchor", lang::toDynamic(_loadAnchor(data)));
    _loadTooltipStyle(data, tt);
    return tt;
}

void PxUI::_loadTooltipText(const Xml& source, const std::string& attribute, const lang::Dynamic& tt) {
    std::string kind = source->name();
    bool body = kind == "body";
    if (!body && kind != "title" && kind != "tooltip") return;
    // Text and offset are taken from the element as written; the definition merged in below
    // supplies font, border, colour and width.
    std::string text = _loadString(source, attribute);
    auto offset = lang::make<PxPoint>(_loadWidth(source, 0, "x"), _loadHeight(source, 0, "y"));
    Xml data = source;
    if (std::string useDef = U::xml_str(data, "use_def", true); !useDef.empty())
        if (Xml def = getDefinition(useDef)) data = consolidateData(data, def);
    auto border = _loadBorder(data);
    auto fontDef = _loadFontDef(data);
    // A tooltip text is opaque black by default, in place of the white that the font definition
    // starts with.
    fontDef->format.color =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(_loadColor(data, "color", PxColor(0xFF000000u))));
    std::int32_t width = toWhole(_loadWidth(data, -1, "width"));
    lang::Dynamic style = tt.field("style");
    const char* part = body ? "body" : "title";
    if (!text.empty()) tt.setField(part, text);
    // The field names are put together from the part, such as "titleOffset" or "bodyOffset", and
    // have to match the names in _loadTooltipData.
    style.setField(std::string(part) + "Offset", lang::toDynamic(offset));
    style.setField(std::string(part) + "Format", lang::toDynamic(fontDef));
    style.setField(std::string(part) + "Width", width);
    style.setField(std::string(part) + "Border", lang::toDynamic(border));
}

void PxUI::_loadTooltipStyle(const Xml& data, const lang::Dynamic& tt) {
    lang::Dynamic style = tt.field("style");
    style.setField("background", colorValue(U::xml_color(data, "background")));
    style.setField("borderSize", U::xml_i(data, "border", -1));
    style.setField("borderColor", colorValue(U::xml_color(data, "border_color")));
    // Keeps two cases apart: an arrow attribute left empty gives an empty text, while a missing
    // one gives an empty value.
    if (data->has("arrow")) {
        std::string arrow = U::xml_str(data, "arrow");
        style.setField("arrow", arrow.empty() ? std::string() : U::gfx(arrow));
    } else {
        style.setField("arrow", lang::Dynamic());
    }
    style.setField("autoSizeHorizontal", U::xml_bool(data, "auto_size_horizontal", true));
    style.setField("autoSizeVertical", U::xml_bool(data, "auto_size_vertical", true));
    std::int32_t padAll = toWhole(_loadHeight(data, -1, "pad_all"));
    // pad_all goes before the four single attributes, which are not read at all when it is given.
    // -1 means not given.
    if (padAll == -1) {
        style.setField("leftPadding", toWhole(_loadWidth(data, 0, "pad_left")));
        style.setField("rightPadding", toWhole(_loadWidth(data, 0, "pad_right")));
        style.setField("topPadding", toWhole(_loadHeight(data, 0, "pad_top")));
        style.setField("bottomPadding", toWhole(_loadHeight(data, 0, "pad_bottom")));
    } else {
        for (const char* side : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"})
            style.setField(side, padAll);
    }
}

// Called in the second pass, when the widgets that the lists name have been built.
void PxUI::_loadCursor(const Xml& data) {
    std::vector<Xml> lists = data ? data->elements("list") : std::vector<Xml>();
    if (lists.empty()) return;
    if (!cursorLists) cursorLists.emplace();
    for (const Xml& list : lists) {
        std::vector<Widget> widgets;
        for (const std::string& name : split(U::xml_str(list, "ids"), ","))
            if (Widget thing = getAsset(name)) widgets.push_back(thing);
        // Names that lead nowhere are left out, but a list is added even when nothing remains in
        // it, so the position of each later list stays the same.
        cursorLists->push_back(std::move(widgets));
    }
}
