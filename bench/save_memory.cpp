// Save memory benchmark: what reading one save slot costs, as the title and
// the slot screen read it (SlotRecords::read: the slot's file, then its
// progress record checked against the largest level the game plays), for
// hostile save files of every shape the reader takes, each as large as the
// README's limits allow (16 MiB a file, 1,048,576 values), beside the
// baseline of the same run: the game's own largest save (the whole wall
// grid of the largest level).
//
// Each case runs in a child process of its own, from the same starting
// memory: the figure is the peak resident memory the read added (the
// kernel's high-water mark, reset just before the read), the memory the
// read leaves in use (the save stays open for the rest of the run), and the
// CPU time of the read. Results also go to save_memory.csv.

#include "lang/Serializer.h"
#include "lang/StaticInit.h"
#include "platform/app/Log.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "pxl/PxStaticInit.h"
#include "source/GameStaticInit.h"
#include "source/play/SaveRecordCheck.h"
#include "source/states/SlotRecords.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Level = SaveRecordCheck::Level;

constexpr std::size_t FILE_BYTES = platform::SharedObject::MAX_FILE_SIZE;
constexpr std::size_t VALUES = std::size_t(1) << 20;

const Level& largestLevel() {
    static const Level fixed = [] {
        Level l;
        l.columns = Level::MAX_SIDE;
        l.rows = static_cast<std::int32_t>(Level::MAX_CELLS / Level::MAX_SIDE);
        l.regions.push_back({0, 0, l.columns * 8, l.rows * 8});
        return l;
    }();
    return fixed;
}

// A save file whose `player` text is `record`, as the game writes it.
std::string slotFile(const std::string& record) {
    return lang::Serializer::run(lang::Dynamic::object({{"player", record}}));
}

// `unit` repeated as often as both the file's size (with `overhead` bytes
// around it) and the values allowed (`values` per unit) let it.
std::string repeated(const std::string& unit, std::size_t values, std::size_t overhead) {
    const std::size_t byBytes = (FILE_BYTES - overhead) / unit.size();
    const std::size_t byValues = (VALUES - 16) / values;
    const std::size_t count = std::min(byBytes, byValues);
    std::string out;
    out.reserve(count * unit.size());
    for (std::size_t i = 0; i < count; ++i) out += unit;
    return out;
}

// The game's own largest save: the whole grid of the largest level, every
// tile a wall, with the rest of a record.
std::string largestGameSave() {
    const Level& level = largestLevel();
    auto columns = std::make_shared<lang::Array>();
    for (std::int32_t x = 0; x < level.columns; ++x)
        columns->push_back(lang::Dynamic::array(lang::Array(static_cast<std::size_t>(level.rows), lang::Dynamic(1))));
    auto list = [](std::initializer_list<lang::Dynamic> items) { return lang::Dynamic::array(lang::Array(items)); };
    const lang::Dynamic record = lang::Dynamic::object({
        {"x", 16},
        {"y", 16},
        {"angle", 0},
        {"turn", 1},
        {"solids", lang::Dynamic(columns)},
        {"songs", list({"song"})},
        {"song", "song"},
        {"items", list({"JumpyBoots"})},
        {"level", "caves_0,0"},
        {"smashed", list({})},
        {"stomped", list({})},
        {"clock", 3600},
        {"total_solids", static_cast<int>(level.cells())},
        {"explored", 0},
    });
    return slotFile(lang::Serializer::run(record));
}

struct Case {
    const char* name;
    std::function<std::string()> file;
};

