#include "platform/storage/SaveWriter.h"

#include "platform/app/Log.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct Writer {
    std::mutex mutex;
    std::condition_variable changed;
    // Files with a job waiting, in the order of their first job, and the job.
    std::deque<std::string> order;
    std::unordered_map<std::string, SaveWriter::Job> waiting;
    // The file whose job runs now; empty when none does.
    std::string running;
    // Log lines of failed jobs, for the caller's thread.
    std::vector<std::string> failures;
    std::thread thread;
    bool threadRunning = false;

    Writer();
    ~Writer() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return !threadRunning; });
        lock.unlock();
        if (thread.joinable()) thread.join();
    }

    void work() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!order.empty()) {
            running = std::move(order.front());
            order.pop_front();
            SaveWriter::Job job = std::move(waiting[running]);
            waiting.erase(running);
            lock.unlock();
            std::string failure = job ? job() : std::string();
            lock.lock();
            if (!failure.empty()) failures.push_back(std::move(failure));
            running.clear();
            changed.notify_all();
        }
        threadRunning = false;
        changed.notify_all();
    }

    // Takes the failures to log; called with the lock held.
    std::vector<std::string> takeFailures() { return std::exchange(failures, {}); }
};

Writer& writer() {
    static Writer w;
    return w;
}

// A child of a fork has only the thread that forked: the writer's thread,
// and with it the jobs it had, stay with the parent, which writes them. The
// lock is held across the fork so that the child's copy of the state is
// whole; the child then forgets the parent's thread and jobs, so that
// nothing there (Sys::exit, a save read) waits for a thread it does not
// have, and a job posted there starts a thread of its own.
void lockForFork() { writer().mutex.lock(); }

void unlockInParent() { writer().mutex.unlock(); }

void forgetParentsThreadInChild() {
    Writer& w = writer();
    w.order.clear();
    w.waiting.clear();
    w.running.clear();
    w.failures.clear();
    w.threadRunning = false;
    // Both name what exists only in the parent (its thread; waiters on its
    // threads): new ones in their place, the old ones neither joined nor
    // destroyed.
    new (&w.thread) std::thread();
    new (&w.changed) std::condition_variable();
    w.mutex.unlock();
}

Writer::Writer() { pthread_atfork(lockForFork, unlockInParent, forgetParentsThreadInChild); }

void log(const std::vector<std::string>& failures) {
    for (const auto& line : failures) Log::warn(line);
}

}  // namespace

void SaveWriter::post(const std::string& path, Job job) {
    Writer& w = writer();
    std::vector<std::string> failures;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        failures = w.takeFailures();
        auto found = w.waiting.find(path);
        if (found != w.waiting.end()) {
            found->second = std::move(job);
        } else {
            w.order.push_back(path);
            w.waiting.emplace(path, std::move(job));
        }
        if (!w.threadRunning) {
            // The last thread has left its loop (it touches nothing after
            // clearing the flag), so joining it does not wait.
            if (w.thread.joinable()) w.thread.join();
            w.threadRunning = true;
            w.thread = std::thread([&w] { w.work(); });
        }
    }
    log(failures);
}

void SaveWriter::settle(const std::string& path) {
    Writer& w = writer();
    std::vector<std::string> failures;
    {
        std::unique_lock<std::mutex> lock(w.mutex);
        w.changed.wait(lock, [&] { return w.running != path && !w.waiting.count(path); });
        failures = w.takeFailures();
    }
    log(failures);
}

void SaveWriter::settleAll() {
    Writer& w = writer();
    std::vector<std::string> failures;
    {
        std::unique_lock<std::mutex> lock(w.mutex);
        w.changed.wait(lock, [&] { return w.running.empty() && w.order.empty(); });
        failures = w.takeFailures();
    }
    log(failures);
}

int SaveWriter::pending() {
    Writer& w = writer();
    std::lock_guard<std::mutex> lock(w.mutex);
    return static_cast<int>(w.order.size()) + (w.running.empty() ? 0 : 1);
}

}  // namespace platform
