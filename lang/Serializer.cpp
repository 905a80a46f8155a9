#include "lang/Serializer.h"

#include "lang/ClassInfo.h"
#include "lang/ClassRegistry.h"
#include "lang/Exception.h"
#include "lang/Object.h"
#include "lang/Reflect.h"

#include <charconv>
#include <cmath>

namespace lang {

bool Serializer::USE_CACHE = false;
bool Serializer::USE_ENUM_INDEX = false;

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' ||
           c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}

// Percent-encodes every byte that is not an unreserved ASCII character.
std::string urlEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

Serializer::Serializer() : useCache(USE_CACHE), useEnumIndex(USE_ENUM_INDEX) {}

std::string Serializer::run(const Dynamic& value) {
    Serializer s;
    s.serialize(value);
    return s._buf;
}

std::string Serializer::floatText(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

void Serializer::enter() {
    if (++_depth > MAX_DEPTH) {
        --_depth;
        throw Exception("Cannot serialize: nesting deeper than " + std::to_string(MAX_DEPTH) +
                        " (or a value that contains itself)");
    }
}

void Serializer::serializeString(const std::string& s) {
    auto it = _shash.find(s);
    if (it != _shash.end()) {
        _buf += 'R';
        _buf += std::to_string(it->second);
        return;
    }
    _shash.emplace(s, _scount++);
    std::string encoded = urlEncode(s);
    _buf += 'y';
    _buf += std::to_string(encoded.size());
    _buf += ':';
    _buf += encoded;
}

bool Serializer::serializeRef(const Dynamic& value) {
    const void* id = value.identity();
    for (std::size_t i = 0; i < _cache.size(); ++i) {
        if (_cache[i].identity() == id && _cache[i].type() == value.type()) {
            _buf += 'r';
            _buf += std::to_string(i);
            return true;
        }
    }
    _cache.push_back(value);
    return false;
}

void Serializer::serializeFloat(double v) {
    if (std::isnan(v)) {
        _buf += 'k';
    } else if (std::isinf(v)) {
        _buf += v < 0 ? 'm' : 'p';
    } else if (v == std::floor(v) && v >= -1 && v <= 255) {
        int i = static_cast<int>(v);
        if (i == 0) {
            _buf += 'z';
        } else {
            _buf += 'i';
            _buf += std::to_string(i);
        }
    } else {
        _buf += 'd';
        _buf += floatText(v);
    }
}

void Serializer::serializeFields(const Dynamic& object) {
    enter();
    if (object.isObject()) {
        for (const auto& [name, value] : object.asObject()->fields()) {
            serializeString(name);
            serialize(value);
        }
    } else {
        const Object& o = *object.asInstance();
        for (const auto& name : o.classInfo().storedFields()) {
            serializeString(name);
            serialize(Reflect::getProperty(o, name));
        }
    }
    _buf += 'g';
    leave();
}

void Serializer::serialize(const Dynamic& v) {
    using T = Dynamic::Type;
    switch (v.type()) {
        case T::Null: _buf += 'n'; return;
        case T::Bool: _buf += v.asBool() ? 't' : 'f'; return;
        case T::Int:
            if (v.asInt() == 0) {
                _buf += 'z';
            } else {
                _buf += 'i';
                _buf += std::to_string(v.asInt());
            }
            return;
        case T::Float: serializeFloat(v.asFloat()); return;
        case T::String: serializeString(v.asString()); return;
        case T::Object:
            if (useCache && serializeRef(v)) return;
            _buf += 'o';
            serializeFields(v);
            return;
        case T::Class:
            _buf += ClassRegistry::findEnum(v.asClass()->name()) ? 'B' : 'A';
            serializeString(v.asClass()->name());
            return;
        case T::EnumType:
            _buf += 'B';
            serializeString(v.asEnumType()->name());
            return;
        case T::Function: throw Exception("Cannot serialize function");
        case T::Array: {
            if (useCache && serializeRef(v)) return;
            enter();
            _buf += 'a';
            int nulls = 0;
            auto flushNulls = [&] {
                if (nulls == 1) {
                    _buf += 'n';
                } else if (nulls > 1) {
                    _buf += 'u';
                    _buf += std::to_string(nulls);
                }
                nulls = 0;
            };
            for (const auto& item : *v.asArray()) {
                if (item.isNull()) {
                    ++nulls;
                } else {
                    flushNulls();
                    serialize(item);
                }
            }
            flushNulls();
            _buf += 'h';
            leave();
            return;
        }
        case T::Date: {
            double ms = v.asDate().ms;
            if (!std::isfinite(ms)) throw Exception("Cannot serialize an invalid date");
            _buf += 'v';
            _buf += floatText(ms);
            return;
        }
        case T::IntMap: {
            if (useCache && serializeRef(v)) return;
            enter();
            _buf += 'q';
            for (const auto& [key, value] : v.asIntMap()->entries()) {
                _buf += ':';
                _buf += std::to_string(key);
                serialize(value);
            }
            _buf += 'h';
            leave();
            return;
        }
        case T::ObjectMap: {
            if (useCache && serializeRef(v)) return;
            enter();
            _buf += 'M';
            for (const auto& [key, value] : v.asObjectMap()->entries()) {
                serialize(key);
                serialize(value);
            }
            _buf += 'h';
            leave();
            return;
        }
        case T::StringMap: {
            if (useCache && serializeRef(v)) return;
            enter();
            _buf += 'b';
            for (const auto& [key, value] : v.asStringMap()->entries()) {
                serializeString(key);
                serialize(value);
            }
            _buf += 'h';
            leave();
            return;
        }
        case T::Bytes: {
            if (useCache && serializeRef(v)) return;
            const Bytes& b = *v.asBytes();
            std::size_t n = b.size();
            std::string text;
            text.reserve((n * 8 + 5) / 6);
            std::size_t i = 0;
            for (; i + 3 <= n; i += 3) {
                unsigned b1 = b[i], b2 = b[i + 1], b3 = b[i + 2];
                text += BASE64[b1 >> 2];
                text += BASE64[((b1 << 4) | (b2 >> 4)) & 63];
                text += BASE64[((b2 << 2) | (b3 >> 6)) & 63];
                text += BASE64[b3 & 63];
            }
            if (n - i == 2) {
                unsigned b1 = b[i], b2 = b[i + 1];
                text += BASE64[b1 >> 2];
                text += BASE64[((b1 << 4) | (b2 >> 4)) & 63];
                text += BASE64[(b2 << 2) & 63];
            } else if (n - i == 1) {
                unsigned b1 = b[i];
                text += BASE64[b1 >> 2];
                text += BASE64[(b1 << 4) & 63];
            }
            _buf += 's';
            _buf += std::to_string(text.size());
            _buf += ':';
            _buf += text;
            return;
        }
        case T::Enum: {
            const EnumValue& e = *v.asEnum();
            enter();
            _buf += useEnumIndex ? 'j' : 'w';
            serializeString(e.type->name());
            if (useEnumIndex) {
                _buf += ':';
                _buf += std::to_string(e.index);
            } else {
                serializeString(e.name());
            }
            _buf += ':';
            _buf += std::to_string(e.args.size());
            for (const auto& a : e.args) serialize(a);
            leave();
            return;
        }
        case T::Instance:
            if (useCache && serializeRef(v)) return;
            _buf += 'c';
            serializeString(v.asInstance()->classInfo().name());
            serializeFields(v);
            return;
    }
    throw Exception("Cannot serialize " + v.toString());
}

}  // namespace lang
