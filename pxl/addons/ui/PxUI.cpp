/*
 * Builds a tree of widgets from an XML layout and keeps it addressable by name while it runs. load
 * guards loadDocument with a snapshot and a journal; loadDocument fills the indexes of
 * definitions, variables, modes and groups, then builds the children through _loadSub and
 * _loadThing, and _postLoad goes over them again once the names exist. Nested layouts are PxUI
 * objects too: their super index lets lookups climb to the enclosing layout, and their owner
 * pointer carries events and requests outward. Both links are weak, so they do not keep an
 * enclosing layout alive. At run time setMode, showThing and the focus methods work on what the
 * load left behind.
 */
#include "pxl/addons/ui/PxUI.h"

#include "lang/Exception.h"
#include "lang/Std.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxState.h"
#include "pxl/PxSubState.h"
#include "pxl/addons/ui/PxUIRegion.h"
#include "pxl/addons/ui/PxUIXml.h"
#include "pxl/addons/ui/U.h"
#include "pxl/addons/ui/interfaces/IFireTongue.h"
#include "pxl/addons/ui/interfaces/IHasParams.h"
#include "pxl/addons/ui/interfaces/ILabeled.h"
#include "pxl/addons/ui/interfaces/IPxUIDropDown.h"
#include "pxl/addons/ui/interfaces/IPxUIState.h"
#include "pxl/addons/ui/interfaces/IResizable.h"
#include "pxl/math/PxPoint.h"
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
    struct Entry {
        // Weak, because a nested layout that fails while it is being built can be gone before the
        // rollback reaches its entries.
        std::weak_ptr<PxUIGroup> group;
        // Strong, so that a sprite whose group has vanished is still there for rollBack to
        // destroy.
        std::shared_ptr<PxSprite> sprite;
        // Whether the load made the sprite itself. rollBack destroys only such sprites; one given
        // by the owner is just taken out of its group.
        bool built;
    };
    std::vector<Entry> added;
    // Widgets the owner gave in answer to a request.
    std::set<const lang::Object*> borrowed;
    // Elements copied so far.
    std::size_t copied = 0;
};

// The state a load replaces, put back when it fails.
struct PxUI::Snapshot {
    Xml data;
    bool postLoaded;
    double pointX, pointY;
    bool failed;
    double failedBy;
    // The copied maps share their widgets and XML nodes with the live ones, so putting them back
    // restores the lookups, not the contents of a node.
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

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::vector<std::string> split(const std::string& s, const std::string& separator) { return U::split(s, separator); }

// Null when the widget is no PxSprite. Callers take that to mean that it cannot be a member of a
// group.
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
    lang::Dynamic min = bounds.field(minField);
    lang::Dynamic max = bounds.field(maxField);
    // The maximum has the last word when the two conflict: with a minimum of 100 and a maximum of
    // 80, a value of 90 is raised to 100 and then lowered to 80.
    if (min.isNumber() && value < min.asFloat()) value = min.asFloat();
    if (max.isNumber() && value > max.asFloat()) value = max.asFloat();
    return value;
}

}  // namespace

// Runs one step and ties its failure to the element it was working on. With nested calls the
// innermost element is the one reported, because a DataError passes through untouched and only
// other lang exceptions are given the source and the description here.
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

void PxUI::init(const Xml& data, const std::shared_ptr<IEventGetter>& owner, const std::shared_ptr<PxUI>& superIndex,
                const std::shared_ptr<IFireTongue>& tongue, const std::string&,
                const std::optional<std::map<std::string, std::string>>& variables) {
    Super::init(0, 0);
    // Both lists exist from here until cleanup or destroy resets them; addToCleanup and
    // addToScaledAssets do nothing once their list is gone.
    _assetsToCleanUp.emplace();
    _scaledAssets.emplace();
    _ptr_tongue = tongue;
    _ptr = owner;
    if (superIndex) setSuperIndex(superIndex);
    // Variables set here are still known during the load, since loadDocument clears the other
    // indexes but not this one.
    if (variables)
        for (const auto& [key, value] : *variables) _variable_index[key] = value;
    // Loading comes last because building elements already asks the owner, reads the tongue,
    // climbs the super index and tests variables.
    if (data) load(data);
}

// Loading ----------------------------------------------------------------

void PxUI::load(const Xml& data) {
    // A load works as a transaction: on failure the outermost load takes out what was added and
    // restores the indexes it replaced, then reports the error as a DataError where it is a lang
    // exception.
    auto super = _superIndexUI.lock();
    // Counts the layouts above this one. This also ends a recursion that injectDocuments cannot
    // see, such as a document whose layout element injects that same document, because each nested
    // load starts with injection chains of its own.
    std::int32_t nesting = 0;
    for (auto s = super; s; s = s->_superIndexUI.lock()) {
        if (++nesting > MAX_NESTING)
            throw lang::DataError(sourceOf(data), describe(data),
                                  "layouts are nested more than " + std::to_string(MAX_NESTING) + " deep");
    }
    // A nested layout built by a load in progress belongs to that load.
    bool outermost = !(super && super->_journal);
    // Only the outermost load takes a snapshot. When a nested load fails, its exception travels up
    // through the enclosing _loadSub to the outermost load, whose journal also lists what the
    // nested one had added.
    std::optional<Snapshot> snapshot;
    if (outermost) {
        snapshot = takeSnapshot();
        _journal = std::make_shared<LoadJournal>();
    } else {
        _journal = super->_journal;
    }
    try {
        loadDocument(data);
    } catch (...) {
        // Has to run before the journal is dropped, since it reads the list of added sprites from
        // it.
        if (outermost) rollBack(*snapshot);
        _journal.reset();
        // Throws the exception in hand again to sort it by type. A DataError already names its
        // element; any other lang exception that reaches this point gets the document's source and
        // an empty description.
        try {
            throw;
        } catch (const lang::DataError&) {
            throw;
        } catch (const lang::Exception& e) {
            throw lang::DataError(sourceOf(data), "", e.what());
        }
    }
    // Dropped after success as well, so that members added later at run time are neither recorded
    // nor kept alive by the journal.
    _journal.reset();
}

