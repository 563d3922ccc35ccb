// Helpers shared by the tests: a scratch folder and bounded waiting for a condition.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const;
  // Writes `content` to path() + "/" + name, creating parent folders.
  void Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// Polls `condition` every millisecond until it holds or `limit` has passed; returns its last value.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// Whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace testsupport
