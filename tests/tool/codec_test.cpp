// omnipack encode and decode on raw LZHUF streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tool_test_support.h"

namespace tool_test {
namespace {

// Reference pairs live in the fixtures' lzhuf folder: NAME.lzh is a stream and NAME.bin holds the
// bytes it decodes to.
fs::path LzhufFixture(const std::string& name) {
  return fs::path(OMNI_FIXTURES) / "lzhuf" / name;
}

// Each reference stream must decode to exactly its .bin file, byte for byte.
TEST(Codec, DecodeReadsTheReferenceStreams) {
  TempDir dir;
  for (const std::string name : {"abc", "exact-4097", "english-160k"}) {
    SCOPED_TRACE(name);
    const std::string out = dir / (name + ".out");
    const ToolRun run = RunTool({"decode", LzhufFixture(name + ".lzh").string(), out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadBytes(out), ReadBytes(LzhufFixture(name + ".bin")));
  }
}

// This round trip goes through the tool itself. encode writes a stream whose first four bytes hold
// the input length as a little-endian word, and decoding that stream gives back the input.
TEST(Codec, EncodeThenDecodeGivesBackTheInput) {
  TempDir dir;
  for (const std::string name : {"one-byte", "binary-gzip", "random-64k"}) {
    SCOPED_TRACE(name);
    const std::string packed = dir / (name + ".lzh");
    const std::string unpacked = dir / (name + ".bin");
    ASSERT_EQ(RunTool({"encode", LzhufFixture(name + ".bin").string(), packed}).exit_code, 0);
    const std::vector<std::uint8_t> stream = ReadBytes(packed);
    const std::vector<std::uint8_t> original = ReadBytes(LzhufFixture(name + ".bin"));
    // This guards ReadLe32, which reads four bytes, against a stream shorter than the size word.
    ASSERT_GE(stream.size(), 4u);
    EXPECT_EQ(package::ReadLe32(stream.data()), original.size());
    ASSERT_EQ(RunTool({"decode", packed, unpacked}).exit_code, 0);
    EXPECT_EQ(ReadBytes(unpacked), original);
  }
}

// Every failure exits 1 with nothing on stdout and one stderr line made of "omnipack: ", the path
// at fault and the reason. Inputs come from the fixtures, so the temporary folder must still be
// empty afterwards.
TEST(Codec, FailuresNameThePathAndTheReasonAndLeaveNoOutput) {
  TempDir dir;
  const std::string empty = LzhufFixture("empty.bin").string();
  const std::string empty_stream = LzhufFixture("empty.lzh").string();
  const std::string installer = FixturePath("stub.exe").string();  // not a stream
  const std::string missing = dir / "missing.lzh";
  const std::string out = dir / "out";
  const std::string out_in_missing_folder = dir / "no-folder/out";
  // The system's reason for a missing file or folder, which follows the tool's own wording.
  const std::string no_such_file = ": No such file or directory";
  const struct {
    std::vector<std::string> args;
    std::string err;  // the one line on stderr
  } kCases[] = {
      {{"decode", empty_stream, out},
       empty_stream + ": no stream: the size word is missing or zero"},
      {{"encode", empty, out}, empty + ": input is empty"},
      {{"decode", missing, out}, missing + ": cannot be opened" + no_such_file},
      {{"encode", missing, out}, missing + ": cannot be opened" + no_such_file},
      {{"decode", LzhufFixture("abc.lzh").string(), out_in_missing_folder},
       out_in_missing_folder + ": cannot be created" + no_such_file},
      {{"encode", LzhufFixture("abc.bin").string(), out_in_missing_folder},
       out_in_missing_folder + ": cannot be created" + no_such_file},
      {{"decode", installer, out},
       installer + ": damaged: the stream needs more data than it holds"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
    // This is a starts-with test, so the line may carry more text after the expected part.
    EXPECT_EQ(run.err.rfind("omnipack: " + c.err, 0), 0u) << run.err;
    EXPECT_TRUE(fs::is_empty(dir.path())) << "a failed run left a file";
  }
}

// "-" as the output path sends the result to stdout. For encode, those bytes must equal the stream
// that encode writes to a file from the same input.
TEST(Codec, DashIsStandardOutput) {
  const std::string stream = LzhufFixture("abc.lzh").string();
  const std::string original = LzhufFixture("abc.bin").string();
  // run.out is a string, so the file bytes are turned into one before comparing.
  const auto text_of = [](const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  const ToolRun decoded = RunTool({"decode", stream, "-"});
  EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
  EXPECT_EQ(decoded.out, text_of(ReadBytes(original)));

  TempDir dir;
  ASSERT_EQ(RunTool({"encode", original, dir / "abc.lzh"}).exit_code, 0);
  const ToolRun encoded = RunTool({"encode", original, "-"});
  EXPECT_EQ(encoded.exit_code, 0) << encoded.err;
  EXPECT_EQ(encoded.out, text_of(ReadBytes(dir / "abc.lzh")));
}

}  // namespace
}  // namespace tool_test
