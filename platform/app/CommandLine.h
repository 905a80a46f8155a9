#pragma once

#include <string>
#include <vector>

namespace platform {

struct WindowAttributes;

// The program's command line and its window options.
class CommandLine {
public:
    // Keeps the arguments (without the program name) for later parsing.
    static void setArguments(int argc, char** argv);
    static void setArguments(std::vector<std::string> arguments);
    static const std::vector<std::string>& arguments();

    // Reads the kept arguments into `attributes`.
    static void parseArguments(WindowAttributes& attributes);
    // Every argument with a "=" after its first character is key=value (a
    // value in single or double quotes loses them). "--window-<name>" sets the
    // window or context attribute of that name, converted to its type (a
    // value that does not convert is ignored with a warning); any other key
    // goes into `parameters` under the whole key unless it is already there.
    static void parseArguments(WindowAttributes& attributes, const std::vector<std::string>& arguments);
};

}  // namespace platform
