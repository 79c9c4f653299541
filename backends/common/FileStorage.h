// Key-value storage in small text files, one per store, for desktop and headless.
// A missing, unreadable, oversized or corrupt file reads as empty; writes go through a
// temporary file and a rename so a crash never leaves half a file, and a failed save
// leaves no temporary file and is logged once.
#pragma once
#include <map>
#include <string>

#include "platform/Platform.h"

namespace mixora::backend {

class FileStorage : public platform::Storage {
 public:
  // file: the path used for every store when set; otherwise <folder>/<store>.txt.
  FileStorage(std::string folder, std::string file = "");
  bool read(const std::string& store, const std::string& key, std::string& value) override;
  void write(const std::string& store, const std::string& key, const std::string& value) override;
  void flush(const std::string& store) override;
  static std::string defaultFolder();
  // A store file larger than this reads as absent.
  static constexpr size_t kMaxBytes = 64 * 1024;

 private:
  std::string pathOf(const std::string& store) const;
  std::map<std::string, std::string>& load(const std::string& store);
  std::string folder_, file_;
  std::map<std::string, std::map<std::string, std::string>> stores_;
  std::map<std::string, bool> loaded_;
  bool saveFailed_ = false;
};

// Files shipped with the app, relative to a content folder. When that folder is not the
// shipped one (the user's, through MIXORA_CONTENT), its two tables are checked first, and
// one the lab cannot start from is replaced by the shipped one, with a message saying why.
class DiskFiles : public platform::Files {
 public:
  explicit DiskFiles(std::string contentDir, std::string shippedDir = {})
      : dir_(std::move(contentDir)), shipped_(std::move(shippedDir)) {}
  void load(const std::string& path, std::function<void(bool, std::string)> done) override;
  std::string resolve(const std::string& path) const;

 private:
  std::string dir_, shipped_;
};

// The content folder: MIXORA_CONTENT if set, else the shipped one.
std::string contentDir();
// The content folder inside the source tree, so that "../../CSV" reaches the shipped tables.
std::string shippedContentDir();

class StderrLog : public platform::Log {
 public:
  void line(const std::string& text) override;
};

}  // namespace mixora::backend
