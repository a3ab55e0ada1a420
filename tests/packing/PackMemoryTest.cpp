// Packing an archive holds one entry at a time, however large the archive grows.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/resources/Archives.h"
#include "tests/support/TempDir.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/Pack.h"

// The bytes this program holds on the heap, and the most it held since the last reset: the
// allocation functions are the only place that sees every buffer, so the counters live here.
namespace {
std::atomic<size_t> gHeld{0};
std::atomic<size_t> gPeak{0};

void* Allocate(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const size_t held = gHeld += malloc_usable_size(p);
  size_t peak = gPeak.load();
  while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {
  }
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  gHeld -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, size_t) noexcept {
  Release(p);
}

namespace qrl::test {
namespace {

TEST(PackMemory, HoldsOneEntryAtATimeAndReadsBack) {
  constexpr size_t kEntries = 32;
  constexpr size_t kEntrySize = 192 * 1024;  // 6 MiB in all
  TempDir src;
  std::vector<std::string> paths;
  std::vector<gamedata::ArchiveEntry> entries;
  for (size_t k = 0; k < kEntries; ++k) {
    Bytes data(kEntrySize - k);  // sizes differ, so a wrong offset shows
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + k);
    paths.push_back(src.file("pic" + std::to_string(k) + ".jpg"));
    gamedata::WriteFile(paths.back(), data);
    entries.push_back({"pic" + std::to_string(k), std::move(data)});
  }
  const Bytes expected = gamedata::WriteArchive(IndexLayout::Resource, entries);
  entries.clear();
  entries.shrink_to_fit();

  const std::string out = src.file("zv_anim.qrl");  // entries of any kind
  const size_t before = gHeld;
  gPeak = before;
  gamedata::PackFiles(out, paths, IndexLayout::Resource);
  const size_t peak = gPeak - before;
  // One entry, the index and some small change; never the sum of the entries.
  EXPECT_LT(peak, 2 * kEntrySize) << "the packer held " << peak << " bytes";

  const auto file = files::ReadAll(out, files::kAnySize);
  ASSERT_TRUE(file);
  EXPECT_TRUE(*file == expected);  // the same bytes as the archive built whole in memory
  const auto index = ReadArchiveIndex(out, IndexLayout::Resource);
  ASSERT_TRUE(index);
  ASSERT_EQ(index->count, static_cast<int>(kEntries));
  const auto last = index->read(index->find("PIC31"));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->size(), kEntrySize - 31);
  EXPECT_EQ((*last)[1], static_cast<uint8_t>(7 + 31));
}

}  // namespace
}  // namespace qrl::test
