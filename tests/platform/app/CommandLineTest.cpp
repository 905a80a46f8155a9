/*
 * Checks how argument strings become window attributes, leftover parameters and a log level. Most
 * tests hand parseArguments a list directly and read the WindowAttributes it filled in; one goes
 * through the stored process arguments instead. Stored arguments, log level and log sink are
 * static state shared by the whole test program, so a test that changes one puts it back before it
 * ends.
 */
#include "platform/app/CommandLine.h"

#include "platform/app/Log.h"
#include "platform/app/WindowAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::CommandLine;
using platform::WindowAttributes;

// With no arguments to apply, the window is 960 by 540 at 60 frames, with depth, stencil and
// hardware on. The parameters are still an object, an empty one, so callers can look up fields
// without testing for null.
TEST(CommandLine, DefaultsMatchTheProgramsWindow) {
    WindowAttributes a;
    CommandLine::parseArguments(a, {});
    EXPECT_EQ(a.width, 960);
    EXPECT_EQ(a.height, 540);
    EXPECT_EQ(a.frameRate, 60);
    EXPECT_FALSE(a.resizable);
    EXPECT_EQ(a.context.colorDepth, 32);
    EXPECT_TRUE(a.context.depth);
    EXPECT_TRUE(a.context.stencil);
    EXPECT_TRUE(a.context.hardware);
    EXPECT_FALSE(a.context.vsync);
    EXPECT_EQ(a.context.antialiasing, 0);
    EXPECT_TRUE(a.context.type.empty());
    EXPECT_FALSE(a.x.has_value());
    // An ASSERT rather than an EXPECT, because the next line dereferences asObject() and must not
    // run if this is not an object.
    ASSERT_TRUE(a.parameters.isObject());
    EXPECT_EQ(a.parameters.asObject()->size(), 0u);
}