PxUI::Snapshot PxUI::takeSnapshot() const {
    return Snapshot{_data,           _postLoaded,       _pointX,          _pointY,         failed,
                    failed_by,       _group_index,      _asset_index,     _tag_index,      _definition_index,
                    _variable_index, _mode_index,       _curr_mode,       _failure_checks, cursorLists,
                    _assetsToCleanUp, _scaledAssets,    _defaultMode};
}

void PxUI::rollBack(Snapshot& s) {
    auto& added = _journal->added;
    // Goes from the newest entry to the oldest, so the widgets in a group are taken out and
    // destroyed before the group itself, which was added earlier.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        if (auto group = it->group.lock()) group->remove(it->sprite, true);
        if (it->built) it->sprite->destroy();
    }
    added.clear();
    // The moves empty the snapshot, so it serves for one rollback.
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

// Adds a widget to the given group, or to this layout when the group is null, and records it while
// a load is running. A thing that is no sprite is skipped without an error; _loadSub may have
// indexed it by name all the same.
void PxUI::addMember(const std::shared_ptr<PxUIGroup>& group, const Widget& thing, bool built) {
    auto sprite = spriteOf(thing);
    if (!sprite) return;
    std::shared_ptr<PxUIGroup> target = group ? group : std::static_pointer_cast<PxUIGroup>(lang::self(this));
    target->add(sprite);
    if (_journal) {
        // _loadSub passes true for whatever _loadThing returned, so a widget that came from the
        // owner is recognised here and spared from destruction in a rollback.
        if (_journal->borrowed.count(sprite.get())) built = false;
        _journal->added.push_back({target, sprite, built});
    }
}

// Limits how far templates can blow up a document. A nested layout shares the journal of the load
// it belongs to, so the limit covers the whole tree of one outermost load. The copy already exists
// when it is counted, so the last one may overshoot before the load fails.
void PxUI::countCopies(const Xml& copy) {
    if (!_journal) return;
    _journal->copied += copy->countElements();
    if (_journal->copied > MAX_COPIED_ELEMENTS)
        throw lang::Exception("the layout grows past " + std::to_string(MAX_COPIED_ELEMENTS) +
                              " elements through its definitions, defaults and injections");
}

// The passes build on each other: injected elements must be in the document before anything is
// listed, definitions must be filed before children use them, variables must be set before modes,
// groups and children test them, and groups must exist before children name them. A condition
// inside a definition or default sees the variables known before this pass order reaches the
// document's own.
void PxUI::loadDocument(const Xml& data) {
    _group_index.clear();
    _asset_index.clear();
    _tag_index.clear();
    _definition_index.clear();
    _mode_index.clear();
    _defaultMode.reset();

    // Without a document the indexes stay empty, and the owner still hears that the load has
    // finished.
    if (!data) {
        _onFinishLoad();
        return;
    }

    // A nested layout gets no region of its own here; a lookup of "screen" that climbs the super
    // index finds the outer one.
    if (!_superIndexUI.lock()) {
        auto screen = lang::make<PxUIRegion>(0.0, 0.0, static_cast<double>(PxG::width),
                                             static_cast<double>(PxG::height));
        screen->name = "screen";
        (void)addAsset(screen, "screen");
        // Read before the injections, so an override that an injected document brings along has no
        // effect on this region.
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

    injectDocuments(data);

    // An included document gives only definitions, a point size and defaults; its widgets are not
    // built. Its definitions are filed with the "include:" prefix, so that getDefinition prefers
    // this document's own of the same name. Its defaults share one key with this document's
    // defaults, which are read later and overwrite them.
    for (const Xml& include : data->elements("include")) {
        atElement(include, [&] {
            Xml root = U::xml(U::xml_name(include), "xml");
            if (!root) return;
            for (const Xml& def : root->elements("definition")) {
                unparentXML(def);
                _definition_index["include:" + U::xml_name(def)] = def;
            }
            if (root->element("point_size")) _loadPointSize(root);
            for (const Xml& def : root->elements("default")) {
                if (!_loadTest(def)) continue;
                unparentXML(def);
                _definition_index["default:" + U::xml_name(def)] = def;
            }
        });
    }

    if (auto pointSize = data->element("point_size")) atElement(pointSize, [&] { _loadPointSize(data); });

    for (const Xml& def : data->elements("definition")) {
        atElement(def, [&] {
            if (!_loadTest(def)) return;
            std::string name = U::xml_name(def);
            // A name carrying one of the filing prefixes is skipped, as it could otherwise pose as
            // a default or as an included definition.
            if (contains(name, "default:") || contains(name, "include:")) return;
            // Taken out of the document so that the children pass does not meet it: _loadThing has
            // no case for definition elements and would ask the owner for a widget of that type.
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
            // Overwrites a variable of the same name that was handed to init.
            if (!name.empty()) setVariable(name, U::xml_str(variable, "value"));
        });
    }

    // A default mode is looked for among all modes in document order, also
    // those filed (and so taken out of the document) here.
    for (const Xml& mode : data->elements("mode")) {
        atElement(mode, [&] {
            Xml candidate = mode;
            if (_loadTest(mode)) {
                // The locale, trelkdef and window changes are applied before filing, so is_default
                // below is read with them in force.
                Xml filed = applyNodeConditionals(mode);
                unparentXML(filed);
                _mode_index[U::xml_name(mode)] = filed;
                candidate = filed;
            }
            // The first marked mode wins. A mode that fails its test is not filed but can still
            // name the default; setMode then looks that name up like any other.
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
                // A custom group is asked from the owner first. One that it gives is indexed and
                // added but marked as not built, so a failed load leaves it undestroyed. An answer
                // that is no PxUIGroup falls back to a plain group.
                lang::Dynamic answer = getRequest("ui_get_group:", lang::self(this), lang::Dynamic(custom), nullptr);
                if (answer.isInstance()) {
                    group = std::dynamic_pointer_cast<PxUIGroup>(answer.asInstance());
                    built = !group;
                }
            }
            if (!group) group = lang::make<PxUIGroup>(0.0, 0.0);
            group->name = name;
            _group_index[name] = group;
            addMember(nullptr, group, built);
        });
    }

    for (const Xml& child : data->elements()) _loadSub(child);

    _postLoad(data);
}

