#pragma once

#include "platform/storage/SaveWriter.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

// Holds the save writer's thread in a job of one file until opened.
class WriterGate {
public:
    // Posts the holding job as the next write of `path` and waits until the
    // writer's thread is in it.
    void hold(const std::string& path) {
        platform::SaveWriter::post(path, [this] {
            _started.set_value();
            _open.wait();
            return std::string();
        });
        _started.get_future().wait();
    }
    void open() { _opener.set_value(); }
    // What a job of the caller's own does to wait for the gate.
    void wait() const { _open.wait(); }
    // Opens the gate from another thread after `ms` milliseconds.
    std::thread openLater(int ms) {
        return std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            open();
        });
    }

private:
    std::promise<void> _started;
    std::promise<void> _opener;
    std::shared_future<void> _open = _opener.get_future().share();
};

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
        platform::SaveWriter::settleAll();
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
