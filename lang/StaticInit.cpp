#include "lang/StaticInit.h"

#include <algorithm>
#include <vector>

namespace lang {
namespace {

struct Step {
    int order;
    std::size_t seq;
    std::string name;
    std::function<void()> fn;
    bool ran = false;
};

std::vector<Step>& steps() {
    static std::vector<Step> list;
    return list;
}

bool& ranOnce() {
    static bool flag = false;
    return flag;
}

}  // namespace

void StaticInit::add(int order, std::string name, std::function<void()> step) {
    auto& list = steps();
    for (const auto& s : list)
        if (s.name == name) return;  // a layer may be registered from several entry points
    list.push_back({order, list.size(), std::move(name), std::move(step)});
}

void StaticInit::run() {
    auto& list = steps();
    std::stable_sort(list.begin(), list.end(),
                     [](const Step& a, const Step& b) { return a.order < b.order; });
    // A step may add further steps; index-based so that those run too.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].ran) continue;
        list[i].ran = true;
        auto fn = list[i].fn;
        fn();
    }
    ranOnce() = true;
}

bool StaticInit::done() { return ranOnce(); }

}  // namespace lang
