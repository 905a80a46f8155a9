#pragma once

#include "lang/Object.h"
#include "platform/assets/Assets.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "tests/TestSupport.h"
#include "tests/source/content/LevelModel.h"
#include "tests/source/content/MapSolver.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The game's level as the tests read it: "assets/data/map.tmx" from the
// checkout's manifest, with the game's Tiled reader; and the same file as
// text, to be changed and read back.
namespace maptest {

inline const char* const MAP_ID = "assets/data/map.tmx";

// Registers the checkout's "default" asset library for a test suite.
inline void loadLibrary() {
    platform::Assets::unloadLibraries();
    platform::Assets::libraryPaths()["default"] = testsupport::sourceDir() + "/manifest/default.json";
    ASSERT_NE(platform::Assets::loadLibrary("default"), nullptr);
}

inline std::string committedText() {
    std::ifstream in(testsupport::sourceDir() + "/" + MAP_ID, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A suite over the committed level: the asset library registered and the
// map's text read once for the suite.
class CommittedMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loadLibrary();
        committed = new std::string(committedText());
    }
    static void TearDownTestSuite() {
        platform::Assets::unloadLibraries();
        delete committed;
        committed = nullptr;
    }
    inline static std::string* committed = nullptr;
};

// Rule breaks found by the level's checks, one to a line, for a failure's
// message.
template <class Violations>
std::string listed(const Violations& violations) {
    std::string text;
    for (const auto& v : violations) text += "  " + v.text() + "\n";
    return text;
}

// A route as lines: its events, then its moves with their stops and
// moments, to compare two routes and name where they part.
inline std::vector<std::string> routeLines(const MapSolver::Report& report) {
    std::vector<std::string> lines;
    for (const auto& e : report.route)
        lines.push_back(std::to_string(e.seconds) + " " + e.room + ": " + e.text);
    for (const auto& m : report.moves)
        lines.push_back("move " + std::to_string(static_cast<int>(m.kind)) + " " + std::to_string(m.from) + " -> " +
                        std::to_string(m.to) + " region " + std::to_string(m.region) + " phase " +
                        std::to_string(m.phase) + " wait " + std::to_string(m.wait) + " slack " +
                        std::to_string(m.slack) + (m.pickup ? " pickup" : "") + " event " + std::to_string(m.event));
    lines.push_back("saved at " + std::to_string(report.savedSeconds) + " s: " +
                    std::to_string(report.saved.explored) + " explored, " + std::to_string(report.saved.mapped) +
                    " mapped");
    return lines;
}

// Reads a map text with the game's reader.
inline LevelModel read(const std::string& text) {
    pugi::xml_document document;
    const auto parsed = document.load_string(text.c_str(), pugi::parse_default & ~pugi::parse_eol);
    if (!parsed) throw std::runtime_error(std::string("the changed map is no XML: ") + parsed.description());
    auto map = lang::make<TiledMap>(static_cast<pugi::xml_node>(document));
    return LevelModel::fromMap(*map);
}

// The map's text with edits by object id and by cell. Each edit fails the
// test when what it changes is not there.
class MapText {
public:
    explicit MapText(std::string xml) : _xml(std::move(xml)) {}

    const std::string& xml() const { return _xml; }

    void replace(const std::string& from, const std::string& to) {
        const auto at = _xml.find(from);
        ASSERT_NE(at, std::string::npos) << "\"" << from << "\" is not in the map";
        ASSERT_EQ(_xml.find(from, at + 1), std::string::npos) << "\"" << from << "\" is in the map twice";
        _xml.replace(at, from.size(), to);
    }

    // The element of the object with that id: [begin, end).
    std::pair<std::size_t, std::size_t> object(int id) const {
        const auto begin = _xml.find("<object id=\"" + std::to_string(id) + "\"");
        if (begin == std::string::npos) return {std::string::npos, std::string::npos};
        const auto close = _xml.find('>', begin);
        if (_xml[close - 1] == '/') return {begin, close + 1};
        return {begin, _xml.find("</object>", close) + 9};
    }

    std::string element(int id) const {
        const auto [begin, end] = object(id);
        return begin == std::string::npos ? "" : _xml.substr(begin, end - begin);
    }

    // Sets an attribute of the object's opening tag (adds it when absent).
    void setAttribute(int id, const std::string& name, const std::string& value) {
        const auto [begin, end] = object(id);
        ASSERT_NE(begin, std::string::npos) << "no object " << id;
        const auto close = _xml.find('>', begin);
        const auto at = _xml.find(" " + name + "=\"", begin);
        if (at != std::string::npos && at < close) {
            const auto valueBegin = at + name.size() + 3;
            _xml.replace(valueBegin, _xml.find('"', valueBegin) - valueBegin, value);
        } else {
            const auto insertAt = _xml[close - 1] == '/' ? close - 1 : close;
            _xml.insert(insertAt, " " + name + "=\"" + value + "\"");
        }
    }

    void removeAttribute(int id, const std::string& name) {
        const auto [begin, end] = object(id);
        ASSERT_NE(begin, std::string::npos) << "no object " << id;
        const auto close = _xml.find('>', begin);
        const auto at = _xml.find(" " + name + "=\"", begin);
        ASSERT_TRUE(at != std::string::npos && at < close) << "object " << id << " has no " << name;
        const auto valueEnd = _xml.find('"', at + name.size() + 3);
        _xml.erase(at, valueEnd + 1 - at);
    }

    // Replaces text inside the object's element.
    void editObject(int id, const std::string& from, const std::string& to) {
        const auto [begin, end] = object(id);
        ASSERT_NE(begin, std::string::npos) << "no object " << id;
        const auto at = _xml.find(from, begin);
        ASSERT_TRUE(at != std::string::npos && at + from.size() <= end) << "object " << id << " has no \"" << from << "\"";
        _xml.replace(at, from.size(), to);
    }

    void removeObject(int id) {
        const auto [begin, end] = object(id);
        ASSERT_NE(begin, std::string::npos) << "no object " << id;
        _xml.erase(begin, end - begin);
    }

    // Adds a copy of an object under a new id.
    void copyObject(int id, int newId, int x, int y) {
        const std::string copy = element(id);
        ASSERT_FALSE(copy.empty()) << "no object " << id;
        const auto [begin, end] = object(id);
        _xml.insert(end, "\n" + copy);
        const std::string tag = "<object id=\"" + std::to_string(id) + "\"";
        const auto at = _xml.find(tag, end);
        _xml.replace(at, tag.size(), "<object id=\"" + std::to_string(newId) + "\"");
        setAttribute(newId, "x", std::to_string(x));
        setAttribute(newId, "y", std::to_string(y));
    }

    // Sets one cell of a CSV tile layer.
    void setCell(const std::string& layer, int x, int y, std::uint32_t gid) {
        const auto named = _xml.find("name=\"" + layer + "\"");
        ASSERT_NE(named, std::string::npos) << "no layer " << layer;
        const std::string open = "<data encoding=\"csv\">";
        auto at = _xml.find(open, named) + open.size();
        const auto widthAt = _xml.find("width=\"", named) + 7;
        const int width = std::stoi(_xml.substr(widthAt, _xml.find('"', widthAt) - widthAt));
        for (int i = 0; i < y * width + x; ++i) at = _xml.find(',', at) + 1;
        while (_xml[at] == '\n' || _xml[at] == ' ') ++at;
        auto end = at;
        while (std::isdigit(static_cast<unsigned char>(_xml[end]))) ++end;
        _xml.replace(at, end - at, std::to_string(gid));
    }

private:
    std::string _xml;
};

}  // namespace maptest
