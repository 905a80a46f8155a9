#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>

class TiledXml;

// The properties of a map, layer, tileset, tile or object: property name to
// value, every value kept as its text whatever type the editor gave it.
class TiledPropertySet : public lang::Object {
    LANG_CLASS(TiledPropertySet, lang::Object)

public:
    std::map<std::string, std::string> keys;

    // Adds the `property` children of a `properties` element in document
    // order (a later name replaces an earlier one). `name` and `value` are
    // required.
    void extend(const pugi::xml_node& source, const TiledXml& xml);

protected:
    TiledPropertySet() = default;
    void init() { Super::init(); }
};
