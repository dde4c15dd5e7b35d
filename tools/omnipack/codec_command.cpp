// omnipack encode / decode: raw LZHUF streams (4-byte size word, then the bit stream).

#include <cstdint>
#include <string>

#include "commands.h"
#include "diagnostics.h"
#include "lzhuf_encoder.h"
#include "package/format.h"
#include "package/lzhuf_decoder.h"
#include "pending_output.h"
#include "platform/file.h"
#include "progress.h"
#include "set_walker.h"

namespace omnipack {
namespace {

// The usage text RunCommand prints for 'omnipack encode --help'; encode takes no options.
constexpr std::string_view kEncodeHelp =
    "usage: omnipack encode IN OUT\n"
    "\n"
    "Compresses IN into the raw LZHUF stream OUT: a 4-byte little-endian size, then the bit\n"
    "stream, as the entries of a package carry it. OUT '-' is standard output. OUT appears only\n"
    "when the whole stream is written.\n";

constexpr std::string_view kDecodeHelp =
    "usage: omnipack decode IN OUT\n"
    "\n"
    "Decodes the raw LZHUF stream IN (4-byte little-endian size, then the bit stream) into OUT\n"
    "with the installer's own decoder. OUT '-' is standard output. OUT appears only when the\n"
    "whole stream decoded.\n";

// Opens IN and tells its size; prints the error and returns false when it cannot be read.
bool OpenInput(const std::string& path, platform::File& input, std::int64_t& size) {
  // After the size is read the file is rewound to offset 0 so reading starts at its first byte; a
  // negative size or a failed rewind both count as unreadable.
  input = platform::File::OpenStream(path, platform::StreamMode::kRead);
  if (!input.IsOpen()) {
    PrintError(SystemError(path, "cannot be opened"));
    return false;
  }
  size = input.Size();
  if (size < 0 || input.Seek(0, platform::SeekOrigin::kBegin) != 0) {
    PrintError(SystemError(path, "cannot be read"));
    return false;
  }
  return true;
}

// Encodes the whole of IN into OUT through a PendingOutput, which becomes visible only after
// Commit succeeds.
int RunEncode(const ParsedArgs& args) {
  const std::string& in = args.positionals()[0];
  const std::string& out = args.positionals()[1];
  platform::File input;
  std::int64_t size = 0;
  if (!OpenInput(in, input, size))
    return kExitFailure;
  // Refused before OUT is opened, so an empty input leaves no output behind.
  if (size == 0) {
    PrintError({in, std::string(EncodeStatusText(EncodeStatus::kEmptyInput))});
    return kExitFailure;
  }
  PendingOutput output;
  if (auto error = PendingOutput::Open(out, output)) {
    PrintError(*error);
    return kExitFailure;
  }
  ProgressLine progress;
  std::uint64_t compressed_size = 0;
  const EncodeStatus status =
      EncodeStream(input, static_cast<std::uint64_t>(size), output.file(), compressed_size,
                   [&](std::uint64_t done) {
                     // The count is shown in whole KiB: 5000 bytes done shows "4 KiB".
                     progress.Show("encoding " + in + ": " + std::to_string(done >> 10) + " KiB");
                   });
  progress.Clear();
  // A write failure is blamed on OUT; every other failing status is blamed on IN.
  if (status == EncodeStatus::kWriteFailed) {
    PrintError(SystemError(out, "cannot be written"));
    return kExitFailure;
  }
  if (status != EncodeStatus::kOk) {
    PrintError({in, std::string(EncodeStatusText(status))});
    return kExitFailure;
  }
  if (auto error = output.Commit()) {
    PrintError(*error);
    return kExitFailure;
  }
  return kExitSuccess;
}

// Checks the size word itself, then hands the whole stream from offset 0 to the installer's
// decoder.
int RunDecode(const ParsedArgs& args) {
  const std::string& in = args.positionals()[0];
  const std::string& out = args.positionals()[1];
  platform::File input;
  std::int64_t size = 0;
  if (!OpenInput(in, input, size))
    return kExitFailure;
  // The decoder refuses a stream without a size; say so rather than blame the output.
  std::uint8_t size_word[4];
  // A file under 4 bytes or with a zero size word is refused before OUT is opened; the rewind
  // makes the decoder read the size word as well, since it takes the stream with it. For example
  // the bytes 10 00 00 00 give a size of 16.
  if (input.Read(size_word, sizeof size_word) != sizeof size_word ||
      package::ReadLe32(size_word) == 0 || input.Seek(0, platform::SeekOrigin::kBegin) != 0) {
    PrintError({in, "no stream: the size word is missing or zero"});
    return kExitFailure;
  }
  PendingOutput output;
  if (auto error = PendingOutput::Open(out, output)) {
    PrintError(*error);
    return kExitFailure;
  }
  const Status decoded =
      package::DecodeStream(input, static_cast<std::uint64_t>(size), output.file());
  // Only a signature failure is put down to IN; any other status from the decoder is reported as
  // OUT failing to be written.
  if (decoded == status::kSignatureFailed) {
    PrintError({in, std::string(DecodeProblem(decoded)) + "; " + out + " was not written"});
    return kExitFailure;
  }
  if (decoded != status::kOk) {
    PrintError(SystemError(out, "cannot be written"));
    return kExitFailure;
  }
  if (auto error = output.Commit()) {
    PrintError(*error);
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace

// Neither encode nor decode has options; each takes exactly IN and OUT.
const Command& EncodeCommand() {
  static const Command command{
      "encode", "compress a file into a raw LZHUF stream", kEncodeHelp, {}, 2, 2, RunEncode};
  return command;
}

const Command& DecodeCommand() {
  static const Command command{"decode", "decode a raw LZHUF stream", kDecodeHelp, {}, 2, 2,
                               RunDecode};
  return command;
}

}  // namespace omnipack
