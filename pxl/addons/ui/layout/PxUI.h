#pragma once

#include "lang/Dynamic.h"
#include "lang/Exception.h"
#include "lang/Function.h"
#include "pxl/addons/ui/layout/PxUIGroup.h"
#include "pxl/addons/ui/layout/Rounding.h"
#include "pxl/util/PxColor.h"
#include "pxl/addons/ui/interfaces/IEventGetter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Anchor;
class BorderDef;
class FontDef;
class IFireTongue;
class IPxUIState;
class IResizable;
class PxPoint;
class PxText;
class PxUI9SliceSprite;
class PxUIXml;

// The layout engine: a widget group that reads one XML layout document and
// builds the toolkit's widgets from its elements, keeps them in name,
// group, tag, definition, variable and mode indices, evaluates conditions
// and modes, and passes the widgets' events to its owner (the layout state
// or popup that created it, or the enclosing layout of a nested one).
//
// Loading runs two passes over the document: the first files structural
// elements (injections, includes, definitions, defaults, variables, modes,
// groups) and builds one widget per element through the builder its
// element name selects; the second finishes sizes, positions and stacking,
// sets the default mode, runs the failure checks and reports "finish_load".
//
// A layout document is outside input. Every document it names (inject,
// include) is an asset id looked up in the asset library, read and parsed
// once per load however often it is named. A document that cannot be
// loaded (malformed XML, a value that is no colour, an integer parameter
// that is no integer, injections that loop, nesting deeper than
// MAX_NESTING) ends `load` with a lang::DataError naming the file and the
// element, and the load changes nothing: the widgets it built are taken
// out and destroyed and the indices are as before.
//
// What one load may cost is bounded, nested layouts included, so that a
// small document cannot take much memory or time: the documents it names
// (MAX_INJECTIONS references, MAX_LOAD_BYTES of text), what it copies
// (MAX_COPIED_ELEMENTS, MAX_COPIED_BYTES), the elements it reads
// (MAX_ELEMENTS) and the pixels of the bitmaps it makes (MAX_PIXELS). A
// load past a bound fails as above, naming the bound. Within a load, a
// group works out its bounds once, after the members of the children pass
// have joined it, rather than at each member.
class PxUI : public PxUIGroup, public IEventGetter {
    LANG_CLASS(PxUI, PxUIGroup)

public:
    using Xml = std::shared_ptr<PxUIXml>;
    using Widget = std::shared_ptr<IPxUIWidget>;
    using Params = std::shared_ptr<lang::Array>;
    using TextFallback = lang::Func<std::string(const std::string& flag, const std::string& context, bool safe)>;

    // Deepest nesting of `load_if` elements, and of layouts inside layouts.
    static constexpr std::int32_t MAX_NESTING = 16;
    // Most `inject` and `include` elements one load follows.
    static constexpr std::int32_t MAX_INJECTIONS = 256;
    // Most bytes of the documents one load's inject and include elements
    // read, each counted once.
    static constexpr std::size_t MAX_LOAD_BYTES = std::size_t(4) << 20;
    // Most elements one load copies (injected documents, included
    // definitions and defaults, and elements merged with their definitions
    // or rewritten by their conditions), and the most bytes they hold.
    static constexpr std::size_t MAX_COPIED_ELEMENTS = 1 << 18;
    static constexpr std::size_t MAX_COPIED_BYTES = std::size_t(64) << 20;
    // Most elements the children pass of one load reads: some twenty times
    // a large menu.
    static constexpr std::size_t MAX_ELEMENTS = 8192;
    // Most pixels the bitmaps one load makes may add (32 x 32 screens of
    // 1024 x 1024; 128 MiB).
    static constexpr std::int64_t MAX_PIXELS = std::int64_t(1) << 25;

    // What a builder throws for a value it refuses (an attribute no longer
    // supported); the drop-down builder leaves out a part that throws it.
    struct RefusedAttribute : lang::Exception {
        using lang::Exception::Exception;
    };

    // A variable comparison split at its operator ("lives>=3").
    struct VarValue {
        std::string variable;
        std::string op;
        std::string value;
    };

