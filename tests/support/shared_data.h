#pragma once
// Real data for tests lives outside the repository, in ../shared/data; the environment variable
// TARN_SHARED_DATA points elsewhere (a checkout that does not sit beside it). Tests skip with a
// message when the file is not there.

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path sharedDataPath(const std::string& relative) {
  const char* fromEnvironment = std::getenv("TARN_SHARED_DATA");
  std::filesystem::path root = fromEnvironment && *fromEnvironment ? fromEnvironment : TARN_SHARED_DATA;
  return root / relative;
}
