// Micro-benchmarks of the profile store as every page's process uses it:
// one integer read, and one integer write committed before it returns, on
// a database file in a fresh folder under $TMPDIR (or /tmp); alone, and
// through window.external in a JavaScript engine of its own (no page), per
// call.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <jsc/jsc.h>

#include <string>

#include "GLibPtr.h"
#include "ProfileStore.h"
#include "ScriptBridge.h"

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

// Forwards nothing: only the store methods are timed.
class CNoForwarder : public IBridgeForwarder {
 public:
  bool OnLogin(const std::optional<std::string>&, const std::optional<std::string>&,
               const std::optional<std::string>&) override {
    return true;
  }
  bool OnLogout() override { return true; }
  bool OnOpenNewGame(const std::optional<std::string>&) override { return true; }
};

// Times script, a loop of 1000 calls, and reports per call.
void BridgeCalls(benchmark::State& state, const char* script) {
  CStoreFile file;
  CProfileStore store(file.Path());
  store.WriteInt("Default", "benchInt", 1);
  JSCContext* context = jsc_context_new();
  JSCValue* external = CreateExternalObject(context, std::make_shared<CNoForwarder>(),
                                            CBridgeStores{&store, file.Path() + ".ini"});
  jsc_context_set_value(context, "external", external);
  g_object_unref(external);
  for (auto _ : state) g_object_unref(jsc_context_evaluate(context, script, -1));
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["us_per_call"] =
      benchmark::Counter(state.iterations() * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  g_object_unref(context);
}
BENCHMARK_CAPTURE(BridgeCalls, BridgeGetInt, "for (var i = 0; i < 1000; ++i) external.getIntValue('benchInt');")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BridgeCalls, BridgeSetInt, "for (var i = 0; i < 1000; ++i) external.setIntValue('benchInt', i);")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