    // While true the layout ignores its updates; the first update after
    // more than `safe_input_delay_time` seconds of engine steps clears it.
    bool do_safe_input_delay = true;
    double safe_input_delay_time = 0.01;
    // A failure check fired during the last load, and by how much.
    bool failed = false;
    double failed_by = 0;
    // Never set.
    std::string liveFilePath;
    // The focused widget; write through `set_focus`.
    Widget focus;
    // Consulted by the text lookup when there is no localisation provider.
    TextFallback getTextFallback;
    // Navigation lists for the keyboard and gamepad cursor; none until a
    // `cursor` element gives some.
    std::optional<std::vector<std::vector<Widget>>> cursorLists;
    std::shared_ptr<IFireTongue> _ptr_tongue;
    // The document of the last load.
    Xml _data;
    // The second pass has begun.
    bool _postLoaded = false;
    // The point size of size expressions written in points.
    double _pointX = 1;
    double _pointY = 1;
    std::map<std::string, std::shared_ptr<PxUIGroup>> _group_index;
    // Widgets by name, the "screen" region of a top-level layout included.
    std::map<std::string, Widget> _asset_index;
    // Widget names by tag, in the order they were tagged.
    std::map<std::string, std::vector<std::string>> _tag_index;
    // Definitions by name, "include:" + name and "default:" + element name.
    std::map<std::string, Xml> _definition_index;
    // Kept across loads of the same layout.
    std::map<std::string, std::string> _variable_index;
    std::map<std::string, Xml> _mode_index;
    std::string _curr_mode;
    // The owner (held weakly: the owner holds the layout).
    std::weak_ptr<IEventGetter> _ptr;
    // The enclosing layout, to which the lookups fall back.
    std::weak_ptr<PxUI> _superIndexUI;
    double _safe_input_delay_elapsed = 0;
    // The `failure` elements met by the first pass, until the second runs them.
    std::optional<std::vector<Xml>> _failure_checks;
    // Bitmap-cache keys that `cleanup` removes; none after cleanup.
    std::optional<std::vector<std::string>> _assetsToCleanUp;
    // Keys of scaled bitmaps, forgotten by cleanup.
    std::optional<std::vector<std::string>> _scaledAssets;

    // Builds the layout and loads it.
    void load(const Xml& data);

    // The children pass for one element; `depth` counts enclosing load_if
    // elements.
    void _loadSub(const Xml& data, std::int32_t depth = 0);
    // Prepares the element and does what its (lower-cased) type says;
    // returns the widget built, if any.
    Widget _loadThing(const std::string& type, const Xml& data);
    // The element merged with the default for its name and its `use_def`
    // definition, rewritten by its conditional children; null when its
    // load test fails.
    Xml _loadThingGetInfo(const Xml& data);
    // A copy of `templateXml` with the element's attributes, name and
    // children (the element's first, in reverse order); with `mergeUnique`,
    // a child the element and the template each have exactly one of is
    // merged attribute by attribute instead. A null side gives the other.
    static Xml consolidateData(const Xml& data, const Xml& templateXml, bool mergeUnique = false);
    // `visible`, `active`, `num_id` and `alpha`.
    void _loadGlobals(const Xml& data, const Widget& thing);
    void _addTags(const std::vector<std::string>& tags, const std::string& name);
    // A nested layout for a `layout` or `ui` element, placed at its x and y.
    std::shared_ptr<PxUI> _loadLayout(const Xml& data);
    // Constructs the nested layout: this layout is its owner and enclosing
    // layout.
    virtual std::shared_ptr<PxUI> createUI(const Xml& data);
    void _postLoad(const Xml& data);
    void _postLoadThing(const std::string& type, const Xml& data);
    void _onFinishLoad();
    // The order of parameter records by their "sort" field.
    static std::int32_t sortParams(const lang::Dynamic& a, const lang::Dynamic& b);
    static Xml unparentXML(const Xml& data);
    // The values of the element's `param` children (those with a type and a
    // value), ordered by their `sort` (default -1, stable); null without
    // any `param` child. A colour that does not parse, or an int that does
    // not, throws lang::Exception.
    static Params readParams(const Xml& data);