// Containers and values of each kind, as the record (inside the slot's
// text) and as the slot file itself.
std::vector<Case> cases() {
    const std::size_t wrap = 64;  // the file's record around the record text
    return {
        {"the game's largest save (baseline)", largestGameSave},
        {"record: empty maps", [=] { return slotFile("a" + repeated("bh", 1, wrap) + "h"); }},
        {"record: empty records", [=] { return slotFile("a" + repeated("og", 1, wrap) + "h"); }},
        {"record: empty arrays", [=] { return slotFile("a" + repeated("ah", 1, wrap) + "h"); }},
        {"record: empty int maps", [=] { return slotFile("a" + repeated("qh", 1, wrap) + "h"); }},
        {"record: empty lists", [=] { return slotFile("a" + repeated("lh", 1, wrap) + "h"); }},
        {"record: a run of nulls", [] { return slotFile("au1048570h"); }},
        {"record: empty strings", [=] { return slotFile("a" + repeated("y0:", 1, wrap) + "h"); }},
        {"record: empty byte buffers", [=] { return slotFile("a" + repeated("s0:", 1, wrap) + "h"); }},
        {"record: dates", [=] { return slotFile("a" + repeated("v0", 1, wrap) + "h"); }},
        {"record: one-field records", [=] { return slotFile("aoy1:kzg" + repeated("oR0zg", 3, wrap + 8) + "h"); }},
        {"record: long strings", [=] {
             std::string strings;
             // Each ":" of the record text takes three bytes in the file.
             for (int i = 0; strings.size() < FILE_BYTES / 16 * 15; ++i) {
                 std::string body = std::to_string(i);
                 body.resize(1000, 'x');
                 strings += "y1000:" + body;
             }
             return slotFile("a" + strings + "h");
         }},
        {"record: references", [=] { return slotFile("aah" + repeated("r1", 1, wrap) + "h"); }},
        {"file: empty maps", [] { return "oy1:xa" + repeated("bh", 1, 16) + "hg"; }},
        {"file: empty records", [] { return "oy1:xa" + repeated("og", 1, 16) + "hg"; }},
        {"file: a run of nulls", [] { return std::string("oy1:xau1048570hg"); }},
    };
}

long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Figures {
    double peakMiB = 0;
    double keptMiB = 0;
    double cpuMs = 0;
    char state = '?';
};

// Reads the slot of the save folder `folder` once in this process (a fresh
// child): the figures.
Figures measureHere(const std::string& folder) {
    platform::Storage::setRoot(folder);
    platform::Storage::setApplication("q3lun", "quillbramble");
    SlotRecords::setLevel(largestLevel());
    platform::Log::setSink([](const std::string&) {});
    // Memory the parent freed goes back to the system, so the read's own
    // use shows; then the high-water mark starts again from what is in use.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKiB("VmRSS");
    const double cpu = cpuSeconds();
    const SlotRecords::Slot slot = SlotRecords::read("player_data_1");
    Figures f;
    f.cpuMs = (cpuSeconds() - cpu) * 1000;
    f.peakMiB = static_cast<double>(statusKiB("VmHWM") - before) / 1024;
    f.keptMiB = static_cast<double>(statusKiB("VmRSS") - before) / 1024;
    f.state = slot.state == SlotRecords::State::RECORD       ? 'R'
              : slot.state == SlotRecords::State::UNREADABLE ? 'U'
              : slot.state == SlotRecords::State::EMPTY      ? 'E'
                                                             : 'C';
    return f;
}

// The figures of a read of the slot in `folder`, in a child process.
Figures measure(const std::string& folder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const Figures f = measureHere(folder);
        (void)!write(pipeEnds[1], &f, sizeof f);
        _exit(0);
    }
    close(pipeEnds[1]);
    Figures f;
    if (read(pipeEnds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f.state = '!';
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return f;
}

}  // namespace

int main() {
    pxlRegisterStaticInit();
    gameRegisterStaticInit();
    lang::StaticInit::run();
    std::ifstream loadFile("/proc/loadavg");
    std::string load;
    std::getline(loadFile, load);
    std::printf("load average: %s\n", load.c_str());
    std::printf("%-38s %10s %6s %10s %10s %9s\n", "save slot", "file KiB", "read", "peak MiB", "kept MiB", "CPU ms");
    std::ofstream csv("save_memory.csv");
    csv << "case,file_bytes,state,peak_mib,kept_mib,cpu_ms\n";
    char folder[] = "/tmp/qb-save-memory-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = std::string(folder) + "/q3lun/quillbramble";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases()) {
        std::size_t size = 0;
        {
            const std::string bytes = c.file();
            size = bytes.size();
            std::ofstream(dir + "/player_data_1.sol", std::ios::binary | std::ios::trunc) << bytes;
        }
        // Best of three for the time; the memory is the same each run.
        Figures best;
        for (int run = 0; run < 3; ++run) {
            const Figures f = measure(folder);
            if (run == 0 || f.cpuMs < best.cpuMs) best = f;
        }
        std::printf("%-38s %10zu %6c %10.1f %10.1f %9.1f\n", c.name, size / 1024, best.state, best.peakMiB,
                    best.keptMiB, best.cpuMs);
        csv << '"' << c.name << "\"," << size << ',' << best.state << ',' << best.peakMiB << ',' << best.keptMiB
            << ',' << best.cpuMs << '\n';
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::printf("read: R a checked record, U unreadable (refused), E empty\n");
    return 0;
}
