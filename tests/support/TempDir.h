#pragma once
// Scratch directories for the tests: a fresh directory per test, removed with all
// it holds afterwards, and a guard that puts the current directory back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace nubis::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nubis-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    // The host path as getcwd will spell it, should the temporary folder be a link.
    char real[PATH_MAX];
    path_ = realpath(pattern.c_str(), real) != nullptr ? std::string(real) : pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // The host path of the directory, or of a name inside it ("Obs/eham.obs").
  const std::string& path() const { return path_; }
  std::string Host(std::string_view relative) const { return path_ + "/" + std::string(relative); }
  // The same as a DOS path: "C:\tmp\nubis-test-ab12cd\OBS".
  std::string Dos(std::string_view relative = {}) const {
    std::string dos = "C:" + path_;
    if (!relative.empty()) dos += "/" + std::string(relative);
    for (char& c : dos) {
      if (c == '/') c = '\\';
    }
    return dos;
  }

  void MakeDir(std::string_view relative) const {
    std::filesystem::create_directories(Host(relative));
  }
  void WriteFile(std::string_view relative, std::string_view bytes) const {
    std::ofstream out(Host(relative), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string ReadFile(std::string_view relative) const { return ReadHostFile(Host(relative)); }
  bool Exists(std::string_view relative) const {
    struct stat st;
    return lstat(Host(relative).c_str(), &st) == 0;
  }
  void ClearOwnerWrite(std::string_view relative) const {
    struct stat st;
    ASSERT_EQ(0, stat(Host(relative).c_str(), &st));
    ASSERT_EQ(0, chmod(Host(relative).c_str(), st.st_mode & 07777 & ~S_IWUSR));
  }

  static std::string ReadHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

// Tests that change the current directory restore it, so that the cases of one run
// do not depend on each other.
class CurrentDirectoryGuard {
 public:
  CurrentDirectoryGuard() : saved_(std::filesystem::current_path()) {}
  CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
  CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;
  ~CurrentDirectoryGuard() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }

 private:
  std::filesystem::path saved_;
};

}  // namespace nubis::testing
