// Reads GSHHG's binned netCDF files. The files divide the world into square bins (the bin size
// and counts are variables of the file), numbered row by row from the north-west; each bin holds
// segments, each segment a run of points given as 16-bit offsets from the bin's south-west corner
// in 1/65535 of the bin size. Shoreline files pack a segment's point count and level into one
// word (count above bit 9, level in bits 6-8); border and river files keep them in two variables.
// River files count their levels from 0 (0 is the double-lined river): they are read as the
// levels 1 ... 11 of the river classes so every file speaks of the same level numbers.
#include <netcdf.h>

#include <cmath>
#include <cstdint>

#include "mapmaker/sources.h"

namespace {

struct NcFile {
  int id = -1;
  ~NcFile() {
    if (id >= 0) nc_close(id);
  }
};

bool readInts(int nc, const char* name, std::vector<int>& out) {
  int var;
  if (nc_inq_varid(nc, name, &var) != NC_NOERR) return false;
  int dims[NC_MAX_VAR_DIMS], ndims;
  nc_inq_varndims(nc, var, &ndims);
  size_t len = 1;
  if (ndims == 1) {
    nc_inq_vardimid(nc, var, dims);
    nc_inq_dimlen(nc, dims[0], &len);
  }
  out.assign(len, 0);
  return nc_get_var_int(nc, var, out.data()) == NC_NOERR;
}

int readScalar(int nc, const char* name) {
  std::vector<int> v;
  if (!readInts(nc, name, v) || v.empty()) return 0;
  return v[0];
}

// Whether a bin with south-west corner (lat, lon east positive) and size can reach the box.
bool binReachesBox(const MapFrame& f, double binLat, double binLonEast, double size) {
  double south, north, east, west;
  frameBounds(f, south, north, east, west);
  if (binLat > north || binLat + size < south) return false;
  double halfLon = (west - east) / 2;
  if (halfLon >= 180) return true;
  double binCentreWest = -(binLonEast + size / 2);
  double d = std::fabs(wrapDegrees(binCentreWest - f.centreLon));
  return d <= halfLon + size;
}

}  // namespace

SourceResult readGshhg(const std::string& path, const MapFrame& frame, const std::set<int>& levels, int code) {
  SourceResult result;
  NcFile file;
  if (nc_open(path.c_str(), NC_NOWRITE, &file.id) != NC_NOERR) {
    result.error = "cannot open " + path;
    return result;
  }
  int nc = file.id;
  int binMinutes = readScalar(nc, "Bin_size_in_minutes");
  int binsAcross = readScalar(nc, "N_bins_in_360_longitude_range");
  std::vector<int> firstSegment, segmentsInBin, firstPoint, lonOffsets, latOffsets, packed, counts, segLevels;
  bool ok = binMinutes > 0 && binsAcross > 0 && readInts(nc, "Id_of_first_segment_in_a_bin", firstSegment) &&
            readInts(nc, "N_segments_in_a_bin", segmentsInBin) &&
            readInts(nc, "Id_of_first_point_in_a_segment", firstPoint) &&
            readInts(nc, "Relative_longitude_from_SW_corner_of_bin", lonOffsets) &&
            readInts(nc, "Relative_latitude_from_SW_corner_of_bin", latOffsets);
  bool isShoreline = readInts(nc, "Embedded_npts_levels_exit_entry_for_a_segment", packed);
  if (!isShoreline)
    ok = ok && readInts(nc, "N_points_for_a_segment", counts) &&
         readInts(nc, "Hierarchial_level_of_a_segment", segLevels);
  if (!ok || firstSegment.size() != segmentsInBin.size() || lonOffsets.size() != latOffsets.size()) {
    result.error = path + " is not a binned GSHHG file";
    return result;
  }
  int levelBase = 0;
  for (int level : segLevels)
    if (level == 0) levelBase = 1;
  double size = binMinutes / 60.0;
  size_t segmentCount = firstPoint.size();
  for (size_t bin = 0; bin < firstSegment.size(); ++bin) {
    double binLat = 90.0 - (static_cast<double>(bin / binsAcross) + 1) * size;
    double binLon = static_cast<double>(bin % binsAcross) * size;
    if (!binReachesBox(frame, binLat, binLon, size)) continue;
    for (int k = 0; k < (segmentsInBin[bin] & 0xffff); ++k) {
      size_t s = static_cast<size_t>(firstSegment[bin]) + k;
      if (s >= segmentCount) break;
      int n, level;
      if (isShoreline) {
        n = packed[s] >> 9;
        level = (packed[s] >> 6) & 7;
      } else {
        n = counts[s] & 0xffff;
        level = segLevels[s] + levelBase;
      }
      if (!levels.count(level)) continue;
      size_t p0 = static_cast<size_t>(firstPoint[s]);
      if (n < 2 || p0 + n > lonOffsets.size()) continue;
      GeoLine line;
      line.code = code;
      for (int i = 0; i < n; ++i) {
        double lon = binLon + static_cast<uint16_t>(lonOffsets[p0 + i]) * size / 65535.0;
        double lat = binLat + static_cast<uint16_t>(latOffsets[p0 + i]) * size / 65535.0;
        line.points.push_back({lat, wrapDegrees(-lon)});
      }
      result.lines.push_back(std::move(line));
    }
  }
  return result;
}
