// Loading the test skin ACTEST from its folder, from its packed file and as
// an internal skin, against the floor of each: reading the same files, and
// reading the container plus raw-inflating its entries with zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "classlib/rtl/FileSystem.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sSkinManager.h"

namespace fs = std::filesystem;

namespace {

// The generated skins under a private root that the loader sees as "C:\".
struct Root {
  fs::path dir;
  Root() {
    dir = fs::temp_directory_path() / "skincore-bench";
    fs::remove_all(dir);
    fs::create_directories(dir / "C");
    fs::copy(MX_TEST_SKINS, dir / "C" / "Skins", fs::copy_options::recursive);
    Filesystem::SetCurrent(std::make_shared<Filesystem::NativeFileSystem>(dir.string()));
    Acntutils::AppPath = "C:\\App\\";
  }
  ~Root() {
    Filesystem::SetCurrent(nullptr);
    fs::remove_all(dir);
  }
  fs::path Host(const char* rel) const { return dir / "C" / "Skins" / rel; }
};

Root& TheRoot() {
  static Root r;
  return r;
}

std::vector<uint8_t> Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void Load(benchmark::State& state, const char* dir, const char* name,
          const std::vector<TacStoredSkinData>* internal = nullptr) {
  TheRoot();
  Sskinmanager::TacSkinRequest r;
  r.SkinDirectory = dir;
  r.SkinName = name;
  r.AppPath = Acntutils::AppPath;
  r.InternalSkins = internal;
  Sskinmanager::TacSkinChoice c = Sskinmanager::ChooseSkinSource(r);
  for (auto _ : state) {
    auto t = Sskinmanager::LoadSkin(c, r, {});
    benchmark::DoNotOptimize(t.get());
  }
}

void BM_LoadFolder(benchmark::State& state) {
  Load(state, "C:\\Skins", "ACTEST");
}
BENCHMARK(BM_LoadFolder);

void BM_LoadPacked(benchmark::State& state) {
  Load(state, "C:\\Skins\\packed-by-python", "ACTEST");
}
BENCHMARK(BM_LoadPacked);

void BM_LoadInternal(benchmark::State& state) {
  std::vector<TacStoredSkinData> internal{
      {"ACTEST_INT", Slurp(TheRoot().Host("packed-by-python/ACTEST.asz"))}};
  Load(state, "C:\\NoSkins", "ACTEST_INT", &internal);
}
BENCHMARK(BM_LoadInternal);

// The floor of a folder load: every file of the skin read once.
void BM_ReadFolderFiles(benchmark::State& state) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(TheRoot().Host("ACTEST"))) files.push_back(e.path());
  for (auto _ : state)
    for (const fs::path& f : files) benchmark::DoNotOptimize(Slurp(f).data());
}
BENCHMARK(BM_ReadFolderFiles);

// The floor of a packed load: the container read and each entry inflated.
void BM_ReadAndInflateContainer(benchmark::State& state) {
  fs::path asz = TheRoot().Host("packed-by-python/ACTEST.asz");
  for (auto _ : state) {
    std::vector<uint8_t> d = Slurp(asz);
    auto u32 = [&](size_t at) {
      return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
             uint32_t(d[at + 3]) << 24;
    };
    uint32_t n = u32(4);
    size_t pos = 8;
    for (uint32_t i = 0; i < n; ++i) {
      pos += 4 + u32(pos);
      std::vector<uint8_t> out(u32(pos));
      pos += 4;
      z_stream z{};
      inflateInit(&z);
      z.next_in = d.data() + pos;
      z.avail_in = uInt(d.size() - pos);
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      inflate(&z, Z_FINISH);
      pos += z.total_in;
      inflateEnd(&z);
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_ReadAndInflateContainer);

}  // namespace

BENCHMARK_MAIN();
