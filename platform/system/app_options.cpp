// The application's options and the device paths of the files they name.
#include "platform/system/app_options.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/system/paths.h"
#include "platform/system/text.h"

namespace device {
namespace {

// Keeps one pointer to the application's option table; the table itself stays with its owner and
// must outlive its use here. Lookup and help both walk it in order and read the pointer afresh, so
// with nothing registered the lookup gives null and the help is empty. The path conversion does
// not touch the table.
const ApplicationOptions* registered = nullptr;

}  // namespace

void registerApplicationOptions(const ApplicationOptions* options) {
  registered = options;
}

const ApplicationOption* applicationOption(const std::string& name) {
  for (int i = 0; registered && i < registered->count; ++i)
    if (name == registered->options[i].name) return &registered->options[i];
  return nullptr;
}

std::string applicationOptionsHelp() {
  std::string help;
  for (int i = 0; registered && i < registered->count; ++i) {
    const ApplicationOption& o = registered->options[i];
    std::string left = std::string("  ") + o.name + (o.valueName ? std::string("=") + o.valueName : "");
    // Help texts line up at column 27; a longer left part of 30 characters grows to 31, so one
    // space still separates it.
    left.resize(std::max<size_t>(left.size() + 1, 27), ' ');
    help += left + o.help + "\n";
  }
  return help;
}

std::u16string devicePathForHostFile(const std::string& hostFile) {
  std::string absolute = hostFile;
  if (absolute.empty() || absolute[0] != '/') {
    char here[4096];
    absolute = std::string(getcwd(here, sizeof here) ? here : ".") + "/" + hostFile;
  }
  std::u16string inside = devicePathOf(absolute);
  if (!inside.empty()) return inside;
  std::u16string path = u"\\Host";
  // Outside the device folders "/tmp/a.txt" becomes "\Host\tmp\a.txt".
  for (char16_t unit : toUtf16(absolute)) path += unit == u'/' ? u'\\' : unit;
  return path;
}

}  // namespace device
