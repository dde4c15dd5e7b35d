// omnipack verify on damaged installers: one line per violated rule, exit code 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tool_test_support.h"
#include "tool_version.h"

namespace tool_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Offset of the first header of the main set and of the compressed data of the entry there.
std::size_t MainEntryAt(const Bytes& installer, std::uint32_t entry_offset) {
  // MainSetStart turns the trailer into the file offset where the main set begins; adding a
  // record's set-relative entry offset gives the entry's file offset, ready for indexing the byte
  // vector.
  return static_cast<std::size_t>(MainSetStart(TrailerOf(installer)) + entry_offset);
}

package::DirectoryRecord RecordNamed(const Bytes& installer, const std::string& name) {
  // Linear scan in directory order; the first record whose name matches is returned, so with
  // duplicate names the earlier record wins.
  for (const package::DirectoryRecord& record : DirectoryOf(installer)) {
    if (record.Name() == name)
      return record;
  }
  // ADD_FAILURE marks the test failed but lets it continue, so the caller goes on with a
  // value-initialised record instead of crashing.
  ADD_FAILURE() << "no record " << name;
  return {};
}

// File offset of the first directory record; the first record is DETECT.DAT.
std::size_t FirstRecord(const Bytes& installer) {
  // The records sit directly before the fixed-size trailer, so the first one starts record size
  // times record count bytes before the trailer.
  return installer.size() - package::kTrailerSize -
         package::kDirectoryRecordSize * DirectoryOf(installer).size();
}

// Hour, minute, second, year - 1900, month, day.
void SetTime(Bytes& installer, std::size_t at, const std::array<std::uint8_t, 6>& time) {
  // Copies the six bytes as given, one per field, so the year 2024 is passed as 124; the caller
  // must keep at + 6 within the installer.
  std::copy(time.begin(), time.end(), installer.begin() + static_cast<std::ptrdiff_t>(at));
}

// Inverts all eight bits of one byte halfway through an entry's compressed data, e.g. with a
// compressed size of 100 the byte 48 past the size word, so the stream is damaged but its header
// is not.
void FlipEntryData(Bytes& installer, const std::string& name) {
  const package::DirectoryRecord record = RecordNamed(installer, name);
  // Past the 4-byte size word, inside the bit stream.
  installer[MainEntryAt(installer, record.entry_offset) + package::kEntryHeaderSize + 4 +
            (record.compressed_size - 4) / 2] ^= 0xFF;
}

// One row of the table: a label for SCOPED_TRACE, a mutation applied to a fresh copy of the good
// installer, and the output lines expected, whose count must match exactly.
struct Damage {
  const char* what;
  std::function<void(Bytes&)> apply;
  // Each string need only occur somewhere in the line with the same index, not match it whole.
  std::vector<std::string> lines;  // a part of each expected line, in order
  // Whether the installer would refuse it (exit code 1); otherwise only warnings, exit code 0
  // and a last line saying the package holds.
  bool refused = true;
};

// Offsets of a record's fields that the installer never reads.
constexpr std::size_t kRecordSizeField = 160;
// The compressed size and the entry offset are 4 bytes each and adjacent, so 8 bytes from
// kRecordCompressedSizeField cover both.
constexpr std::size_t kRecordCompressedSizeField = 170;
constexpr std::size_t kRecordEntryOffsetField = 174;

