// The web address opener: the program for each system name, and the address
// as its only argument whatever it holds.

#include "platform/system/UrlOpener.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlOpenerTest, OpenerBySystemName) {
    struct Case {
        const char* system;
        std::vector<std::string> expected;
    };
    std::string address = "https://example.org/a b?c=1&d=$(x);e";
    std::vector<Case> cases = {
        {"Linux", {"xdg-open", address}}, {"BSD", {"xdg-open", address}}, {"Mac", {"open", address}},
        {"Windows", {"start", address}},  {"Haiku", {}},                   {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(platform::UrlOpener::commandFor(c.system, address), c.expected);
    }
}

}  // namespace
