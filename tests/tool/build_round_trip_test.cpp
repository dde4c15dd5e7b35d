// omnipack build, then the installer's own reader, omnipack verify, list and extract on the result.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "package/container.h"
#include "text_format.h"
#include "tool_test_support.h"
#include "tool_version.h"

namespace tool_test {
namespace {

// Each test gets its own temporary folder with fresh copies of the "main" and "lang" fixture
// folders, so a test may change, corrupt or overwrite files there without affecting the next test.
class BuildRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyFixtureFolder("main", main_);
    CopyFixtureFolder("lang", lang_);
  }

  // Only the main folder and output vary; the language folder and stub are fixed. Extra options go
  // after "-o OUT", so a test can add flags without rebuilding the base list.
  ToolRun Build(const fs::path& main, const fs::path& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"build",  "--main", main.string(), "--lang",    lang_.string(),
                                     "--stub", stub_,    "-o",          out.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }

  // Declared before the paths below because members are initialised in declaration order, and
  // main_, lang_ and installer_ are built from dir_.path().
  TempDir dir_;
  const fs::path main_ = dir_.path() / "main";
  const fs::path lang_ = dir_.path() / "lang";
  const std::string stub_ = FixturePath("stub.exe").string();
  const fs::path installer_ = dir_.path() / "update.exe";
};

TEST_F(BuildRoundTrip, BuildsWithASummaryAndTheResultVerifies) {
  // "--no-record readme.txt" changes no counts: the summary still reports 8 files, 6 in main and 2
  // in the language set.
  const ToolRun build = Build(main_, installer_, {"--no-record", "readme.txt"});
  ASSERT_EQ(build.exit_code, 0) << build.err;
  EXPECT_EQ(build.out, installer_.string() + ": " + std::to_string(fs::file_size(installer_)) +
                           " bytes, 8 files in 2 sets (main 6, language 2)\n");
  // Only the check's warnings: the fixture's script uses none of its files.
  for (const std::string& line : Lines(build.err))
    EXPECT_NE(line.find(": warning: no command of the script uses this file"), std::string::npos);
  // Nothing but the installer is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3);
  // Rebuilds the same installer_ path with "-q"; the bytes compared with the piped run below come
  // from this build.
  const ToolRun quiet = Build(main_, installer_, {"-q"});
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  // "-o -": the same installer on standard output, and no summary mixed into it.
  const ToolRun piped = Build(main_, "-");
  // The piped output must match the file byte for byte, so identical inputs must produce identical
  // output.
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  const std::vector<std::uint8_t> built = ReadBytes(installer_);
  EXPECT_EQ(piped.out, std::string(built.begin(), built.end()));

  const ToolRun verify = RunTool({"verify", installer_.string()});
  EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;
  EXPECT_EQ(verify.out, installer_.string() + ": ok, every rule the installer relies on holds\n");
  const ToolRun quiet_verify = RunTool({"verify", "--quiet", installer_.string()});
  EXPECT_EQ(quiet_verify.exit_code, 0);
  EXPECT_EQ(quiet_verify.out, "");

  // A package built without signing reports a null signature and empty violation and warning
  // lists.
  const ToolRun json = RunTool({"verify", "--json", installer_.string()});
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_EQ(json.out, "{\"omnipack_version\":\"" + std::string(omnipack::ToolVersion()) +
                          "\",\"file\":\"" + installer_.string() +
                          "\",\"ok\":true,\"signature\":null,\"violations\":[],\"warnings\":[]}\n");
}

