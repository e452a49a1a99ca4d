#pragma once
// The lines of a text file as the station reads them: CR LF or LF endings, no line ends kept.
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}
