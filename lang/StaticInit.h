#pragma once

#include <functional>
#include <string>

namespace lang {

// The program's explicit static initialisation: class registration, built-in
// resources and class-wide field values run in a defined order, once, from
// the program entry (and from test set-up) instead of at load time.
class StaticInit {
public:
    // Adds a step. Steps run in ascending `order`, then in the order added.
    static void add(int order, std::string name, std::function<void()> step);
    // Runs every step not run yet. Running twice does nothing new.
    static void run();
    static bool done();
};

// Step orders used across the layers.
namespace init_order {
inline constexpr int REGISTER_CLASSES = 100;
inline constexpr int BUILTIN_RESOURCES = 200;
inline constexpr int STATIC_FIELDS = 300;
}  // namespace init_order

}  // namespace lang
