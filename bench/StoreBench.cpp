// Micro-benchmarks of the profile store alone, as every page's process uses
// it: one integer read, and one integer write committed before it returns,
// on a database file in a fresh folder under $TMPDIR (or /tmp).

#include <benchmark/benchmark.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <string>

#include "GLibPtr.h"
#include "ProfileStore.h"

namespace {

class CStoreFile {
 public:
  CStoreFile() : m_folder(TakeGString(g_dir_make_tmp("orvane-store-bench-XXXXXX", nullptr))) {}
  ~CStoreFile() {
    for (const char* name : {"profile.sqlite", "profile.sqlite-wal", "profile.sqlite-shm"}) {
      g_remove((m_folder + "/" + name).c_str());
    }
    g_rmdir(m_folder.c_str());
  }
  std::string Path() const { return m_folder + "/profile.sqlite"; }

 private:
  std::string m_folder;
};

void StoreGetInt(benchmark::State& state) {
  CStoreFile file;
  CProfileStore store(file.Path());
  store.WriteInt("Default", "benchInt", 1);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Default", "benchInt", 0));
}
BENCHMARK(StoreGetInt)->Unit(benchmark::kMicrosecond);

void StoreWriteInt(benchmark::State& state) {
  CStoreFile file;
  CProfileStore store(file.Path());
  int value = 0;
  for (auto _ : state) store.WriteInt("Default", "benchInt", ++value);
}
BENCHMARK(StoreWriteInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