    // Shows or hides the widgets (else groups) named by `key`: one name,
    // names joined by ",", or "*" for every widget of this layout. `active`,
    // when given, is set too.
    void showThing(const std::string& key, bool visible = true, std::optional<bool> active = std::nullopt);
    // Passes the event to the owner; "post_load" then goes on to the nested
    // layouts (never back to the one it came from).
    void getEvent(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                  const Params& params) override;
    lang::Dynamic getRequest(const std::string& name, const std::shared_ptr<lang::Object>& sender,
                             const lang::Dynamic& data, const Params& params) override;
    // The controls' route to the innermost open layout screen; dropped
    // when that screen hosts no layout.
    static void event(const std::string& name, const std::shared_ptr<lang::Object>& sender, const lang::Dynamic& data,
                      const Params& params);
    // The current state's deepest open sub-state (or the state), when it
    // is a layout screen; else null.
    static std::shared_ptr<IPxUIState> getLeafUIState();
    static void forceFocus(bool flag, const Widget& widget);

    const Widget& get_focus() const { return focus; }
    // Releases the old focus, then takes the new one.
    const Widget& set_focus(const Widget& widget);
    void onFocus(const Widget& widget);
    void onFocusLost(const Widget& widget);
    // Sets `skipButtonUpdate` on a clickable sprite (sparing the drop-down
    // menu `spare`), or on every clickable inside a group.
    void setWidgetSuppression(const std::shared_ptr<PxSprite>& sprite, const Widget& spare, bool suppressed = true);

    // The members, once the input delay has passed.
    void update(double elapsed) override;
    void addToCleanup(const std::string& key);
    void addToScaledAssets(const std::string& key);
    // Removes the listed bitmaps from the graphics cache, once.
    void cleanup();
    // Drops the indices, owner and lists, then destroys the members.
    void destroy() override;

    // Conditions, variables and modes.
    bool _loadTest(const Xml& data);
    bool _loadTestSub(const Xml& data);
    static std::optional<VarValue> parseVarValue(const std::string& text);
    std::optional<std::string> getVariable(const std::string& name, bool recursive = true) const;
    void setVariable(const std::string& name, const std::string& value);
    bool checkVariable(const std::string& name, const std::string& value, const std::string& type,
                       const std::string& op = "==", bool recursive = true) const;
    Xml getMode(const std::string& name, bool recursive = true) const;
    // Applies the named mode (nothing when it is the current one); with a
    // target, the mode is set on that nested layout instead.
    void setMode(const std::string& name, const std::string& target = "");
    // The element, or a copy with its matching `locale`, `trelkdef` and
    // `window` children applied.
    Xml applyNodeConditionals(const Xml& data);
    Xml applyNodeChanges(const Xml& data, const std::string& kind);
    void _changeThing(const Xml& data);
    bool _checkFailure(const Xml& data);

    // Lookups; a miss goes on to the enclosing layouts when `recursive`.
    Widget getAsset(const std::string& key, bool recursive = true) const;
    bool hasAsset(const std::string& key, bool recursive = true) const;
    std::shared_ptr<PxUIGroup> getGroup(const std::string& key, bool recursive = true) const;
    // Local, then enclosing layouts, then under "include:" the same way.
    Xml getDefinition(const std::string& key, bool recursive = true) const;
    // The group of this layout that holds the widget (or the widget filed
    // under `key`).
    std::shared_ptr<PxUIGroup> getAssetGroup(const std::string& key = "", const Widget& thing = nullptr) const;
    // Files the widget under a free key and adds it to the named group (or
    // the layout); false, changing nothing, when the key is taken.
    bool addAsset(const Widget& thing, const std::string& key, const std::string& groupName = "",
                  bool recursive = false);
    // Ignored when it would make a layout enclose itself.
    void setSuperIndex(const std::shared_ptr<PxUI>& ui);
    // Moves the widget to the back (-1) or front (1) of its group.
    void _sendTo(const Widget& thing, std::int32_t direction);

    // The size of the "screen" region (this layout's or an enclosing
    // one's), else the game's.
    std::int32_t screenWidth() const;
    double screenHeight() const;

