#include "platform/system/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/system/text.h"

namespace fs = std::filesystem;

namespace device {
namespace {

std::string envFolder(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string();
}

std::string homeFolder() {
  std::string home = envFolder("HOME");
  if (!home.empty()) return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

// XDG_DOCUMENTS_DIR from the environment, else from user-dirs.dirs: a quoted "$HOME/..." or
// absolute path.
std::string xdgDocumentsFolder(const std::string& home) {
  if (std::string given = envFolder("XDG_DOCUMENTS_DIR"); !given.empty() && given[0] == '/') return given;
  std::string config = envFolder("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return home + "/Documents";
}

bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

// The host entry of folder that matches name: the exact spelling when it exists, else the first
// entry that differs only in letter case, else the name as given (a file about to be created).
std::string hostEntry(const std::string& folder, std::u16string_view name) {
  std::string exact = toUtf8(name);
  std::error_code error;
  if (fs::exists(fs::symlink_status(folder + "/" + exact, error))) return exact;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (sameName(toUtf16(entry), name)) return entry;
  }
  return exact;
}

std::string normalFolder(const std::string& folder) {
  std::string normal = fs::path(folder).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace

std::string documentsFolder() {
  std::string folder = envFolder("KALVORA_DOCUMENTS_DIR");
  return folder.empty() ? xdgDocumentsFolder(homeFolder()) : folder;
}

std::string windowsFolder() {
  std::string folder = envFolder("KALVORA_WINDOWS_DIR");
  if (!folder.empty()) return folder;
  // An installed program finds its data where the install put it relative to the program, so a
  // prefix moved as a whole still works; a program in the build tree uses the source's data.
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    fs::path installed = (exe.parent_path() / KALVORA_INSTALLED_DATA_DIR).lexically_normal();
    if (fs::is_directory(installed, error)) return installed.string();
  }
  return KALVORA_SOURCE_DATA_DIR;
}

std::string deviceFolder() {
  std::string folder = envFolder("KALVORA_DEVICE_DIR");
  if (!folder.empty()) return folder;
  std::string data = envFolder("XDG_DATA_HOME");
  if (data.empty() || data[0] != '/') data = homeFolder() + "/.local/share";
  return data + "/kalvora";
}

std::string hostPath(std::u16string_view devicePath) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= devicePath.size(); ++i) {
    if (i < devicePath.size() && devicePath[i] == u'\0') return {};
    if (i == devicePath.size() || devicePath[i] == u'\\' || devicePath[i] == u'/') {
      std::u16string_view part = devicePath.substr(start, i - start);
      if (!part.empty() && part != u".") parts.push_back(part);
      start = i + 1;
    }
  }

  std::string folder = deviceFolder();
  size_t first = 0;
  if (!parts.empty() && sameName(parts[0], u"My Documents")) {
    folder = documentsFolder();
    first = 1;
  } else if (!parts.empty() && sameName(parts[0], u"windows")) {
    folder = windowsFolder();
    first = 1;
  } else if (!parts.empty() && parts[0] == u"Host") {
    folder = "/";  // a file named on the command line, wherever it is
    first = 1;
  }

  // ".." is resolved inside the folder; one that would climb out of it refuses the whole path.
  std::vector<std::u16string_view> inside;
  for (size_t i = first; i < parts.size(); ++i) {
    if (parts[i] != u"..") {
      inside.push_back(parts[i]);
    } else if (inside.empty()) {
      return {};
    } else {
      inside.pop_back();
    }
  }

  std::string path = normalFolder(folder);
  for (std::u16string_view part : inside) {
    std::string entry = hostEntry(path, part);
    path += (path == "/" ? "" : "/") + entry;
  }
  return path;
}

std::u16string devicePathOf(const std::string& hostPath) {
  if (hostPath.empty()) return {};
  std::string path = normalFolder(hostPath);
  struct Root {
    std::string folder;
    std::u16string name;
  };
  const Root roots[] = {{normalFolder(documentsFolder()), u"\\My Documents"},
                        {normalFolder(windowsFolder()), u"\\windows"},
                        {normalFolder(deviceFolder()), u""}};
  const Root* best = nullptr;
  std::string rest;
  for (const Root& root : roots) {
    bool inside = path == root.folder || path.rfind(root.folder == "/" ? "/" : root.folder + "/", 0) == 0;
    if (inside && (!best || root.folder.size() > best->folder.size())) {
      best = &root;
      rest = root.folder == "/" ? (path == "/" ? std::string() : path) : path.substr(root.folder.size());
    }
  }
  if (!best) return {};
  std::u16string device = best->name + toUtf16(rest);
  for (char16_t& c : device)
    if (c == u'/') c = u'\\';
  while (device.size() > 1 && device.back() == u'\\') device.pop_back();
  if (device.empty()) device = u"\\";
  // A device-folder entry named like one of the mapped folders has no device path of its own.
  if (best->name.empty()) {
    std::u16string_view head = std::u16string_view(device).substr(1);
    head = head.substr(0, head.find(u'\\'));
    if (sameName(head, u"My Documents") || sameName(head, u"windows")) return {};
  }
  return device;
}

void prepareDeviceFolders() {
  std::error_code error;
  fs::create_directories(deviceFolder(), error);
}

bool isDocumentsFolder(const std::string& host) {
  return normalFolder(host) == normalFolder(documentsFolder());
}

void makeDocumentsFolder() {
  std::error_code error;
  fs::create_directories(documentsFolder(), error);
}

void makeDocumentsFolderFor(const std::string& hostFile) {
  if (isDocumentsFolder(fs::path(hostFile).parent_path().string())) makeDocumentsFolder();
}

namespace {
int screenshotNumber = 0;  // the last number taken by this process
}  // namespace

std::string claimScreenshotPath(const std::string& folder) {
  // Creating the file with O_EXCL claims its name, even against a second running copy.
  for (int tries = 0; tries < 100000; ++tries) {
    std::string path = folder + "/kalvora-screenshot-" + std::to_string(++screenshotNumber) + ".png";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return "";
  }
  return "";
}

}  // namespace device