void PxUI::injectDocuments(const Xml& data) {
    // Each inject element carries the chain of layouts whose injection put
    // it here, so that a layout that injects itself is caught at once.
    std::unordered_map<const void*, std::vector<std::string>> chains;
    std::set<const void*> unresolved;
    std::int32_t count = 0;
    // Searches afresh in each round, because an injected document may bring further inject
    // elements. The loop ends once no inject element is left except those already found to have no
    // document.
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
            // When A injects B and B injects A, the second A arrives with the chain A, B and is
            // refused. The same document injected twice side by side is allowed, since neither
            // element has it in its chain.
            if (std::find(chain.begin(), chain.end(), id) != chain.end())
                throw lang::Exception("the layout \"" + id + "\" injects itself");
            // The chain stops cycles but not layouts that fan out widely; this count bounds those.
            if (++count > MAX_INJECTIONS)
                throw lang::Exception("more than " + std::to_string(MAX_INJECTIONS) + " injections");
            Xml root = U::xml(id, "xml");
            if (!root) {
                // A missing document leaves its inject element in place,
                // where the children pass ignores it.
                unresolved.insert(inject->nodeStruct());
                return;
            }
            chain.push_back(id);
            for (const Xml& child : root->elements()) {
                // Each copy goes in just before the inject element, so the children keep their
                // order and stand in its place once it is removed.
                Xml inserted = data->insertCopyBefore(*child, *inject);
                countCopies(inserted);
                if (inserted->name() == "inject") chains[inserted->nodeStruct()] = chain;
            }
            unparentXML(inject);
        });
    }
}