// Checked with the installer's reader and by hand, not with omnipack's own inspection.
TEST_F(BuildRoundTrip, WritesStubTrailerAndDirectoryAsTheInstallerReadsThem) {
  // "--no-record sub/tool.dll" leaves that file out of the directory, so only 5 of the 6 main-set
  // names appear below.
  const ToolRun build = Build(
      main_, installer_, {"--nt-only", "--exclude-groups", "5", "--no-record", "sub/tool.dll"});
  ASSERT_EQ(build.exit_code, 0) << build.err;
  const std::vector<std::uint8_t> bytes = ReadBytes(installer_);
  const std::vector<std::uint8_t> stub = ReadBytes(stub_);
  ASSERT_GT(bytes.size(), stub.size());
  // The installer begins with the stub unchanged; the package follows it.
  EXPECT_TRUE(std::equal(stub.begin(), stub.end(), bytes.begin()));

  package::PackageDescriptor descriptor;
  ASSERT_EQ(package::ReadPackageTrailer(installer_.string(), descriptor), 0);
  const package::PackageTrailer& trailer = descriptor.trailer;
  EXPECT_EQ(trailer.payload_offset, stub.size());
  // "--nt-only" sets bit 0 and the excluded group is stored from bit 1: 0x1 | 5 << 1 = 0x1 | 0xA =
  // 0xB.
  EXPECT_EQ(trailer.flags, 0x1u | 5u << 1);
  // The same four bytes mark the start of the payload and the 4 bytes just before the main set
  // starts.
  const std::vector<std::uint8_t> magic = {0xEF, 0xBE, 0xAD, 0xDE};
  EXPECT_TRUE(std::equal(magic.begin(), magic.end(), bytes.begin() + trailer.payload_offset));
  EXPECT_TRUE(std::equal(magic.begin(), magic.end(), bytes.begin() + MainSetStart(trailer) - 4));
  // The main set ends exactly where the directory records begin, and the fixed-size trailer
  // follows them at the end of the file.
  EXPECT_EQ(
      MainSetStart(trailer) + trailer.main_set_size,
      bytes.size() - package::kTrailerSize - package::kDirectoryRecordSize * trailer.record_count);

  // Records in byte order of the stored names, every main-set file but the one left out.
  std::vector<std::string> names;
  // Stored names use backslashes, so each one is turned into a host path to read the source file
  // and check its CRC, size and time.
  for (const package::DirectoryRecord& record : descriptor.directory) {
    names.push_back(record.Name());
    std::string host_name = record.Name();
    std::replace(host_name.begin(), host_name.end(), '\\', '/');
    const std::vector<std::uint8_t> original = ReadBytes(main_ / host_name);
    EXPECT_EQ(record.crc, FileCrc(original)) << host_name;
    EXPECT_EQ(record.original_size, original.size()) << host_name;
    EXPECT_EQ(record.time, kFixtureTime) << host_name;

    package::EntryHeaderBytes header_bytes{};
    // entry_offset counts from the start of the main set, not from the start of the file.
    const auto header_at =
        bytes.begin() + static_cast<std::ptrdiff_t>(MainSetStart(trailer) + record.entry_offset);
    std::copy(header_at, header_at + package::kEntryHeaderSize, header_bytes.begin());
    const package::EntryHeader header = package::ParseEntryHeader(header_bytes);
    EXPECT_TRUE(header.HasTag()) << host_name;
    EXPECT_EQ(header.Name(), record.Name());
    EXPECT_EQ(header.original_size, original.size());
    EXPECT_EQ(header.compressed_size, record.compressed_size);
    EXPECT_EQ(header.time, kFixtureTime);
  }
  // Byte order puts upper case first: in "sub\\TITLES.DAT" versus "sub\\deeper", 'T' (0x54) sorts
  // before 'd' (0x64).
  EXPECT_EQ(names, (std::vector<std::string>{"DETECT.DAT", "ORQSCRIP.OSC", "readme.txt",
                                             "sub\\TITLES.DAT", "sub\\deeper\\notes.ini"}));
}

// Each set is extracted into its own folder, out-main and out-lang, and must reproduce the source
// tree, contents and modification times.
TEST_F(BuildRoundTrip, ExtractGivesBackEveryFileWithItsTime) {
  ASSERT_EQ(Build(main_, installer_).exit_code, 0);
  const std::vector<std::pair<std::string, fs::path>> sets = {{"main", main_}, {"lang", lang_}};
  for (const auto& [set, source] : sets) {
    const fs::path out = dir_.path() / ("out-" + set);
    const ToolRun extract =
        RunTool({"extract", "--set", set, installer_.string(), "-o", out.string()});
    ASSERT_EQ(extract.exit_code, 0) << extract.err;
    // ASSERT, so a mismatched file list ends the test before the per-file reads compare paths that
    // do not exist.
    ASSERT_EQ(FilesBelow(out), FilesBelow(source)) << set;
    for (const std::string& file : FilesBelow(source)) {
      EXPECT_EQ(ReadBytes(out / file), ReadBytes(source / file)) << file;
      EXPECT_EQ(ModificationTime(out / file), kFixtureTime) << file;
    }
  }
}

// Without "--set" only the main set is extracted: 6 files.
TEST_F(BuildRoundTrip, ExtractKeepsFilesThereUnlessForced) {
  ASSERT_EQ(Build(main_, installer_).exit_code, 0);
  const fs::path out = dir_.path() / "out";
  ToolRun extract = RunTool({"extract", installer_.string(), "-o", out.string()});
  ASSERT_EQ(extract.exit_code, 0) << extract.err;
  EXPECT_EQ(extract.out, out.string() + ": 6 files extracted from the main set of " +
                             installer_.string() + "\n");

  // The refusal names DETECT.DAT, the first existing file in byte order, and nothing is written,
  // so this hand-changed text survives.
  WriteText(out / "readme.txt", "changed by hand");  // stays: the refusal comes first
  extract = RunTool({"extract", installer_.string(), "-o", out.string()});
  EXPECT_EQ(extract.exit_code, 1);
  EXPECT_EQ(extract.err, "omnipack: " + (out / "DETECT.DAT").string() +
                             ": exists; nothing extracted (--force replaces such files)\n");
  const std::string changed = "changed by hand";
  EXPECT_EQ(ReadBytes(out / "readme.txt"),
            std::vector<std::uint8_t>(changed.begin(), changed.end()));

  // "--force" overwrites existing files, and "-q" suppresses the summary.
  extract = RunTool({"extract", "--force", "-q", installer_.string(), "-o", out.string()});
  EXPECT_EQ(extract.exit_code, 0) << extract.err;
  EXPECT_EQ(extract.out, "");
  EXPECT_EQ(ReadBytes(out / "readme.txt"), ReadBytes(main_ / "readme.txt"));
  EXPECT_EQ(FilesBelow(out), FilesBelow(main_));
}

