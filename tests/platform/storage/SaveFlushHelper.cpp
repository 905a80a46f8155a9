// Helper process for the save tests. Usage: save_flush_helper <root> <mode> [size]
//   once <size>: writes generation 1 of "big_save" (or the next one) and exits.
//   loop <size>: rewrites "big_save" with generation after generation until
//                killed; each generation's payload is `size` copies of one letter.
//   loop-background <size>: the same, each generation handed to the save
//                writer's thread.
//   quit:        sets a value in "options_memory" and exits directly.
//   exit:        the same, then runs the exit write before exiting.
//   background-quit: the same, flushed in the background, then ends the
//                process at once through Sys::exit.
#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "platform/system/Sys.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using platform::SharedObject;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    platform::Storage::setRoot(argv[1]);
    platform::Storage::setApplication("q3lun", "quillbramble");
    std::string mode = argv[2];
    if (mode == "background-quit") {
        auto save = SharedObject::getLocal("options_memory");
        save->data.setField("music", false);
        if (save->flushInBackground() != 0) return 1;
        platform::Sys::exit(0);
    }
    if (mode == "quit" || mode == "exit") {
        SharedObject::getLocal("options_memory")->data.setField("music", false);
        if (mode == "exit") SharedObject::flushAllOnExit();
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (argc < 4) return 2;
    std::size_t size = std::strtoul(argv[3], nullptr, 10);
    auto save = SharedObject::getLocal("big_save");
    int gen = save->data.field("gen").isNull() ? 0 : save->data.field("gen").asInt();
    do {
        ++gen;
        save->data.setField("gen", gen);
        save->data.setField("payload", std::string(size, static_cast<char>('a' + gen % 26)));
        save->data.setField("check", gen);
        const bool background = mode == "loop-background";
        if ((background ? save->flushInBackground() : save->flush()) != 0) return 1;
    } while (mode == "loop" || mode == "loop-background");
    return 0;
}
