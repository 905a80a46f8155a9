#pragma once

#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

// A fresh storage root per test, with the game's company and file names and
// no shared objects left over from another test.
class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = testsupport::tempDir("qb-save");
        platform::Storage::setRoot(root);
        platform::Storage::setApplication("q3lun", "quillbramble");
        platform::SharedObject::forgetAll();
        dir = root + "/q3lun/quillbramble/";
    }
    void TearDown() override {
        platform::SharedObject::forgetAll();
        platform::Storage::setRoot("");
    }

    static bool exists(const std::string& path) {
        struct stat st{};
        return ::stat(path.c_str(), &st) == 0;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Puts a fixture from tests/data/platform/save/ in place as `name`.sol.
    void install(const std::string& fixture, const std::string& name) {
        ::mkdir((root + "/q3lun").c_str(), 0777);
        ::mkdir(dir.c_str(), 0777);
        write(dir + "/" + name + ".sol", read(testsupport::dataPath("platform/save/" + fixture)));
    }

    std::string root;
    std::string dir;
};
