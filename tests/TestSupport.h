#pragma once

#include <string>

namespace testsupport {

// Path of a fixture under tests/data/ (`relative` like "lang/x.txt").
std::string dataPath(const std::string& relative);
// The project's source root.
std::string sourceDir();
// A fresh empty directory under the system temp dir, removed at exit.
std::string tempDir(const std::string& prefix);

}  // namespace testsupport
