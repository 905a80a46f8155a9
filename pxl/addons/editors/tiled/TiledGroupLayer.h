#pragma once

#include "pxl/addons/editors/tiled/TiledLayer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A layer that holds layers of the four kinds, nested to any depth. Its own
// visibility, opacity and offsets are its own: its children keep theirs.
class TiledGroupLayer : public TiledLayer {
    LANG_CLASS(TiledGroupLayer, TiledLayer)

public:
    // Groups nested deeper than this are refused (DataError), so a crafted
    // file cannot exhaust the stack.
    static constexpr int MAX_DEPTH = 64;

    // Child layers in document order, and by name (a later one of a name
    // replaces the earlier there).
    std::vector<std::shared_ptr<TiledLayer>> layers;
    std::map<std::string, std::shared_ptr<TiledLayer>> layerMap;

    // The layer for a layer element ("group", "imagelayer", "layer" or
    // "objectgroup", in any case), or null for any other element. `depth`
    // counts the groups the element is in.
    static std::shared_ptr<TiledLayer> makeLayer(const pugi::xml_node& element, const std::shared_ptr<TiledMap>& map,
                                                 const std::set<std::string>& noLoadHash,
                                                 const std::shared_ptr<TiledXml>& xml, int depth);

    // Adds the group's child layers, leaving out elements whose `name` is in
    // noLoadHash.
    void loadLayers(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
                    const std::set<std::string>& noLoadHash);

protected:
    TiledGroupLayer() = default;
    void init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
              const std::set<std::string>& noLoadHash, const std::shared_ptr<TiledXml>& xml, int depth = 1);

private:
    int _depth = 1;
};
