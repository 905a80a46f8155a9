/*
 * Animates fields looked up by name. Calling tween only stores its input and starts the run; the
 * first update past the delay has initializeVars turn each property name into a target, a field, a
 * start value and a range. Each such update then writes start plus range times scale to every
 * recorded field, so the names are not resolved again once records exist.
 */
#include "pxl/tweens/misc/VarTween.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "lang/Reflect.h"

#include <cmath>

LANG_DEFINE_CLASS(VarTween, "pxl.tweens.misc.VarTween", nullptr)

namespace {

// What counts as an object holding fields: records, engine objects, texts,
// arrays, classes and the other containers; not null, booleans, numbers or
// functions.
bool isObjectValue(const lang::Dynamic& v) {
    switch (v.type()) {
        case lang::Dynamic::Type::Null:
        case lang::Dynamic::Type::Bool:
        case lang::Dynamic::Type::Int:
        case lang::Dynamic::Type::Float:
        case lang::Dynamic::Type::Function:
            return false;
        default:
            return true;
    }
}

// The field names of the properties value, in its own order.
std::vector<std::string> fieldNames(const lang::Dynamic& properties) {
    std::vector<std::string> names;
    if (properties.isObject()) {
        for (const auto& f : properties.asObject()->fields()) names.push_back(f.first);
    } else if (properties.isInstance() && properties.asInstance()) {
        names = properties.asInstance()->classInfo().storedFields();
    }
    // Containers other than records and instances, such as arrays, pass the caller's check but
    // give no names, so nothing is recorded for them.
    return names;
}

}  // namespace

std::shared_ptr<VarTween> VarTween::tween(const lang::Dynamic& object, const lang::Dynamic& properties,
                                          double duration_) {
    _object = object;
    _properties = properties;
    // A fresh list makes the next run read its start values anew when tween is called again.
    _propertyInfos = std::make_shared<std::vector<PropertyInfo>>();
    duration = duration_;
    start();
    return lang::self(this);
}

void VarTween::initializeVars() {
    if (!isObjectValue(_properties))
        throw lang::Exception("Unsupported properties container - use an object containing key/value pairs.");
    if (!_propertyInfos) _propertyInfos = std::make_shared<std::vector<PropertyInfo>>();
    for (const auto& name : fieldNames(_properties)) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        // Splits the name at its dots: "scale.x" becomes the path step "scale" and the field "x",
        // while a plain "x" leaves no path and is looked up on the object itself.
        while (true) {
            auto dot = name.find('.', from);
            parts.push_back(name.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
            if (dot == std::string::npos) break;
            from = dot + 1;
        }
        std::string field = parts.back();
        parts.pop_back();

        lang::Dynamic target = _object;
        for (const auto& part : parts) {
            target = lang::Reflect::getProperty(target, part);
            if (!isObjectValue(target))
                throw lang::Exception("The object does not have the property \"" + part + "\" in \"" + name + "\"");
        }
        // A field that exists but holds null is treated as missing too.
        if (lang::Reflect::getProperty(target, field).isNull())
            throw lang::Exception("The object does not have the property \"" + field + "\"");
        double startValue = lang::dynamicToFloat(lang::Reflect::getProperty(target, field));
        if (std::isnan(startValue)) throw lang::Exception("The property \"" + field + "\" is not numeric.");
        auto goal = lang::Reflect::getProperty(_properties, name);
        double goalValue = goal.isNull() ? 0.0 : lang::dynamicToFloat(goal);
        // Start 20 with goal 50 is stored as range 30, so scale 0.5 writes 35. A null goal counts
        // as 0.
        _propertyInfos->push_back(PropertyInfo{target, field, startValue, goalValue - startValue});
    }
}

void VarTween::update(double elapsed) {
    double delay = executions > 0 ? loopDelay : startDelay;
    if (delay > _secondsSinceStart) {
        Super::update(elapsed);
        return;
    }
    // Has to come before the base update: a callback there may destroy the tween, and
    // initializeVars would then find null properties and throw.
    if (!_propertyInfos || _propertyInfos->empty()) initializeVars();
    Super::update(elapsed);
    // A callback of the base update may have destroyed the tween.
    auto infos = _propertyInfos;
    if (!infos) return;
    // The local reference keeps the records valid if a setter destroys the tween midway; the
    // remaining fields are still written.
    for (const auto& info : *infos) {
        if (info.object.isNull()) continue;
        // A field that cannot be written (a read-only property) stays as it is.
        (void)lang::Reflect::setProperty(info.object, info.field, lang::Dynamic(info.startValue + info.range * scale));
    }
}

void VarTween::destroy() {
    Super::destroy();
    _object = nullptr;
    _properties = nullptr;
    _propertyInfos = nullptr;
}