// Built once on first call as a function-local static; the lambdas hold no state, so rows can be
// reused.
const std::vector<Damage>& Damages() {
  static const std::vector<Damage> damages = {
      {"a byte of an entry's bit stream",
       [](Bytes& b) { FlipEntryData(b, "ORQSCRIP.OSC"); },
       {"main set: the signature CRC", "directory record ORQSCRIP.OSC: CRC"}},
      {"a directory record's CRC",
       [](Bytes& b) {
         // The same computation as FirstRecord; byte 144 lies just past the first record's
         // 144-byte name field, in what the expected line reports as its CRC.
         const std::size_t directory = b.size() - package::kTrailerSize -
                                       package::kDirectoryRecordSize * DirectoryOf(b).size();
         b[directory + 144] ^= 0x01;  // the first record is DETECT.DAT
       },
       {"directory record DETECT.DAT: CRC"}},
      {"a directory record's name",
       [](Bytes& b) {
         const std::size_t directory = b.size() - package::kTrailerSize -
                                       package::kDirectoryRecordSize * DirectoryOf(b).size();
         // Overwriting the first letter turns DETECT.DAT into XETECT.DAT, a name no main-set entry
         // carries.
         b[directory] = 'X';
       },
       {"directory record XETECT.DAT: no main-set entry"}},
      {"the size an entry header states",
       [](Bytes& b) {
         const package::DirectoryRecord record = RecordNamed(b, "sub\\TITLES.DAT");
         // Offset 274 of the entry header is the stated size; 400 xor 1 is 401, matching the
         // expected line.
         b[MainEntryAt(b, record.entry_offset) + 274] ^= 0x01;
       },
       {"main set: the signature CRC",
        "main set: entry sub\\TITLES.DAT: decodes to 400 bytes, its header states 401"}},
      {"a byte of the language set",
       [](Bytes& b) {
         // Skips 4 bytes and the first entry header of the language set, then lands 10 bytes into
         // the first library's stream.
         b[TrailerOf(b).payload_offset + 4 + package::kEntryHeaderSize + 10] ^= 0xFF;
       },
       // The flipped byte leaves the first library's stream short of the bits it needs.
       {"language set: the signature CRC", "language set: entry OPStbRes.dll: damaged"}},
      {"the main set's magic",
       [](Bytes& b) { b[MainSetStart(TrailerOf(b)) - 1] ^= 0xFF; },
       {"main set: no set magic"}},
      {"the trailer's marker",
       [](Bytes& b) { b[b.size() - package::kTrailerSize + 4] = '-'; },
       {"no package marker"}},
      {"a byte after a record's name",
       [](Bytes& b) { b[FirstRecord(b) + 143] = 'x'; },
       {"warning: directory record DETECT.DAT: bytes after its name's closing zero are not zero",
        "ok, every rule the installer relies on holds (with warnings)"},
       false},
      {"a record's name without its closing zero",
       [](Bytes& b) { std::fill_n(b.begin() + FirstRecord(b), 144, 'N'); },
       {"directory record " + std::string(144, 'N') +
            ": its name fills all 144 bytes of its field, without the closing zero",
        "directory record " + std::string(144, 'N') + ": no main-set entry of that name"}},
      {"a record's reserved byte",
       [](Bytes& b) { b[FirstRecord(b) + 155] = 0x01; },
       {"warning: directory record DETECT.DAT: its reserved bytes (offsets 148-159) are not zero",
        "ok"},
       false},
      {"a record's size",
       [](Bytes& b) { b[FirstRecord(b) + kRecordSizeField] ^= 0x01; },
       {"warning: directory record DETECT.DAT: states a size of", "ok"},
       false},
      {"a record's compressed size",
       [](Bytes& b) { b[FirstRecord(b) + kRecordCompressedSizeField] ^= 0x01; },
       {" compressed bytes, its entry holds", "ok"},
       false},
      {"a record's entry offset",
       [](Bytes& b) { b[FirstRecord(b) + kRecordEntryOffsetField] ^= 0x01; },
       {"warning: directory record DETECT.DAT: places its entry at byte", "ok"},
       false},
      // Another builder may leave the fields the installer never reads zero (in the second
      // record: the first one's entry is at byte 0).
      {"a record without compressed size and entry offset",
       [](Bytes& b) {
         // Zeroes the second record's compressed size and entry offset; in the first record a zero
         // entry offset would already be correct and raise no warning.
         std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(FirstRecord(b) +
                                                             package::kDirectoryRecordSize +
                                                             kRecordCompressedSizeField),
                     8, 0);
       },
       {": states 0 compressed bytes", ": places its entry at byte 0 of the main set",
        "ok, every rule the installer relies on holds (with warnings)"},
       false},
      {"a record dated 30 February",
       [](Bytes& b) {
         // Offset 164 of a record is its time stamp; year 124 is 2024 and month 2 has no day 30.
         SetTime(b, FirstRecord(b) + 164, {12, 0, 0, 124, 2, 30});
       },
       {"directory record DETECT.DAT: time stamp 2024-02-30 12:00:00 is no valid local time",
        "directory record DETECT.DAT: time stamp 2024-02-30 12:00:00 differs from its entry's"}},
      {"an entry header's hour 24",
       [](Bytes& b) {
         const package::DirectoryRecord record = RecordNamed(b, "DETECT.DAT");
         // Offset 282 of the entry header is its time stamp; the record's own stamp, left intact,
         // then differs from the header's.
         SetTime(b, MainEntryAt(b, record.entry_offset) + 282, {24, 0, 0, 124, 3, 5});
       },
       {"main set: the signature CRC",
        "main set: entry DETECT.DAT: time stamp 2024-03-05 24:00:00 is no valid local time",
        "differs from its entry's 2024-03-05 24:00:00"}},
      {"bytes between the main set and the directory",
       [](Bytes& b) {
         const std::size_t directory = b.size() - package::kTrailerSize -
                                       package::kDirectoryRecordSize * DirectoryOf(b).size();
         // Three inserted zeros push the directory and trailer back, so the main set no longer
         // ends where the directory starts.
         b.insert(b.begin() + static_cast<std::ptrdiff_t>(directory), 3, 0x00);
       },
       {"the main set ends at offset"}},
  };
  return damages;
}

