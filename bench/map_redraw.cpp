// The map redraw at 640x350: a map of 3000 vector records and 199 labels, drawn whole, and the
// same with the 78 stations of a full list plotted over it, the choice of map over a list of 170
// entries followed by its redraw, and the densest map the station ships with, drawn over its own
// centre.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_stations.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/map_list.h"
#include "map/plotting.h"
#include "map/projection.h"
#include "map/redraw.h"
#include "map/vectors.h"

namespace {

struct BenchStation {
  std::filesystem::path dir;
  Platform platform;
  Station st;

  BenchStation() : dir(makeDir()), platform(options(dir)), st(platform) {
    platform.setMode(640, 350, 16);
    platform.setTextRows(25);
    setMapGeometry(st);
    writeMap();
    writeList();
    st.settings.mapListName = "MAPLIST.USA";
    st.map.viewConfigured = true;
    st.map.view.centreLat = 38.9f;
    st.map.view.centreLon = 77.0f;
    st.map.view.scale = 16;
    readMapList(st);
    chooseMap(st);
  }
  ~BenchStation() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  static std::filesystem::path makeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-bench-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    std::filesystem::path root = made ? std::filesystem::path(made) : std::filesystem::path(pattern);
    std::filesystem::create_directories(root / "MAPS");
    return root;
  }
  static PlatformOptions options(const std::filesystem::path& dir) {
    PlatformOptions o;
    o.stationDir = dir.string();
    o.headless = true;
    o.clockStart = "2026-12-20T14:32:00";
    o.comSpecs = {"none", "none", "none", "none"};
    return o;
  }

  // 300 polylines of 9 points wandering over the view, in the colour codes of water, borders,
  // roads and county lines, and 199 labels that all show at the benchmark's scale.
  void writeMap() const {
    std::ofstream out(dir / "MAPS" / "BENCH.MAP", std::ios::binary);
    out << "39.2\r\n77.4\r\n600\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n";
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(20, 460), step(-15, 15);
    const int codes[] = {3, 6, 8, 12, 16, 7, 4, 11};
    for (int line = 0; line < 300; ++line) {
      out << "0,0\r\n" << codes[line % 8] << " feature\r\n";
      int x = place(random), y = place(random);
      for (int p = 0; p < 9; ++p) {
        x += step(random);
        y += step(random);
        out << (x == 0 ? 1 : x) << "," << y << "\r\n";
      }
    }
    out << "0,-1\r\n0\r\n";
    for (int i = 0; i < 199; ++i) {
      out << "Town" << i << "," << 38.6 + (i % 20) * 0.03 << "," << 76.7 + (i / 20) * 0.06 << ",64\r\n";
    }
  }
  void writeList() const {
    std::ofstream out(dir / "MAPLIST.USA", std::ios::binary);
    out << "38.9\r\n77.0\r\n16\r\nx\r\n* BEGIN *\r\n";
    for (int i = 0; i < 169; ++i) out << "OTHER" << i << ".MAP," << 20 + i * 0.1 << ",100,30,elsewhere\r\n";
    out << "BENCH.MAP,38.9,77.0,60,the benchmark map\r\n";
  }
};

void BM_FullRedraw(benchmark::State& state) {
  BenchStation b;
  for (auto _ : state) {
    PltLines(b.st, b.st.map.currentSlot);
    benchmark::DoNotOptimize(b.platform.point(320, 175));
  }
  state.counters["records"] = b.st.map.slots[b.st.map.currentSlot].pointCount;
  state.counters["labels"] = b.st.map.slots[b.st.map.currentSlot].labelCount;
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The whole map page as the station redraws it: the vectors and labels, then the 78 stations.
void BM_FullRedrawWithStations(benchmark::State& state) {
  BenchStation b;
  fillBenchStations(b.st);
  for (auto _ : state) {
    PltLines(b.st, b.st.map.currentSlot);
    plotAllStations(b.st);
    benchmark::DoNotOptimize(b.platform.point(320, 175));
  }
  state.counters["stations"] = b.st.lists.positionCount + 1;
  benchGoal(state, "goal_ms", 0.3);
}
BENCHMARK(BM_FullRedrawWithStations)->Unit(benchmark::kMillisecond);

void BM_ChooseMapOver170(benchmark::State& state) {
  BenchStation b;
  for (auto _ : state) {
    chooseMap(b.st);
    benchmark::DoNotOptimize(b.st.map.selectedEntry);
  }
  state.counters["entries"] = b.st.map.mapListCount;
}
BENCHMARK(BM_ChooseMapOver170)->Unit(benchmark::kMillisecond);

}  // namespace

// The shipped map with the most vector records (its header's fifth line; of equals the smallest,
// whose lines lie densest on the screen), drawn at the scale below its range, centred on it.
void BM_DensestShippedMap(benchmark::State& state) {
  const std::filesystem::path shipped = std::filesystem::path(TARN_SOURCE_DIR) / "data" / "station";
  if (!std::filesystem::exists(shipped / "MAPLIST.USA")) {
    state.SkipWithError("no shipped map list");
    return;
  }
  BenchStation b;
  std::filesystem::copy_file(shipped / "MAPLIST.USA", b.dir / "MAPLIST.USA",
                             std::filesystem::copy_options::overwrite_existing);
  for (const auto& e : std::filesystem::directory_iterator(shipped / "MAPS"))
    std::filesystem::copy_file(e.path(), b.dir / "MAPS" / e.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  readMapList(b.st);
  int densest = 1;
  long most = -1;
  for (int i = 1; i <= b.st.map.mapListCount; ++i) {
    std::ifstream in(b.dir / "MAPS" / rtrim(b.st.map.mapList[i].fileName));
    std::string line;
    for (int n = 0; n < 5 && std::getline(in, line); ++n) {
    }
    long records = std::atol(line.c_str());
    if (records >= most) most = records, densest = i;  // of equals, the smallest map
  }
  const MapListEntry& e = b.st.map.mapList[densest];
  b.st.map.view.centreLat = e.lat;
  b.st.map.view.centreLon = e.lon;
  b.st.map.view.scale = std::pow(2.0f, std::floor(std::log2(e.range)) - 1);
  chooseMap(b.st);
  for (auto _ : state) {
    PltLines(b.st, b.st.map.currentSlot);
    benchmark::DoNotOptimize(b.platform.point(320, 175));
  }
  state.SetLabel(rtrim(b.st.map.slots[b.st.map.currentSlot].loadedName));
  state.counters["records"] = b.st.map.slots[b.st.map.currentSlot].pointCount;
}
BENCHMARK(BM_DensestShippedMap)->Unit(benchmark::kMillisecond);