// Each row passes a single argument and checks the attribute it should change. Quotes around a
// value, double or single, are stripped before it is converted, and booleans are accepted as
// true/false or 1/0.
TEST(CommandLine, WindowOptionsSetTypedAttributes) {
    struct Case {
        const char* label;
        std::string arg;
        std::function<bool(const WindowAttributes&)> check;
    };
    // Depth, stencil and hardware start out true, so their rows switch them off; a row that set
    // them to true would pass even if the option were ignored. Some attributes have two spellings,
    // such as --window-depth and --window-depth-buffer, and both need a row.
    const std::vector<Case> cases = {
        {"width", "--window-width=1280", [](auto& a) { return a.width == 1280; }},
        {"height", "--window-height=720", [](auto& a) { return a.height == 720; }},
        {"double-quoted", "--window-width=\"1024\"", [](auto& a) { return a.width == 1024; }},
        {"single-quoted", "--window-height='600'", [](auto& a) { return a.height == 600; }},
        {"resizable", "--window-resizable=true", [](auto& a) { return a.resizable; }},
        {"fullscreen", "--window-fullscreen=1", [](auto& a) { return a.fullscreen; }},
        {"borderless", "--window-borderless=true", [](auto& a) { return a.borderless; }},
        {"always on top", "--window-always-on-top=true", [](auto& a) { return a.alwaysOnTop; }},
        {"high dpi", "--window-allow-high-dpi=true", [](auto& a) { return a.allowHighDPI; }},
        {"hidden", "--window-hidden=true", [](auto& a) { return a.hidden; }},
        {"maximized", "--window-maximized=true", [](auto& a) { return a.maximized; }},
        {"minimized", "--window-minimized=true", [](auto& a) { return a.minimized; }},
        {"vsync", "--window-vsync=true", [](auto& a) { return a.context.vsync; }},
        {"depth off", "--window-depth=false", [](auto& a) { return !a.context.depth; }},
        {"depth-buffer off", "--window-depth-buffer=false", [](auto& a) { return !a.context.depth; }},
        {"stencil off", "--window-stencil=false", [](auto& a) { return !a.context.stencil; }},
        {"stencil-buffer off", "--window-stencil-buffer=0", [](auto& a) { return !a.context.stencil; }},
        {"hardware off", "--window-hardware=false", [](auto& a) { return !a.context.hardware; }},
        {"antialiasing", "--window-antialiasing=4", [](auto& a) { return a.context.antialiasing == 4; }},
        {"colour depth", "--window-colorDepth=16", [](auto& a) { return a.context.colorDepth == 16; }},
        {"background hex", "--window-background=0xFF8000", [](auto& a) { return a.context.background == 0xFF8000u; }},
        {"render type", "--window-render-type=opengles", [](auto& a) { return a.context.type == "opengles"; }},
        {"renderer", "--window-renderer=software", [](auto& a) { return a.context.type == "software"; }},
        {"render version", "--window-render-version=3.3", [](auto& a) { return a.context.version == "3.3"; }},
        {"renderer version", "--window-renderer-version=2.1", [](auto& a) { return a.context.version == "2.1"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh object per row, so that a value set by an earlier row cannot satisfy a later
        // check.
        WindowAttributes a;
        CommandLine::parseArguments(a, {c.arg});
        EXPECT_TRUE(c.check(a));
        // A recognised option must not also turn up as a parameter. The key is the text before the
        // first '=', so "--window-width=1280" is looked up as "--window-width".
        EXPECT_FALSE(a.parameters.hasField(c.arg.substr(0, c.arg.find('='))));
    }
}

// A value that does not convert as a whole is refused: "12px" is not read as 12, and the height
// stays 540. Each of the three bad arguments logs one line and parsing goes on to the next.
TEST(CommandLine, InvalidValuesLeaveTheAttributeAndWarn) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns; a later log line would otherwise write to a dead object.
    platform::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    WindowAttributes a;
    CommandLine::parseArguments(a, {"--window-width=wide", "--window-height=12px", "--window-vsync=maybe"});
    platform::Log::setSink(nullptr);
    EXPECT_EQ(a.width, 960);
    EXPECT_EQ(a.height, 540);
    EXPECT_FALSE(a.context.vsync);
    // Stops here on a wrong count, since lines[0] below needs at least one element.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("--window-width=wide"), std::string::npos);
}

// Of the seven arguments three are stored: --level, name and --window-unknown. The second --level
// is dropped because the first value stays, an unknown window option is kept like any other key,
// and arguments without '=' or with an empty key are skipped.
TEST(CommandLine, OtherKeysGoToParametersFirstOneWins) {
    WindowAttributes a;
    CommandLine::parseArguments(a, {"--level=3", "name='quoted value'", "--level=9", "--window-unknown=x", "-v",
                                    "=novalue", "plain"});
    ASSERT_TRUE(a.parameters.isObject());
    EXPECT_EQ(a.parameters.field("--level").toString(), "3");
    EXPECT_EQ(a.parameters.field("name").toString(), "quoted value");
    EXPECT_EQ(a.parameters.field("--window-unknown").toString(), "x");
    EXPECT_FALSE(a.parameters.hasField("-v"));
    EXPECT_FALSE(a.parameters.hasField(""));
    EXPECT_FALSE(a.parameters.hasField("plain"));
    EXPECT_EQ(a.parameters.asObject()->size(), 3u);
}

// The split is at the first '=', so "key=a=b" gives the key "key" and the value "a=b".
TEST(CommandLine, ValueKeepsLaterEqualsSigns) {
    WindowAttributes a;
    CommandLine::parseArguments(a, {"key=a=b"});
    EXPECT_EQ(a.parameters.field("key").toString(), "a=b");
}

// Three entries in argv leave two stored arguments, as argv[0] is the program itself. The
// parseArguments overload without a list reads the stored ones.
TEST(CommandLine, StoredArgumentsSkipTheProgramName) {
    const char* argv[] = {"quillbramble", "--window-width=1280", "-v"};
    // The cast only fits the char** parameter that main's argv has; these are string literals and
    // must not be written to.
    CommandLine::setArguments(3, const_cast<char**>(argv));
    ASSERT_EQ(CommandLine::arguments().size(), 2u);
    WindowAttributes a;
    CommandLine::parseArguments(a);
    EXPECT_EQ(a.width, 1280);
    // Empties the stored list so that this width does not leak into other tests in the same
    // process.
    CommandLine::setArguments(std::vector<std::string>{});
}

// The flag has to match exactly, at any position in the list: "-v" and "-verbose" count, while
// "--v" and "-vv" leave the level alone.
TEST(Log, VerboseFlagSelectsVerboseLevel) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        platform::Log::Level expected;
    };
    const Case cases[] = {
        {"short", {"-v"}, platform::Log::Level::VERBOSE},
        {"long", {"--window-width=3", "-verbose"}, platform::Log::Level::VERBOSE},
        {"none", {"--v", "-vv"}, platform::Log::Level::INFO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows before the last one leave the level at VERBOSE, so without this reset the
        // "none" row would fail.
        platform::Log::setLevel(platform::Log::Level::INFO);
        platform::Log::applyArguments(c.args);
        EXPECT_EQ(platform::Log::level(), c.expected);
    }
    platform::Log::setLevel(platform::Log::Level::INFO);
}

// A trace at INFO level comes out as file, line and message, "PlayState.cpp:42: saved". A verbose
// message is dropped at INFO and passes unchanged at VERBOSE, so three calls give two lines.
TEST(Log, TraceLineFormAndVerboseFiltering) {
    std::vector<std::string> lines;
    platform::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    platform::Log::setLevel(platform::Log::Level::INFO);
    platform::Log::trace("PlayState.cpp", 42, "saved");
    platform::Log::verbose("hidden");
    platform::Log::setLevel(platform::Log::Level::VERBOSE);
    platform::Log::verbose("shown");
    platform::Log::setLevel(platform::Log::Level::INFO);
    platform::Log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "PlayState.cpp:42: saved");
    EXPECT_EQ(lines[1], "shown");
}