// Builds one good installer and runs every damage against its own copy of it, each overwriting the
// same damaged.exe.
TEST(Verify, ReportsEachViolatedRuleOnItsOwnLine) {
  TempDir dir;
  const std::string built = dir / "good.exe";
  const ToolRun build = BuildFixtureInstaller(built);
  ASSERT_EQ(build.exit_code, 0) << build.err;
  const Bytes good = ReadBytes(built);

  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.what);
    Bytes bytes = good;
    damage.apply(bytes);
    const std::string damaged = dir / "damaged.exe";
    WriteBytes(damaged, bytes);
    const ToolRun verify = RunTool({"verify", damaged});
    // Refused damages must fail with exit code 1; warning-only damages must still pass with exit
    // code 0.
    EXPECT_EQ(verify.exit_code, damage.refused ? 1 : 0);
    const std::vector<std::string> lines = Lines(verify.out);
    // ASSERT ends the whole test at the first count mismatch, since indexing damage.lines below
    // needs equal sizes.
    ASSERT_EQ(lines.size(), damage.lines.size()) << verify.out << verify.err;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // rfind with position 0 only matches at the start, so this checks that every line begins
      // with the file's path.
      EXPECT_EQ(lines[i].rfind(damaged + ": ", 0), 0u) << lines[i];
      EXPECT_NE(lines[i].find(damage.lines[i]), std::string::npos) << lines[i];
    }
  }
}

TEST(Verify, JsonListsTheViolations) {
  TempDir dir;
  const std::string stub = FixturePath("stub.exe").string();
  // The bare stub carries no package trailer, so verify stops at the marker with no signature to
  // report.
  const ToolRun verify = RunTool({"verify", "--json", stub});
  EXPECT_EQ(verify.exit_code, 1);
  // The whole JSON document is compared byte for byte, including the key order and the trailing
  // newline.
  EXPECT_EQ(verify.out, "{\"omnipack_version\":\"" + std::string(omnipack::ToolVersion()) +
                            "\",\"file\":\"" + stub +
                            "\",\"ok\":false,\"signature\":null,\"violations\":[\"no package "
                            "marker at the end of the file\"],\"warnings\":[]}\n");
}

TEST(Verify, MissingFileIsAnErrorNamingIt) {
  // A path that cannot exist, so the read fails before any rule is checked.
  const ToolRun verify = RunTool({"verify", "/nonexistent/update.exe"});
  EXPECT_EQ(verify.exit_code, 1);
  // Errors go only to stderr: stdout stays empty and stderr holds one line starting with the tool
  // name and the path.
  EXPECT_EQ(verify.out, "");
  EXPECT_EQ(Lines(verify.err).size(), 1u);
  EXPECT_EQ(verify.err.rfind("omnipack: /nonexistent/update.exe: ", 0), 0u) << verify.err;
}

}  // namespace
}  // namespace tool_test
