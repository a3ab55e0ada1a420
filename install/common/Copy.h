#pragma once
// The copy engine of the installer: chunked copies with a progress step and an abort test
// after each full chunk, and whole-file copies with a retry question. Sizes are 64-bit; every
// read or write that comes up short fails the copy with a message.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/Dialogs.h"

namespace qrl {

// What the copy tells the window.
class InstallUi {
 public:
  virtual ~InstallUi() = default;
  virtual void setProgressMax(int) {}
  virtual void setProgress(int) {}
  virtual void stepProgress() {}
  // Handles pending window events; a press of the abort button arrives here.
  virtual void processEvents() {}
  virtual void setCaption(const std::string&) {}
  // Called after chunks 0, 8, 16, ...
  virtual void reportCopyProgress() {}
  // The install is over (the abort question or the completion message follows): the window
  // puts back its controls as they are between installs.
  virtual void restoreControls() {}
};

inline constexpr size_t kCopyChunk = 4 * 1024 * 1024;
inline constexpr int kReadTries = 10;

class FileCopier {
 public:
  FileCopier(Dialogs& dialogs, InstallUi& ui, const bool& abortRequested, size_t chunk = kCopyChunk)
      : dialogs_(dialogs), ui_(ui), abort_(abortRequested), chunk_(chunk) {}
  virtual ~FileCopier() = default;

  // `name` is shown in messages; `mode` is given to the finished target.
  [[nodiscard]] bool copyChunked(const std::string& source, const std::string& target,
                                 const std::string& name, mode_t mode);
  [[nodiscard]] bool copyWhole(const std::string& source, const std::string& target,
                               const std::string& name, mode_t mode);

 protected:
  // Seams for tests that need a short read or write.
  virtual ssize_t readAt(int fd, void* buf, size_t size, off_t offset);
  virtual ssize_t writeSome(int fd, const void* buf, size_t size);

 private:
  enum class Step { Ok, ReadFailed, WriteFailed, Aborted };
  Step copyData(int in, int out, uint64_t size, bool withProgress);
  [[nodiscard]] bool readChunk(int fd, void* buf, size_t size, off_t offset);
  [[nodiscard]] bool writeAll(int fd, const void* buf, size_t size);
  void failRead(const std::string& name, bool whole);
  void failWrite();

  Dialogs& dialogs_;
  InstallUi& ui_;
  const bool& abort_;
  size_t chunk_;
};

}  // namespace qrl
