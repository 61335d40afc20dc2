// A private folder under the system's temporary folder for one test, removed
// with everything in it when the test ends, and small helpers to lay out
// real files in it.
#pragma once

#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Absolute path of the folder, without a trailing '/'.
  const std::string& path() const { return m_path; }
  // path() + "/" + relative.
  std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

  // Writes `content` to `relative`, creating the folders on the way.
  std::string Write(const std::string& relative, const std::string& content) const;
  // Creates the folder `relative` and its parents.
  std::string MakeDir(const std::string& relative) const;

 private:
  std::string m_path;
};

// Whole content of a file; fails the current test when it cannot be read.
std::string ReadFileOrFail(const std::string& path);
bool FileExists(const std::string& path);
