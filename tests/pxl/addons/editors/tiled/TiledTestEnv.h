#pragma once

#include "lang/Exception.h"
#include "lang/Object.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "pxl/addons/editors/tiled/TiledLayer.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

// Level-reader tests: maps are read from XML texts written in the tests
// (their documents kept for the test's life), and a "default" asset library
// lists the files of tests/data/tiled under level-like ids:
// "assets/data/tiles.tsx", "assets/data/external.tsx",
// "assets/data/nested.tsx", "assets/data/notileset.tsx" and the fixture
// map "tiled/encodings.tmx" with its "tiled/tiles.tsx".
class TiledTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = lang::make<platform::AssetLibrary>();
        for (const char* name : {"tiles.tsx", "external.tsx", "nested.tsx", "notileset.tsx"})
            addText(std::string("assets/data/") + name, name);
        addText("tiled/encodings.tmx", "encodings.tmx");
        addText("tiled/tiles.tsx", "tiles.tsx");
        platform::Assets::registerLibrary("default", library);
    }

    void TearDown() override { platform::Assets::registerLibrary("default", nullptr); }

    void addText(const std::string& id, const std::string& file) {
        platform::AssetEntry entry;
        entry.id = id;
        entry.path = testsupport::dataPath("tiled/" + file);
        entry.type = platform::AssetType::TEXT;
        library->addEntry(entry);
    }

    // A parsed document kept until the end of the test.
    pugi::xml_document& parse(const std::string& text) {
        auto& document = _documents.emplace_back();
        auto result = document.load_string(text.c_str(), pugi::parse_default & ~pugi::parse_eol);
        EXPECT_TRUE(result) << result.description();
        return document;
    }

    // The map of an XML text.
    std::shared_ptr<TiledMap> mapOf(const std::string& text, std::optional<std::string> rootPath = std::nullopt) {
        return lang::make<TiledMap>(static_cast<pugi::xml_node>(parse(text)), rootPath);
    }

    // A map of `size` x 1 tiles of 8 pixels around `body`.
    std::shared_ptr<TiledMap> mapWith(const std::string& body, int width = 3, int height = 1) {
        return mapOf("<map width='" + std::to_string(width) + "' height='" + std::to_string(height) +
                     "' tilewidth='8' tileheight='8'>" + body + "</map>");
    }

    template <class T>
    static std::shared_ptr<T> as(const std::shared_ptr<TiledLayer>& layer) {
        auto typed = std::dynamic_pointer_cast<T>(layer);
        EXPECT_NE(typed, nullptr);
        return typed;
    }

    // What a call raises: the problem of a DataError, the text of any
    // other lang::Exception, or "no error".
    static std::string problemOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const lang::DataError& e) {
            return e.problem();
        } catch (const lang::Exception& e) {
            return std::string("not a DataError: ") + e.what();
        }
        return "no error";
    }

    std::shared_ptr<platform::AssetLibrary> library;

private:
    std::list<pugi::xml_document> _documents;
};