// Builds one child and enters it everywhere it has to be known: the asset index, the tags, its
// group and the journal. The children of a load_if that passes are built as if they stood in its
// place. A widget without a name is shown but not entered in the asset index.
void PxUI::_loadSub(const Xml& data, std::int32_t depth) {
    atElement(data, [&] {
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
        std::shared_ptr<PxUIGroup> group;
        // When no group of that name is found the pointer stays null, and addMember puts the
        // widget into the layout itself.
        if (auto groupName = data->get("group")) group = getGroup(*groupName);

        Widget thing = _loadThing(type, data);
        if (!thing) return;
        // This and the steps below read the element as it is written, not the one that _loadThing
        // filled in from definitions and defaults.
        _loadGlobals(data, thing);
        if (!name.empty()) {
            // A later element of the same name takes over the index entry, while the earlier
            // widget stays a member. addAsset differs: it refuses a name that is taken.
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

// Picks the builder by the lower-case element name. The first cases act on things already loaded
// and return null, so _loadSub adds nothing for them; a name unknown here is asked from the owner.
// Since align, change and position run in document order, a thing of this document must come
// before the element that names it; postLoadThing runs them again when everything is there.
PxUI::Widget PxUI::_loadThing(const std::string& type, const Xml& data) {
    Xml info = _loadThingGetInfo(data);
    if (!info) return nullptr;

    if (type == "align") {
        _alignThing(info);
        return nullptr;
    }
    if (type == "change") {
        _changeThing(info);
        return nullptr;
    }
    if (type == "failure") {
        unparentXML(info);
        // Kept until _postLoad, because a size can be judged only after the rest is built and the
        // default mode is applied.
        if (!_failure_checks) _failure_checks.emplace();
        _failure_checks->push_back(info);
        return nullptr;
    }
    if (type == "position") {
        if (Widget thing = getAsset(U::xml_name(info))) _loadPosition(info, thing);
        return nullptr;
    }
    // These make no widget, and without this line they would go to the owner as a request for one.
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

    // The owner gets the filled-in element as data and the element as written as the single
    // parameter.
    auto params = std::make_shared<lang::Array>(lang::Array{lang::Dynamic(data)});
    lang::Dynamic answer = getRequest("ui_get:" + type, lang::self(this), lang::Dynamic(info), params);
    if (!answer.isInstance()) return nullptr;
    auto widget = std::dynamic_pointer_cast<IPxUIWidget>(answer.asInstance());
    // The owner keeps what it gave: a failed load takes it out again but
    // does not destroy it.
    if (widget && _journal) _journal->borrowed.insert(answer.asInstance().get());
    return widget;
}

PxUI::Xml PxUI::_loadThingGetInfo(const Xml& data) {
    Xml info = data;
    if (Xml def = getDefinition("default:" + data->name())) info = consolidateData(info, def, true);
    // Read from info rather than data, so that a default can name a definition for its elements.
    // Only one definition is applied: a use_def inside it is not followed.
    std::string useDef = U::xml_str(info, "use_def", true);
    if (!useDef.empty()) {
        if (Xml def = getDefinition(useDef)) {
            // With width 10 in the default, 20 in the definition and none on the element, info
            // already holds the 10, which overrides the definition's 20 in this call; the loop
            // below then puts the 20 back.
            info = consolidateData(info, def, false);
            // The definition's attributes win over the default's: an
            // attribute comes from the element, else its definition, else
            // the default for its element name.
            for (const auto& [key, value] : def->attributes())
                if (key != "name" && !data->has(key)) info->set(key, value);
        }
    }
    info = applyNodeConditionals(info);
    // info is still the same node when no template or conditional touched it; nothing was copied
    // then, so nothing is counted.
    if (info != data) countCopies(info);
    // The merged element is tested, so an empty load_if that came from a definition or default
    // decides as well.
    return _loadTest(info) ? info : nullptr;
}

// Lays the element over a copy of the template, so neither input is changed; if one of them is
// null, the other is returned itself, not a copy. The result keeps the element's tag and name. An
// unnamed element gets an empty name, because keeping the template's would let several widgets
// claim it.
PxUI::Xml PxUI::consolidateData(const Xml& data, const Xml& templateXml, bool mergeUnique) {
    if (!data) return templateXml;
    if (!templateXml) return data;
    Xml copy = templateXml->copy();
    for (const auto& [key, value] : data->attributes()) copy->set(key, value);
    copy->setName(data->name());
    copy->set("name", (data->has("name") || data->has("id")) ? U::xml_name(data) : std::string());
    for (const Xml& child : data->elements()) {
        if (mergeUnique) {
            std::string childName = child->name();
            auto mine = data->elements(childName);
            auto theirs = copy->elements(childName);
            // A child tag that occurs exactly once on both sides is merged by attribute instead of
            // standing there twice: x 5 laid over a template child with x 1 and y 2 leaves one
            // child with x 5 and y 2.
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
    // Missing attributes count too: visible and active become true, ID becomes 0 and alpha becomes
    // 1, whatever the builder had set.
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
        // Elements that share a name and a tag are listed once under that tag.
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
    auto self = lang::self(this);
    // This layout becomes both the owner and the super index of the nested one, so events come
    // here and lookups climb here. A document given to init is loaded during construction, so a
    // failure in it is thrown from this call.
    return lang::make<PxUI>(data, self, self, _ptr_tongue, liveFilePath);
}

// The second pass over the document, needed because an element may refer to one that comes after
// it. The default mode follows, and the failure checks come last, so they measure the layout as
// that mode leaves it.
void PxUI::_postLoad(const Xml& data) {
    _postLoaded = true;
    for (const Xml& child : data->elements()) postLoadThing(lower(child->name()), child, 0);
    if (_defaultMode) setMode(*_defaultMode);
    if (_failure_checks) {
        // Stops at the first check that fires, so failed_by holds the margin of that one. The
        // checks are dropped afterwards and do not run again.
        for (const Xml& check : *_failure_checks) {
            bool fired = false;
            atElement(check, [&] { fired = _checkFailure(check); });
            if (fired) {
                failed = true;
                break;
            }
        }
        _failure_checks.reset();
    }
    _onFinishLoad();
}

void PxUI::_postLoadThing(const std::string& type, const Xml& data) { postLoadThing(type, data, 0); }

// Revisits one element now that the names are known: repeats alignments, changes and positions,
// sizes and places the element's own widget again, then restacks it where send_to asks for it. It
// descends into load_if elements under the same test and the same depth limit as _loadSub.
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
        // Groups have an index of their own. They skip the sizing and placing below, but send_to
        // applies to them as well.
        bool isGroup = type == "group";
        Widget thing = isGroup ? Widget(getGroup(name)) : getAsset(name);

        if (type == "align") _alignThing(data);
        if (type == "change") _changeThing(data);
        if (type == "position") {
            if (thing) _loadPosition(data, thing);
            // The name here is that of the thing to move. Going on would treat that thing as this
            // element's own widget and size and place it once more.
            return;
        }
        if (type == "cursor") _loadCursor(data);
        if (!thing) return;

        if (!isGroup) {
            if (auto resizable = std::dynamic_pointer_cast<IResizable>(thing)) {
                double width = _getDataSize("w", U::xml_str(data, "width"));
                double height = _getDataSize("h", U::xml_str(data, "height"));
                // A size of 0 counts as not given, and one that equals the present size needs no
                // change.
                bool hasWidth = width != 0 && width != thing->get_width();
                bool hasHeight = height != 0 && height != thing->get_height();
                lang::Dynamic bounds = calcMaxMinSize(data);
                if (bounds.isObject()) {
                    if (hasWidth) {
                        // Minimum and maximum are set to the same value to pin the size. A width
                        // of 200 under a max_width of 150 is lowered to 150, and _resizeThing gets
                        // 150 for both.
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
            // Brings the thing back to 0, 0, since the first pass has already placed it; the
            // placement below then starts from a known point and not from that earlier result.
            thing->set_x(thing->get_x() + -thing->get_x());
            thing->set_y(thing->get_y() + -thing->get_y());
            _loadPosition(data, thing);
        }

        std::string sendTo = U::xml_str(data, "send_to", true);
        if (sendTo == "back" || sendTo == "bottom") _sendTo(thing, -1);
        if (sendTo == "front" || sendTo == "top") _sendTo(thing, 1);

        if (!isGroup) {
            // A nested layout built from a document has run its own _postLoad by now; one that has
            // not is told to here.
            if (auto nested = std::dynamic_pointer_cast<PxUI>(thing); nested && !nested->_postLoaded)
                nested->getEvent("post_load", lang::self(this), lang::Dynamic(), nullptr);
        }
    });
}

// Reached at the end of a nested load too, where the owner is the enclosing layout, which hands
// the event on to its own owner. It runs inside load's try block, so an exception from the owner
// undoes the load.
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

// Turns the param children into values of their declared types, in the order of their sort
// numbers. The result is null when there are no param children, but an empty list when none of
// them has both a type and a value. A type that is not listed passes its value on as a string.
PxUI::Params PxUI::readParams(const Xml& data) {
    if (!data || !data->element("param")) return nullptr;
    std::vector<lang::Dynamic> records;
    for (const Xml& param : data->elements("param")) {
        auto type = param->get("type");
        auto value = param->get("value");
        if (!type || !value) continue;
        std::string kind = lower(*type);
        // Without a sort number a param counts as -1 and comes before one with 0. The stable sort
        // below keeps equal numbers in document order, so params with sort 2, none and 1 come out
        // as none, 1, 2.
        std::int32_t sort = U::xml_i(param, "sort", -1);
        lang::Dynamic v;
        if (kind == "bool" || kind == "boolean") {
            v = U::boolify(*value);
        } else if (kind == "color" || kind == "hex") {
            auto color = PxColor::fromString(*value);
            if (!color) throw lang::Exception("U.parseHex() unable to parse hex String " + *value);
            // Passed on as a signed number, so a colour whose top bit is set turns negative:
            // 0xFFFF0000 becomes -65536.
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
    std::stable_sort(records.begin(), records.end(),
                     [](const lang::Dynamic& a, const lang::Dynamic& b) { return sortParams(a, b) < 0; });
    auto list = std::make_shared<lang::Array>();
    for (const auto& record : records) list->push_back(record.field("value"));
    return list;
}

// Runtime -------------------------------------------------------------------

void PxUI::showThing(const std::string& key, bool visible, std::optional<bool> active) {
    // The key is one name, several separated by commas, or "*" for the names in this layout's own
    // asset index. A name is tried as an asset first and as a group only if there is none. An
    // unset active leaves each thing's activity as it is.
    std::vector<std::string> names;
    if (contains(key, ",")) {
        names = split(key, ",");
    } else if (key == "*") {
        for (const auto& entry : _asset_index)
            if (entry.first != "*") names.push_back(entry.first);
    } else {
        names.push_back(key);
    }
    for (const std::string& name : names) {
        if (Widget thing = getAsset(name)) {
            thing->set_visible(visible);
            if (active) thing->set_active(*active);
        } else if (auto group = getGroup(name)) {
            group->set_visible(visible);
            if (active) group->set_active(*active);
        }
    }
}

// Events travel outward, from a nested layout to its owner. post_load alone is also sent inward,
// after the owner has heard it. When the owner is gone, nothing is sent in either direction.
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
        // Works on a copy, because a handler may change the asset index while the loop is running.
        auto assets = _asset_index;
        for (const auto& entry : assets)
            if (auto nested = std::dynamic_pointer_cast<PxUI>(entry.second))
                nested->getEvent("post_load", sender, data, nullptr);
    } catch (...) {
        // The flag must be cleared on this path too, or later post_load events would be dropped by
        // the check above.
        _forwardingPostLoad = false;
        throw;
    }
    _forwardingPostLoad = false;
}

lang::Dynamic PxUI::getRequest(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                               const lang::Dynamic& data, const Params& params) {
    auto owner = _ptr.lock();
    // An empty answer is no instance, so the loading code treats a missing owner like one that has
    // nothing to give.
    if (!owner) return lang::Dynamic();
    return owner->getRequest(name, sender, data, params);
}

// Goes straight to the innermost open state, where getEvent would go to the owner. If that state
// does not take such events, the event is dropped.
void PxUI::event(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                 const Params& params) {
    if (auto screen = getLeafUIState()) screen->getEvent(name, sender, data, params);
}

// Follows the chain of substates to its end. The result is null when the last one is no
// IPxUIState, even if a state above it is.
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

// The old focus is released before the new one is stored and announced. When one drop-down gives
// way to another, the widgets are therefore freed first and then suppressed again with the new one
// spared.
const PxUI::Widget& PxUI::set_focus(const Widget& widget) {
    if (focus) onFocusLost(focus);
    focus = widget;
    if (focus) onFocus(focus);
    return focus;
}

// While a drop-down has the focus, the other clickable members skip their button update, so a
// click on it does not also press a widget behind it. Focus on any other widget changes nothing
// here.
void PxUI::onFocus(const Widget& widget) {
    if (!std::dynamic_pointer_cast<IPxUIDropDown>(widget)) return;
    if (auto list = _sprites) {
        // A copy, so that the walk stays valid if a setter changes the member list.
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

// Walks down from one member through the groups it contains. A clickable ends the walk, so its
// inner parts are not visited even when it is a group as well.
void PxUI::setWidgetSuppression(const std::shared_ptr<PxSprite>& sprite, const Widget& spare, bool suppressed) {
    if (!sprite) return;
    if (auto clickable = std::dynamic_pointer_cast<IPxUIClickable>(sprite)) {
        // Only the focused drop-down itself is spared; another drop-down is suppressed like any
        // clickable.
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

// While the input delay lasts, the base update is skipped, so it is not only input that waits. The
// time must pass the limit, not just reach it: with a delay of 0.5 and frames of 0.25, counted
// from zero, the third frame is the first to update. The flag then clears itself.
void PxUI::update(double elapsed) {
    if (do_safe_input_delay) {
        _safe_input_delay_elapsed += PxG::elapsed;
        if (!(_safe_input_delay_elapsed > safe_input_delay_time)) return;
        do_safe_input_delay = false;
    }
    Super::update(elapsed);
}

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

// Takes the listed bitmaps out of the bitmap cache and ends the collecting of keys, so a second
// call has nothing to do. destroy drops the list without touching the cache, so where the bitmaps
// should go, this has to be called before it.
void PxUI::cleanup() {
    if (_assetsToCleanUp && PxG::bitmap)
        for (const std::string& key : *_assetsToCleanUp) PxG::bitmap->removeByKey(key);
    _assetsToCleanUp.reset();
    _scaledAssets.reset();
}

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
    // Assigned directly and not through set_focus, so that onFocusLost does not walk the members
    // during teardown.
    focus = nullptr;
    // The base comes last, after this class has let go of its own references.
    Super::destroy();
}

// Conditions, variables and modes ------------------------------------------

bool PxUI::_loadTest(const Xml& data) {
    // An empty load_if child is a condition on its parent. One with content is a container that is
    // judged when its own turn comes, so it has no say here.
    if (!data) return false;
    if (lower(data->name()) == "load_if" && !_loadTestSub(data)) return false;
    for (const Xml& child : data->elements("load_if"))
        if (!child->hasChildNodes() && !_loadTestSub(child)) return false;
    return true;
}

// The conditions on one element are joined by "and", and each must come out equal to `is`. With
// `is` false, every condition given therefore has to fail; it is not enough that one does. An
// element without any condition passes, whatever `is` says.
bool PxUI::_loadTestSub(const Xml& data) {
    bool is = U::xml_bool(data, "is", true);

    double aspect = U::xml_f(data, "aspect_ratio", -1);
    if (aspect != -1) {
        double ratio = static_cast<double>(PxG::width) / PxG::height;
        double diff = std::fabs(ratio - aspect);
        bool result;
        // At 1280 by 720 the ratio is about 1.778. Against an aspect_ratio of 1.6 the difference
        // is about 0.178, which the default limit of 0.1 refuses and a tolerance of 0.2 accepts.
        if (data->has("tolerance")) {
            result = !(diff > U::xml_f(data, "tolerance"));
        } else if (data->has("tolerance_plus") || data->has("tolerance_minus")) {
            // A side that is left out has no limit: with tolerance_plus alone, any ratio below the
            // wanted one passes.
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
        auto tolerance = U::xml_pt(data, "tolerance");
        // Without a tolerance the screen has to match the resolution exactly in both directions.
        double tx = tolerance ? tolerance->x : 0;
        double ty = tolerance ? tolerance->y : 0;
        bool result = !(std::fabs(resolution->x - PxG::width) > tx || std::fabs(resolution->y - PxG::height) > ty);
        if (result != is) return false;
    }

    std::string flag = U::xml_str(data, "trelkdef", true);
    if (!flag.empty()) {
        // A value of false asks for the flag to be unset: both sides are then false, and the
        // condition holds.
        bool result = U::xml_bool(data, "value", true) == U::checkTrelkdef(flag);
        if (result != is) return false;
    }

    std::string variable = U::xml_str(data, "variable");
    if (variable.empty()) return true;
    auto parsed = parseVarValue(variable);
    // An expression that cannot be split counts as true, so the element passes unless `is` is
    // false.
    if (!parsed) return is;
    std::string type = U::xml_str(data, "type", true, "string");
    return checkVariable(parsed->variable, parsed->value, type, parsed->op) == is;
}

std::optional<PxUI::VarValue> PxUI::parseVarValue(const std::string& text) {
    // Longer operators stand before the shorter ones they contain; otherwise "a<=5" would be split
    // at "=" into "a<" and "5". An operator is taken only if it yields exactly two parts, so text
    // in which it occurs twice goes on to the next one.
    for (const char* op : {"!==", "==", "!=", "<=", ">=", "=", "<", ">"}) {
        auto parts = split(text, op);
        if (parts.size() == 2) return VarValue{parts[0], op, parts[1]};
    }
    return std::nullopt;
}

std::optional<std::string> PxUI::getVariable(const std::string& name, bool recursive) const {
    // The layout's own value hides one of the same name further out. setVariable writes to this
    // index alone and so leaves enclosing layouts unchanged.
    if (auto it = _variable_index.find(name); it != _variable_index.end()) return it->second;
    if (recursive)
        if (auto super = _superIndexUI.lock()) return super->getVariable(name, true);
    return std::nullopt;
}

void PxUI::setVariable(const std::string& name, const std::string& value) { _variable_index[name] = value; }

bool PxUI::checkVariable(const std::string& name, const std::string& value, const std::string& type,
                         const std::string& op, bool recursive) const {
    // A variable that is set nowhere compares as an empty string, and an empty operator means
    // equality.
    std::string stored = getVariable(name, recursive).value_or("");
    return U::compareStringVars(stored, value, type, op.empty() ? "==" : op);
}

PxUI::Xml PxUI::getMode(const std::string& name, bool recursive) const {
    if (auto it = _mode_index.find(name); it != _mode_index.end() && it->second) return it->second;
    if (recursive)
        if (auto super = _superIndexUI.lock()) return super->getMode(name, true);
    return nullptr;
}

// The name is stored even when no such mode is found or the switch is meant for a nested layout,
// so asking for it again returns at once until another mode has been set. With a target, the
// mode's elements are not applied to this layout.
void PxUI::setMode(const std::string& name, const std::string& target) {
    if (_curr_mode == name) return;
    Xml mode = getMode(name);
    _curr_mode = name;
    if (!target.empty()) {
        if (auto nested = std::dynamic_pointer_cast<PxUI>(getAsset(target))) nested->setMode(name, "");
        return;
    }
    if (!mode) return;
    for (const Xml& original : mode->elements()) {
        atElement(original, [&] {
            // The changes go into a copy, so the filed mode keeps its conditionals and they are
            // judged anew at each switch, for instance after the locale has changed.
            Xml child = applyNodeConditionals(original);
            std::optional<bool> active;
            // Stays unset when the attribute is missing or empty, which tells showThing to leave
            // activity alone.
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
    // Returning the same node when there is nothing to apply lets _loadThingGetInfo see that no
    // copy was made. Otherwise the three kinds write in turn, so on a shared attribute a window
    // change wins over trelkdef, and trelkdef over locale.
    if (!data->element("locale") && !data->element("trelkdef") && !data->element("window")) return data;
    Xml copy = data->copy();
    for (const char* kind : {"locale", "trelkdef", "window"})
        if (copy->element(kind)) applyNodeChanges(copy, kind);
    return copy;
}

// Writes into the element it is given, so the caller has to pass a copy. A child applies when its
// name equals the current value, which is the lower-case locale, or "1280,720" for a screen of
// that size. Without a tongue, locale children have no effect.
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
        // A set flag matches its own name; an unset one gives an empty string, which no child with
        // a name equals.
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
    // Here -1 marks a side that the element does not mention. The resize below fills it with the
    // present size, so giving a width alone keeps the height.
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
        }
    }
    auto resizable = std::dynamic_pointer_cast<IResizable>(thing);
    if (resizable && (width != -1 || height != -1)) {
        if (width == -1) width = resizable->get_width();
        if (height == -1) height = resizable->get_height();
        resizable->resize(width, height);
    }
    // Checked first because readParams returns null without param children, and passing that on
    // would replace the parameters the thing already has.
    if (data->element("param"))
        if (auto hasParams = std::dynamic_pointer_cast<IHasParams>(thing)) hasParams->set_params(readParams(data));
}

bool PxUI::_checkFailure(const Xml& data) {
    std::string target = U::xml_str(data, "target", true);
    std::string property = U::xml_str(data, "property", true);
    std::string compare = U::xml_str(data, "compare", true);
    std::string value = U::xml_str(data, "value", true);
    Widget thing = getAsset(target);
    if (!thing) return false;
    bool vertical = property == "h" || property == "height";
    bool horizontal = property == "w" || property == "width";
    // A property that is neither a height nor a width measures as 0.
    double measured = vertical ? thing->get_height() : horizontal ? thing->get_width() : 0;
    double limit;
    // The value is a share of the screen or a plain number. For a height compared by ">" with 50%
    // on a screen 720 high, the limit is 360; a thing 400 high fires the check, and failed_by
    // becomes 40.
    double percent = U::perc_to_float(value);
    if (!std::isnan(percent)) {
        limit = vertical ? percent * screenHeight() : horizontal ? percent * screenWidth() : 0;
    } else {
        // A value that is neither a percentage nor a number cannot be compared, so the check does
        // not fire.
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
    // Written only when the check fires, so a check that holds leaves an earlier margin in place.
    if (fires) failed_by = by;
    return fires;
}

// Lookups -------------------------------------------------------------------

PxUI::Widget PxUI::getAsset(const std::string& key, bool recursive) const {
    // Names of this layout come first, so a nested layout can reuse a name from outside without
    // disturbing the outer thing.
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
    if (auto it = _definition_index.find(key); it != _definition_index.end() && it->second) return it->second;
    // Enclosing layouts are asked before this layout's own includes, and each of them tries its
    // includes as well. A definition that the outer layout merely includes therefore wins over one
    // included here.
    if (recursive)
        if (auto super = _superIndexUI.lock())
            if (Xml found = super->getDefinition(key, true)) return found;
    // The prefix check keeps this second search from starting a third one.
    if (!contains(key, "include:")) return getDefinition("include:" + key, recursive);
    return nullptr;
}

std::shared_ptr<PxUIGroup> PxUI::getAssetGroup(const std::string& key, const Widget& thing) const {
    Widget widget = thing;
    if (!widget && !key.empty()) widget = getAsset(key);
    auto sprite = spriteOf(widget);
    if (!sprite) return nullptr;
    // Looks through this layout's groups alone, in the order of their names, and gives the first
    // that holds the thing. A direct member of the layout that is in none of them yields null.
    for (const auto& entry : _group_index)
        if (entry.second && entry.second->hasThis(sprite)) return entry.second;
    return nullptr;
}

// Refuses a key that this layout already uses and then adds nothing. A key used only by an
// enclosing layout is accepted and hides the outer thing from lookups that start here.
bool PxUI::addAsset(const Widget& thing, const std::string& key, const std::string& groupName, bool recursive) {
    if (_asset_index.count(key)) return false;
    addMember(getGroup(groupName, recursive), thing, true);
    _asset_index[key] = thing;
    return true;
}

void PxUI::setSuperIndex(const std::shared_ptr<PxUI>& ui) {
    // A link that would close a ring is ignored and the present one kept, because the lookups
    // climb until there is no super index and would never end.
    for (auto s = ui; s; s = s->_superIndexUI.lock())
        if (s.get() == this) return;
    _superIndexUI = ui;
}

// Moves a sprite to the start or the end of the member list that holds it. The list is edited
// directly rather than through remove and add, so the sprite does not leave its group in between.
void PxUI::_sendTo(const Widget& thing, std::int32_t direction) {
    auto sprite = spriteOf(thing);
    if (!sprite) return;
    std::shared_ptr<PxUIGroup> group = getAssetGroup("", thing);
    if (!group) {
        // A thing in none of the groups must be a direct member here; one found through an
        // enclosing layout is left where it is.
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
    // The "screen" region comes first, so that a screen_override also changes the size against
    // which _checkFailure takes its percentages.
    if (hasAsset("screen"))
        if (Widget screen = getAsset("screen")) return lang::Std::toInt(screen->get_width());
    return PxG::width;
}

double PxUI::screenHeight() const {
    if (hasAsset("screen"))
        if (Widget screen = getAsset("screen")) return lang::Std::toInt(screen->get_height());
    return PxG::height;
}

// Expressions, placement and builders ---------------------------------------

double PxUI::_getDataSize(const std::string&, const std::string&, double def) { return def; }

double PxUI::_loadWidth(const Xml&, double def, const std::string&, const std::string&) { return def; }

double PxUI::_loadHeight(const Xml&, double def, const std::string&, const std::string&) { return def; }

void PxUI::_loadPointSize(const Xml&) {}

void PxUI::_loadPosition(const Xml&, const Widget&) {}

lang::Dynamic PxUI::calcMaxMinSize(const Xml&) { return lang::Dynamic(); }

void PxUI::_resizeThing(const std::shared_ptr<IResizable>&, const lang::Dynamic&) {}

void PxUI::_alignThing(const Xml&, bool) {}

std::string PxUI::getText(const std::string& flag, const std::string&, bool, const std::string&) { return flag; }

void PxUI::_loadTooltip(const Widget&, const Xml&) {}

void PxUI::_loadCursor(const Xml&) {}

PxUI::Widget PxUI::_loadBar(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadBox(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadButton(const Xml&, bool, bool, const std::string&) { return nullptr; }
PxUI::Widget PxUI::_loadCheckBox(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadInputText(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadLine(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_load9SliceSprite(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadNumericStepper(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadDropDownMenu(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadRadioGroup(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadRegion(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadSprite(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadTabMenu(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadText(const Xml&) { return nullptr; }
PxUI::Widget PxUI::_loadTileTest(const Xml&) { return nullptr; }
