/*
 * Creates a randomly named folder for a test, fills it on request and deletes the whole tree in
 * the destructor. The path is stored only once the folder exists, so an empty m_path marks a
 * constructor that failed, and the destructor then leaves the disk alone.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir() {
  // A fresh name that nobody else holds: create_directory fails on one that
  // exists, so a clash just draws again.
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    ADD_FAILURE() << "no temporary folder: " << ec.message();
    return;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / ("gaugefit-test-" + std::to_string(random() % 1000000000000ULL));
    // An existing name gives false without an error, while a real failure sets ec; both lead to
    // another draw, up to 100 times.
    if (fs::create_directory(candidate, ec) && !ec) {
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
      m_path = candidate.string();
      return;
    }
  }
  ADD_FAILURE() << "cannot create a temporary folder under " << base;
}

TempDir::~TempDir() {
  if (m_path.empty()) return;
  std::error_code ec;
  // Tests make files and folders read-only; give write access back first.
  for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::end(it); it.increment(ec)) {
    // An entry is changed before the iterator steps into it, so a subfolder that a test closed can
    // be listed by the next increment.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The iterator yields only what lies inside the folder, so the folder itself needs its own call.
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(m_path, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
  const fs::path full = fs::path(m_path) / relative;
  fs::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  EXPECT_TRUE(out.good()) << "could not write " << full;
  return full.string();
}

std::string TempDir::MakeDir(const std::string& relative) const {
  const fs::path full = fs::path(m_path) / relative;
  fs::create_directories(full);
  return full.string();
}

std::string ReadFileOrFail(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing.
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}