    // Size and position expressions, read by every builder: a number, a
    // percentage of the "screen" region, a measure of another widget
    // ("back.right", "asset:back", "stretch:a,b") with at most one
    // operation ("+", "-", "*", "/", "^" and a number, points or another
    // measure), or a number of points ("2pt"). `target` names the axis:
    // "w"/"width" or "h"/"height"; anything else has none. A value that is
    // not finite (a division by 0, a power that overflows) gives `def`.
    virtual double _getDataSize(const std::string& target, const std::string& str, double def = 0);
    virtual double _loadWidth(const Xml& data, double def = 10, const std::string& attribute = "width",
                              const std::string& defaultRound = "");
    virtual double _loadHeight(const Xml& data, double def = 10, const std::string& attribute = "height",
                               const std::string& defaultRound = "");
    // One measure with an optional operation; -1 when the widget is not
    // found. `edge` 0 is the far edge of a bare name, 1 the near edge.
    double _getStretch(std::int32_t edge, const std::string& target, const std::string& str);
    // (left text, operator, operand) of "name.prop+4"; the operand is already
    // in points when written with "pt" (multiplied by the caller).
    struct Operation {
        std::string left;
        std::string op;
        double operand = 0;
        bool points = false;
    };
    std::optional<Operation> _getOperation(const std::string& str);
    static double _doOperation(double left, const std::string& op, double right);
    double getAssetProperty(std::int32_t edge, const std::string& target, const std::string& str);
    double _loadScale(const Xml& data, double def = 1, const std::string& attribute = "scale");
    double _loadScaleX(const Xml& data, double def = 1);
    double _loadScaleY(const Xml& data, double def = 1);
    static Rounding getRound(const Xml& data, const std::string& def = "");
    // Whole numbers for Floor, Ceil and Round (halves up); a value that is
    // not finite is returned unchanged.
    static double doRound(double value, Rounding round);
    virtual void _loadPointSize(const Xml& data);
    virtual void _loadPosition(const Xml& data, const Widget& thing);
    // A position on the screen for an anchor text ("left", "right", "center",
    // "50%", "back.right", ...) on the axis "x" or "y".
    double _getAnchorPos(const Widget& thing, const std::string& axis, const std::string& str);
    // Null or a record with min_width, min_height, max_width, max_height.
    virtual lang::Dynamic calcMaxMinSize(const Xml& data);
    virtual void _resizeThing(const std::shared_ptr<IResizable>& thing, const lang::Dynamic& bounds);
    // (ratio, axis) from resize_ratio_x (axis 0), resize_ratio_y (axis 1) or
    // resize_ratio (the default axis); ratio -1 when none is given.
    std::shared_ptr<PxPoint> getResizeRatio(const Xml& data, std::int32_t defaultAxis = 1);

    // Anchors, alignment and compass points.
    std::shared_ptr<Anchor> _loadAnchor(const Xml& data);
    // Each `objects` child of an `align` element is one run; an element
    // without one, or with an axis that is neither "horizontal" nor
    // "vertical", is an error.
    virtual void _alignThing(const Xml& data, bool suppressError = false);
    // Spreads the named widgets between bounds.x and bounds.y; names that
    // find no widget are skipped.
    void _doAlign(const std::vector<std::string>& names, const std::string& axis, double spacing, bool resize,
                  const PxPoint& bounds, bool allowGrow = true, bool allowShrink = true);
    // Fractions of the width and height ("nw" (0, 0) ... "se" (1, 1)).
    std::shared_ptr<PxPoint> _loadCompass(const Xml& data, const std::string& attribute = "resize_point");

    // Fonts, colours and borders.
    static std::string font(const std::string& face, const std::string& style = "",
                            const std::string& extension = ".ttf");
    static std::int32_t fontSize(const std::string& font, std::int32_t size);
    std::optional<std::string> _loadFontFace(const Xml& data);
    std::shared_ptr<FontDef> _loadFontDef(const Xml& data);
    std::shared_ptr<BorderDef> _loadBorder(const Xml& data);
    PxColor _loadColor(const Xml& data, const std::string& attribute = "color",
                       PxColor def = PxColor(0xFFFFFFFFu));

    // Texts.
    virtual std::string getText(const std::string& flag, const std::string& context = "data", bool safe = true,
                                const std::string& code = "");
    static std::string formatFromCode(const std::string& text, const std::string& code);
    std::string _loadString(const Xml& data, const std::string& attribute);
    // Applies the element's `text` child to the label of a button, icon
    // button or check box; returns the label formatted, or null.
    std::shared_ptr<PxText> formatButtonText(const Xml& data, const std::shared_ptr<lang::Object>& button);

    // Images.
    std::string loadScaledSrc(const Xml& data, const std::string& attribute = "src",
                              const std::string& childName = "scale", std::int32_t tileColumns = 1,
                              std::int32_t tileRows = 1);
    std::optional<std::vector<std::int32_t>> load9SliceSprite_scaleSub(std::optional<std::vector<std::int32_t>> slice9,
                                                                      const Xml& data, const std::string& src,
                                                                      const std::string& attribute = "src");
    static bool loadSmooth(const Xml& data, bool defaultSmooth);

