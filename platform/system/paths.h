// The device's folders on the host: device paths such as "\My Documents\Oval.csv" and
// "\windows\voicbeep.wav" become Linux paths, and back.
#pragma once

#include <string>
#include <string_view>

namespace device {

// The host folders behind the device's tree. Each is read from the environment when asked, so a
// test can point them at a temporary directory.
std::string documentsFolder();  // "\My Documents": KALVORA_DOCUMENTS_DIR, else the XDG documents folder
std::string windowsFolder();    // "\windows": KALVORA_WINDOWS_DIR, else the installed data folder
std::string deviceFolder();     // everything else, and the registry: KALVORA_DEVICE_DIR, else XDG data home

// The host path of a device path ('\' separates, '/' too; names ignore letter case where the host
// folder already holds a matching entry). "\Host\..." is the host's own tree, for the files named on
// the command line. Empty when the path is refused: a ".." that would leave
// its folder, or a zero unit inside.
std::string hostPath(std::u16string_view devicePath);
// The device path of a host path inside one of the folders; empty for any other host path.
std::u16string devicePathOf(const std::string& hostPath);

// Creates the device folder when it is missing; a failure is left to the calls that later need it.
void prepareDeviceFolders();
// The documents folder is made only when something is saved into it: before a file is created
// there (hostFile is in it), it is made if it is missing.
void makeDocumentsFolderFor(const std::string& hostFile);
void makeDocumentsFolder();
// Whether host is the documents folder, which the device always has, made or not.
bool isDocumentsFolder(const std::string& host);

// A new, empty file for the next F12 screenshot in folder: the next number no file has, so a
// screenshot never replaces one; empty when none could be made.
std::string claimScreenshotPath(const std::string& folder);

}  // namespace device
