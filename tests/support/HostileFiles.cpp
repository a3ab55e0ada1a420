#include "tests/support/HostileFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

namespace qrl::test {
namespace {

namespace fs = std::filesystem;

// Long enough for any reader on a loaded machine; only a reader that waits ever reaches it.
constexpr auto kPatience = std::chrono::seconds(10);

void MakeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
}

// A writer that comes and goes at once: a reader waiting in open() wakes and reads nothing.
void Poke(const std::string& fifo) {
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

}  // namespace

std::string_view KindName(Hostile kind) {
  switch (kind) {
    case Hostile::Fifo:
      return "FIFO";
    case Hostile::Folder:
      return "folder";
    case Hostile::Device:
      return "device";
    case Hostile::Link:
      return "link";
  }
  return "?";
}

void HostileFiles::Plant(Hostile kind, const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  fs::create_directories(elsewhere_);
  switch (kind) {
    case Hostile::Fifo:
      MakeFifo(path);
      fifos_.push_back(path);
      return;
    case Hostile::Folder:
      fs::create_directory(path);
      return;
    case Hostile::Device:
      fs::create_symlink("/dev/zero", path);
      return;
    case Hostile::Link: {
      const std::string target = elsewhere_ + "/fifo" + std::to_string(fifos_.size());
      MakeFifo(target);
      fifos_.push_back(target);
      fs::create_symlink(target, path);
      return;
    }
  }
}

bool HostileFiles::RunsWithoutWaiting(const std::function<void()>& run) const {
  // The run stays on this thread (widgets live only on the main thread); a watcher lets it go.
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  std::atomic<bool> waited = false;
  std::thread watcher([&] {
    if (done.wait_for(kPatience) == std::future_status::ready) return;
    waited = true;
    // The reader may open a FIFO more than once: keep letting it go until it is through.
    do {
      for (const std::string& fifo : fifos_) Poke(fifo);
    } while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
  });
  {
    // Ends the watcher however the run ends.
    struct Join {
      std::promise<void>& finished;
      std::thread& watcher;
      ~Join() {
        finished.set_value();
        watcher.join();
      }
    } join{finished, watcher};
    run();
  }
  return !waited;
}

}  // namespace qrl::test