TEST_F(BuildRoundTrip, ExtractRefusesASetWhoseSignatureFails) {
  ASSERT_EQ(Build(main_, installer_).exit_code, 0);
  std::vector<std::uint8_t> bytes = ReadBytes(installer_);
  // Flips a byte 8 bytes past the first entry header, inside the stored data. The set's signature
  // no longer matches, and the refusal comes before the output folder is created.
  bytes[MainSetStart(TrailerOf(bytes)) + package::kEntryHeaderSize + 8] ^= 0xFF;
  WriteBytes(installer_, bytes);
  const fs::path out = dir_.path() / "out";
  const ToolRun extract = RunTool({"extract", installer_.string(), "-o", out.string()});
  EXPECT_EQ(extract.exit_code, 1);
  EXPECT_EQ(extract.err, "omnipack: " + installer_.string() +
                             ": main set: its signature does not match; nothing extracted\n");
  EXPECT_FALSE(fs::exists(out));
}

// A copy of the fixture in another folder yields identical bytes, so the package depends only on
// the files and their times, not on where they are.
TEST_F(BuildRoundTrip, SameFilesAndTimesGiveTheSameInstaller) {
  const fs::path other_main = dir_.path() / "elsewhere" / "main";
  fs::create_directories(other_main.parent_path());
  CopyFixtureFolder("main", other_main);
  const fs::path second = dir_.path() / "second.exe";
  ASSERT_EQ(Build(main_, installer_).exit_code, 0);
  ASSERT_EQ(Build(other_main, second).exit_code, 0);
  EXPECT_EQ(ReadBytes(installer_), ReadBytes(second));

  // The time stamps are part of the package: a touched file changes it.
  SetModificationTime(other_main / "readme.txt", {8, 0, 0, 125, 1, 2});
  // The copy's readme.txt now has a different time, so the installer must differ.
  ASSERT_EQ(Build(other_main, second).exit_code, 0);
  EXPECT_NE(ReadBytes(installer_), ReadBytes(second));
}

// A line matches when it starts with the set name and contains the stored name surrounded by
// spaces; line_of returns an empty string when no line matches.
TEST_F(BuildRoundTrip, ListShowsEveryEntryWithItsRecord) {
  ASSERT_EQ(Build(main_, installer_, {"--no-record", "readme.txt"}).exit_code, 0);
  const ToolRun list = RunTool({"list", installer_.string()});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  const std::vector<std::string> lines = Lines(list.out);
  auto line_of = [&](const std::string& set, const std::string& name) {
    for (const std::string& line : lines) {
      if (line.rfind(set + " ", 0) == 0 && line.find(" " + name + " ") != std::string::npos) {
        return line;
      }
    }
    return std::string();
  };
  for (const std::string& file : FilesBelow(main_)) {
    std::string stored = file;
    // Names are listed as stored, with backslashes.
    std::replace(stored.begin(), stored.end(), '/', '\\');
    const std::string line = line_of("main", stored);
    ASSERT_FALSE(line.empty()) << stored << "\n" << list.out;
    const std::vector<std::uint8_t> original = ReadBytes(main_ / file);
    // The size is wrapped in spaces so that, for example, 12 does not match inside 112.
    const std::string size_column = std::string(" ").append(std::to_string(original.size())) + " ";
    EXPECT_NE(line.find(size_column), std::string::npos) << line;
    EXPECT_NE(line.find("2024-03-05 14:07:09"), std::string::npos) << line;
    // The last column holds the CRC in hex, or "-" for readme.txt, which was built without a
    // record.
    const std::string record = file == "readme.txt" ? "-" : omnipack::HexText(FileCrc(original));
    EXPECT_EQ(line.substr(line.size() - record.size()), record) << line;
  }
  EXPECT_FALSE(line_of("language", "OPStbResDEU.dll").empty()) << list.out;

  const ToolRun json = RunTool({"list", "--json", installer_.string()});
  ASSERT_EQ(json.exit_code, 0);
  // JSON escapes each stored backslash, so it appears doubled in the output text.
  EXPECT_NE(json.out.find("\"name\":\"sub\\\\deeper\\\\notes.ini\""), std::string::npos);
  EXPECT_NE(json.out.find("\"nt_only\":false"), std::string::npos);
  EXPECT_NE(json.out.find("\"time\":\"2024-03-05 14:07:09\""), std::string::npos);
}

}  // namespace
}  // namespace tool_test