    // Tooltips and the cursor.
    virtual void _loadTooltip(const Widget& thing, const Xml& data);
    // The tooltip data record (style, title, body, anchor) of a tooltip
    // element, merged with "default:tooltip" and its `use_def`.
    virtual lang::Dynamic _loadTooltipData(const Xml& data);
    void _loadTooltipText(const Xml& data, const std::string& attribute, const lang::Dynamic& tt);
    void _loadTooltipStyle(const Xml& data, const lang::Dynamic& tt);
    virtual void _loadCursor(const Xml& data);

    // The builders of the element kinds; each returns its widget, or null
    // when the element builds none.
    virtual Widget _loadBar(const Xml& data);
    virtual Widget _loadBox(const Xml& data);
    virtual Widget _loadButton(const Xml& data, bool setParams = true, bool isToggle = false,
                               const std::string& eventOverride = "");
    virtual Widget _loadCheckBox(const Xml& data);
    virtual Widget _loadInputText(const Xml& data);
    virtual Widget _loadLine(const Xml& data);
    virtual Widget _load9SliceSprite(const Xml& data);
    // With the context "tab_menu" a missing image is the flat chrome.
    std::shared_ptr<PxUI9SliceSprite> _load9SliceSprite(const Xml& data, const std::string& context);
    virtual Widget _loadNumericStepper(const Xml& data);
    // With `setParams` false the `param` children are not read.
    Widget _loadNumericStepper(const Xml& data, bool setParams);
    virtual Widget _loadDropDownMenu(const Xml& data);
    virtual Widget _loadRadioGroup(const Xml& data);
    virtual Widget _loadRegion(const Xml& data);
    virtual Widget _loadSprite(const Xml& data);
    virtual Widget _loadTabMenu(const Xml& data);
    virtual Widget _loadText(const Xml& data);
    virtual Widget _loadTileTest(const Xml& data);

protected:
    PxUI() = default;
    // (document, owner, enclosing layout, localisation provider, live-file
    // path (not kept), initial variables); loads the document when given.
    void init(const Xml& data = nullptr, const std::shared_ptr<IEventGetter>& owner = nullptr,
              const std::shared_ptr<PxUI>& superIndex = nullptr, const std::shared_ptr<IFireTongue>& tongue = nullptr,
              const std::string& liveFilePath = "",
              const std::optional<std::map<std::string, std::string>>& variables = std::nullopt);

private:
    struct LoadJournal;
    struct Snapshot;

    void loadDocument(const Xml& data);
    // The graphic of a check box or radio part: the image named by
    // `sourceAttribute`, else the sprite or nine-slice of the child, else
    // none.
    lang::Dynamic _loadCheckGraphic(const Xml& data, const std::string& sourceAttribute,
                                    const std::string& childName);
    void injectDocuments(const Xml& data);
    void postLoadThing(const std::string& type, const Xml& data, std::int32_t depth);
    // Adds to the group (or this layout) and records the addition for the
    // clean-up of a failed load; `built` widgets are destroyed there too.
    void addMember(const std::shared_ptr<PxUIGroup>& group, const Widget& thing, bool built);
    Snapshot takeSnapshot() const;
    // Counts elements a load copied against MAX_COPIED_ELEMENTS and
    // MAX_COPIED_BYTES.
    void countCopies(const Xml& copy);
    // The root of the document an inject or include element names, read
    // and parsed once per load (null when it does not exist); counts the
    // reference against MAX_INJECTIONS and the document's text against
    // MAX_LOAD_BYTES.
    Xml referencedDocument(const std::string& id);
    // Holds back the group's bounds until settleBounds (while it works them
    // out at each member).
    void holdBounds(const std::shared_ptr<PxUIGroup>& group);
    // Works out the bounds of every group held back, once each.
    void settleBounds();
    void rollBack(Snapshot& snapshot);
    // Runs `step`, turning an error into a lang::DataError naming the file
    // and `data`.
    template <class F>
    void atElement(const Xml& data, F&& step);

    // The load in progress (shared with the nested layouts it builds).
    std::shared_ptr<LoadJournal> _journal;
    // The first mode of the document marked `is_default`, as the first
    // pass found it (filed or not).
    std::optional<std::string> _defaultMode;
    // Set while "post_load" is passed on to the nested layouts.
    bool _forwardingPostLoad = false;
};
