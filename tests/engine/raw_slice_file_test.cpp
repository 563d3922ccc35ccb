// Raw slice files: 128 records of 512 bytes into the sample rows of a RawSlice.
#include "engine/files/raw_slice_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/test_support.h"

namespace {

using testsupport::TempDir;

// Comes to 128 x 512 = 65,536 bytes; the file sizes below are chosen on, just under and just over
// this limit.
constexpr size_t SliceBytes = MaxNumVectors * NumSamples;

// A file image whose byte i is a value that differs between neighbouring rows and samples.
std::string FileImage(size_t size) {
  std::string bytes(size, '\0');
  // The row term i / NumSamples is needed because 7 x 512 is a multiple of 256: without it every
  // row would hold the same bytes and a row stored in the wrong place would go unnoticed. With it,
  // byte 0 is 0 and byte 512 is 1.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / NumSamples) & 0xFF);
  return bytes;
}

// A target filled with a marker, so that untouched bytes show.
std::unique_ptr<RawSlice> MarkedSlice() {
  auto slice = std::make_unique<RawSlice>();
  slice->PreScan = 1;
  slice->FirstTime = 1234;
  slice->LastTime = 5678;
  std::memset(slice->Samples, 0xA5, sizeof slice->Samples);
  return slice;
}

TEST(ReadRawSliceFile, ReadsAsFarAsTheFileGoes) {
  struct Case {
    size_t size;
    const char* what;
  };
  const Case cases[] = {
      {SliceBytes, "exact: all 128 rows in order"},
      {0, "empty: nothing changes"},
      {1, "one byte"},
      {NumSamples * 3, "three whole rows"},
      {NumSamples * 3 + 100, "three rows and part of the fourth"},
      {SliceBytes - 1, "one byte short"},
      {SliceBytes + 4097, "longer: bytes after 65,536 ignored"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string image = FileImage(c.size);
    dir.Write("SLICE_01.ZIDA", image);
    auto slice = MarkedSlice();
    // The result is 1 even for an empty or short file, so it says nothing about how many bytes
    // arrived.
    EXPECT_EQ(ReadRawSliceFile(dir.File("SLICE_01.ZIDA"), *slice), 1) << c.what;
    const auto* samples = &slice->Samples[0][0];
    size_t wrong = 0;
    for (size_t i = 0; i < SliceBytes; ++i) {
      // The size test also keeps image[i] within the string. For size 1, only sample 0 comes from
      // the file and the other 65,535 must still hold the marker.
      const uint8_t expected = i < c.size ? static_cast<uint8_t>(image[i]) : 0xA5;
      if (samples[i] != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << c.what;
    EXPECT_EQ(slice->PreScan, 1) << c.what;
    EXPECT_EQ(slice->FirstTime, 1234u) << c.what;
    EXPECT_EQ(slice->LastTime, 5678u) << c.what;
  }
}

TEST(ReadRawSliceFile, MissingFileOrFolderLeavesTargetUntouched) {
  TempDir dir;
  // A folder has an existing path but no readable bytes; it must give 0, unlike an empty file,
  // which gives 1.
  std::filesystem::create_directory(dir.File("FOLDER.ZIDA"));
  for (const std::string& path : {dir.File("MISSING.ZIDA"), dir.File("FOLDER.ZIDA"),
                                  std::string()}) {
    auto slice = MarkedSlice();
    const auto reference = MarkedSlice();
    EXPECT_EQ(ReadRawSliceFile(path, *slice), 0) << path;
    // Compares the whole object, so a change to the header fields shows as well as one to the
    // samples.
    EXPECT_EQ(std::memcmp(slice.get(), reference.get(), sizeof(RawSlice)), 0) << path;
  }
}

}  // namespace
