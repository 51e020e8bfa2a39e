/*
 * Runs the Windows-style file calls on device paths and checks the outcome through the real folder
 * behind them. The device's root is the test's root folder, and \My Documents is its documents
 * folder, so a file can be prepared on one side and examined on the other. Names are found
 * whatever their case. Success is judged by the return value, and for many failures also by the
 * last error, which is read straight after the call, before another can change it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/api.h"
#include "tests/platform/system_test_helpers.h"

namespace {

class SystemFiles : public system_test::FolderTest {
 protected:
  static HANDLE openForWriting(const char16_t* path, DWORD disposition = CREATE_ALWAYS) {
    return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
  // A short write counts as a failure, even when the call itself reports success.
  static bool writeText(HANDLE file, const std::string& text) {
    DWORD written = 0;
    return WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
  }
};

TEST_F(SystemFiles, CreateAlwaysReplacesAnExistingFile) {
  // The old text is longer than the new one, 33 bytes against 11, so a file that was overwritten
  // without being cut would keep a visible tail.
  writeAll(root + "/documents/Oval.csv", "an older and much longer export\r\n");
  HANDLE file = openForWriting(u"\\My Documents\\Oval.csv");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The call succeeded; here the last error only tells that a file was there before.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(writeText(file, "TrackName\r\n"));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(readAll(root + "/documents/Oval.csv"), "TrackName\r\n");
}

TEST_F(SystemFiles, WritesAndReadsBackEveryByte) {
  std::string bytes;
  // Steps of 7 wrap around through all 256 byte values, zeros and line ends included, so a text
  // conversion or a stop at a zero would show.
  for (int i = 0; i < 70000; ++i) bytes += char(i * 7);
  HANDLE file = openForWriting(u"\\data.bin", CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(writeText(file, bytes));
  CloseHandle(file);
  EXPECT_EQ(openForWriting(u"\\data.bin", CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));

  file = CreateFileW(u"\\DATA.BIN", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The buffer is 10 bytes longer than the file: asking for more than there is succeeds and
  // reports the 70000 bytes really read.
  std::string back(bytes.size() + 10, '\0');
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, back.data(), DWORD(back.size()), &read, nullptr));
  EXPECT_EQ(read, bytes.size());
  back.resize(read);
  EXPECT_EQ(back, bytes);
  EXPECT_TRUE(ReadFile(file, back.data(), 10, &read, nullptr));  // at the end: nothing more
  EXPECT_EQ(read, 0u);
  CloseHandle(file);
}

TEST_F(SystemFiles, FailuresSetTheLastError) {
  EXPECT_EQ(CreateFileW(u"\\missing.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // A missing folder gives the same error as a missing file. Climbing above the device's root, as
  // the second ".." below does, gives the path error instead, and no file may appear in the root
  // either.
  EXPECT_EQ(openForWriting(u"\\no folder\\x.txt"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(openForWriting(u"\\My Documents\\..\\..\\escape.txt"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(std::filesystem::exists(root + "/escape.txt"));
  EXPECT_EQ(openForWriting(u"\\My Documents"), INVALID_HANDLE_VALUE);  // a folder
  EXPECT_EQ(openForWriting(nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(openForWriting(u"\\x", 99), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(SystemFiles, ClosedAndMadeUpHandlesAreRefused) {
  HANDLE file = openForWriting(u"\\x.txt");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(file));
  int onStack = 0;
  // A handle is refused by its value: one already closed, the two usual empty values, and an
  // address that never was a handle. The count starts at 5 to show that a refused write sets it to
  // 0.
  for (HANDLE bad :
       {file, INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr), static_cast<HANDLE>(&onStack)}) {
    DWORD count = 5;
    EXPECT_FALSE(WriteFile(bad, "x", 1, &count, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    char buffer[4];
    EXPECT_FALSE(ReadFile(bad, buffer, 4, &count, nullptr));
    EXPECT_FALSE(CloseHandle(bad));
  }
}

TEST_F(SystemFiles, AttributesAndDeletion) {
  writeAll(root + "/documents/race.csv", "x");
  EXPECT_EQ(GetFileAttributesW(u"\\My Documents"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesW(u"\\My Documents\\race.csv"), DWORD(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(u"\\My Documents\\RACE.csv"));
  EXPECT_FALSE(std::filesystem::exists(root + "/documents/race.csv"));
  EXPECT_EQ(GetFileAttributesW(u"\\My Documents\\race.csv"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFileW(u"\\My Documents\\race.csv"));
  // Only files are deleted this way; the folder must still be there afterwards, even though it is
  // now without its file.
  EXPECT_FALSE(DeleteFileW(u"\\My Documents"));
  EXPECT_TRUE(std::filesystem::is_directory(root + "/documents"));
}

}  // namespace
