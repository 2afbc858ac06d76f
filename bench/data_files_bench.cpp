// Data files and listings at full size: 512 points formatted, read back, saved through the
// temporary file and rename, paged through the editor's listing; and a directory search.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "console/directory_listing.h"
#include "dialogs/data_editing.h"
#include "data/data_file.h"
#include "data/data_listing_print.h"
#include "platform/files/directory_search.h"
#include "platform/files/file_system.h"
#include "platform/files/line_reader.h"
#include "platform/text/scripted_backend.h"

namespace {

namespace fs = std::filesystem;

data::DataSet FullTable() {
  data::DataSet data;
  data.count = data::kMaxPoints;
  for (int i = 1; i <= data::kMaxPoints; ++i) {
    data.x[i] = i * 0.37;
    data.f[i] = 1.0e3 / (1.0 + i) - 0.5 * i;
  }
  return data;
}

void BM_FormatDataFile512(benchmark::State& state) {
  const data::DataSet data = FullTable();
  for (auto _ : state) benchmark::DoNotOptimize(data::FormatDataFile(data, nullptr));
}

void BM_ParseDataFile512(benchmark::State& state) {
  const std::string bytes = data::FormatDataFile(FullTable(), nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(data::ParseDataFile(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// FileInput's reading on disk: a full file, a sparse 1 GB file (one line far too long) and a
// file with one 10 MB line. Each is refused or read after the few lines it needs.
enum class DiskFile { Full512, Sparse1GB, Line10MB };

void BM_ReadDataFileFromDisk(benchmark::State& state, DiskFile kind) {
  const fs::path path = fs::temp_directory_path() / ("quorvel-bench-" + std::to_string(std::random_device()()) + ".dat");
  if (kind == DiskFile::Full512) {
    std::ofstream(path, std::ios::binary) << data::FormatDataFile(FullTable(), nullptr);
  } else if (kind == DiskFile::Sparse1GB) {
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, uintmax_t{1} << 30);
  } else {
    std::ofstream(path, std::ios::binary) << "3\r\nh\r\n1 " << std::string(10 << 20, '7') << "\r\n";
  }
  for (auto _ : state) {
    platform::LineReader lines(path);
    benchmark::DoNotOptimize(data::ReadDataFile(lines));
  }
  fs::remove(path);
}

void BM_FormatListing512(benchmark::State& state) {
  const data::DataSet data = FullTable();
  for (auto _ : state) benchmark::DoNotOptimize(data::FormatDataListing(data, nullptr));
}

// Includes the fsync that makes the rename safe, so it measures the disk as much as the code.
void BM_ReplaceFileContents512(benchmark::State& state) {
  const std::string bytes = data::FormatDataFile(FullTable(), nullptr);
  const fs::path path = fs::temp_directory_path() / ("quorvel-bench-" + std::to_string(std::random_device()()) + ".dat");
  std::string error;
  for (auto _ : state) {
    if (!platform::ReplaceFileContents(path, bytes, error)) state.SkipWithError(error.c_str());
  }
  fs::remove(path);
}

void BM_ShowDataListing512(benchmark::State& state) {
  const data::DataSet data = FullTable();
  for (auto _ : state) {
    platform::ScriptedBackend backend;
    backend.Type(std::string(25, ' '));
    platform::Console console(backend);
    dialogs::ShowDataListing(console, data);
  }
}

// A directory of 1000 files listed with a wildcard and formatted line by line.
void BM_FindAndFormat1000Entries(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("quorvel-bench-dir-" + std::to_string(std::random_device()()));
  fs::create_directories(dir);
  for (int i = 0; i < 1000; ++i) std::ofstream(dir / ("RUN" + std::to_string(i) + ".DAT")) << i;
  const std::string pattern = dir.string() + "/*.dat";
  for (auto _ : state) {
    size_t length = 0;
    for (const auto& entry : platform::FindEntries(pattern)) length += console::FormatDirEntry(entry).size();
    benchmark::DoNotOptimize(length);
  }
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_FormatDataFile512);
BENCHMARK(BM_ParseDataFile512);
BENCHMARK_CAPTURE(BM_ReadDataFileFromDisk, full_512_points, DiskFile::Full512);
BENCHMARK_CAPTURE(BM_ReadDataFileFromDisk, sparse_1_GB, DiskFile::Sparse1GB);
BENCHMARK_CAPTURE(BM_ReadDataFileFromDisk, one_10_MB_line, DiskFile::Line10MB);
BENCHMARK(BM_FormatListing512);
BENCHMARK(BM_ReplaceFileContents512);
BENCHMARK(BM_ShowDataListing512);
BENCHMARK(BM_FindAndFormat1000Entries);
