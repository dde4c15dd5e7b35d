/*
 * Builds the installer: the stub copied whole, a magic word and the language set, a second magic
 * word and the main set, one directory record per main-set entry that has one, and the trailer.
 * Each set is a run of entry headers with their LZHUF streams, closed by a signature holding the
 * CRC of those bytes. InstallerOutput counts every byte and keeps that CRC, which BeginSet
 * restarts after each magic word. All of it goes into a PendingOutput that is committed only when
 * every step has succeeded.
 */
#include "package_writer.h"

#include <algorithm>
#include <array>
#include <span>

#include "lzhuf_encoder.h"
#include "package/crc32.h"
#include "package/data_file.h"
#include "package/format.h"
#include "pending_output.h"
#include "platform/block_copy.h"
#include "platform/file.h"
#include "scratch_file.h"
#include "stored_names.h"

namespace omnipack {
namespace {

constexpr std::uint32_t kBlockSize = 65536;
// Offsets and sizes in entry headers, records and the trailer are 32-bit fields, so no position
// may pass this.
constexpr std::uint64_t kMaxPackageOffset = 0xFFFFFFFFu;

// The installer being written: counts its bytes and keeps the signature CRC of the current set.
class InstallerOutput {
 public:
  explicit InstallerOutput(platform::File& file) : file_(file) {}

  // Position and CRC advance only after the whole count was written; a short write returns false
  // and changes neither.
  bool Write(const void* bytes, std::uint32_t count) {
    if (file_.Write(bytes, count) != count)
      return false;
    package::Crc32Update(bytes, count, &set_crc_);
    position_ += count;
    return true;
  }

  // Appends size bytes of source from its current position; false when either side falls short.
  bool Append(platform::File& source, std::uint64_t size) {
    // The put lambda reports 0 bytes taken when Write fails, which CopyBlocks sees as a short
    // write.
    std::vector<std::uint8_t> block(kBlockSize);
    const auto put = [this](std::span<const std::uint8_t> bytes) {
      const auto count = static_cast<std::uint32_t>(bytes.size());
      return Write(bytes.data(), count) ? count : 0u;
    };
    return platform::CopyBlocks(source, size, block, platform::ShortBlock::kStop, put).status ==
           status::kOk;
  }

  // Called right after each magic word: SetOffset then counts from the set's first entry header,
  // and the CRC starts over.
  void BeginSet() {
    set_start_ = position_;
    set_crc_ = package::kSignatureCrcStart;
  }
  // Once the signature is written, this is the set's size as the trailer stores it.
  std::uint64_t SetOffset() const { return position_ - set_start_; }
  std::uint32_t SetCrc() const { return set_crc_; }
  std::uint64_t position() const { return position_; }

 private:
  platform::File& file_;
  std::uint64_t position_ = 0;
  std::uint64_t set_start_ = 0;
  std::uint32_t set_crc_ = package::kSignatureCrcStart;
};

// Scratch space reused for every entry: the compressed stream and a scrambled data file.
struct EntryScratch {
  ScratchFile compressed = ScratchFile::Create();
  ScratchFile scrambled = ScratchFile::Create();
};

// Scrambles the part of block that lies after the data file header; block starts at position.
void ScrambleBlock(std::uint16_t seed, std::uint64_t position, std::uint8_t* block,
                   std::uint32_t count) {
  // With a header of H bytes, the first 65536-byte block skips H bytes and scrambles from file
  // offset H; later blocks have header_left 0 and are scrambled whole; a file shorter than H stays
  // as it is.
  const std::uint64_t header_left =
      position < package::kDataFileHeaderSize ? package::kDataFileHeaderSize - position : 0;
  const auto skip = static_cast<std::uint32_t>(std::min<std::uint64_t>(header_left, count));
  package::ScrambleDataBytes(seed, position + skip, block + skip, count - skip);
}

// Packs one set per WriteSet call into output_, reusing scratch_ for every entry; progress_ gets a
// PackStep before each entry and while that entry is compressed.
class EntryPacker {
 public:
  EntryPacker(InstallerOutput& output, const std::string& out_path, const PackProgress& progress)
      : output_(output), out_path_(out_path), progress_(progress) {}

  std::optional<ToolError> WriteSet(std::string_view set, std::span<const PackEntry> entries,
                                    std::vector<package::DirectoryRecord>* records);

 private:
  // Reads the source once for its CRC and, for a data file, writes its scrambled copy.
  std::optional<ToolError> ReadSource(const PackEntry& entry, platform::File& source, bool scramble,
                                      std::uint32_t& crc);
  std::optional<ToolError> WriteEntry(const PackEntry& entry, PackStep& step,
                                      std::vector<package::DirectoryRecord>* records);
  ToolError OutputError() const { return SystemError(out_path_, "cannot be written"); }

  InstallerOutput& output_;
  const std::string& out_path_;
  const PackProgress& progress_;
  EntryScratch scratch_;
};

std::optional<ToolError> EntryPacker::ReadSource(const PackEntry& entry, platform::File& source,
                                                 bool scramble, std::uint32_t& crc) {
  platform::File scrambled;
  if (scramble) {
    scrambled =
        platform::File::OpenStream(scratch_.scrambled.path(), platform::StreamMode::kWriteTruncate);
    if (!scrambled.IsOpen())
      return SystemError(scratch_.scrambled.path(), "cannot be written");
  }
  std::vector<std::uint8_t> block(kBlockSize);
  std::uint16_t seed = 0;
  std::uint64_t position = 0;
  // The CRC covers every byte read, whether or not a scrambled copy is made.
  crc = package::kFileCrcStart;
  // Reads until Read returns 0, so position ends as the file's size now, not the size it was
  // listed with.
  for (;;) {
    const std::uint32_t got = source.Read(block.data(), kBlockSize);
    if (got == 0)
      break;
    // The directory holds the CRC of the file as it is installed, before scrambling.
    package::Crc32Update(block.data(), got, &crc);
    if (scramble) {
      // The seed is the last word of the header, read before the first byte after it.
      if (position == 0 && got >= package::kDataFileHeaderSize) {
        seed = package::ReadLe16(&block[package::kDataFileHeaderSize - 2]);
      }
      ScrambleBlock(seed, position, block.data(), got);
      if (scrambled.Write(block.data(), got) != got) {
        return SystemError(scratch_.scrambled.path(), "cannot be written");
      }
    }
    position += got;
  }
  // header.original_size is taken from entry.size, so a file that grew or shrank since it was
  // listed is refused.
  if (position != entry.size)
    return ToolError{entry.source_path, "changed while being packed"};
  // Closed and checked here because WriteEntry reopens this same scratch file to read it.
  if (scramble && !scrambled.Close()) {
    return SystemError(scratch_.scrambled.path(), "cannot be written");
  }
  return std::nullopt;
}

std::optional<ToolError> EntryPacker::WriteEntry(const PackEntry& entry, PackStep& step,
                                                 std::vector<package::DirectoryRecord>* records) {
  // Taken before the header is written: the record points at the entry header, counted from just
  // after the set's magic word.
  const std::uint64_t entry_offset = output_.SetOffset();
  platform::File source =
      platform::File::OpenStream(entry.source_path, platform::StreamMode::kRead);
  if (!source.IsOpen())
    return SystemError(entry.source_path, "cannot be opened");

  const bool scramble = package::IsDefinitionDataFile(entry.stored_name);
  std::uint32_t crc = 0;
  if (auto error = ReadSource(entry, source, scramble, crc))
    return error;

  platform::File plain;
  if (scramble) {
    plain = platform::File::OpenStream(scratch_.scrambled.path(), platform::StreamMode::kRead);
    if (!plain.IsOpen())
      return SystemError(scratch_.scrambled.path(), "cannot be opened");
  } else if (source.Seek(0, platform::SeekOrigin::kBegin) != 0) {
    return ToolError{entry.source_path, "cannot be read"};
  }
  // Opened for reading too, so the stream can be rewound and appended once EncodeStream has
  // written it.
  platform::File compressed = platform::File::OpenStream(scratch_.compressed.path(),
                                                         platform::StreamMode::kReadWriteTruncate);
  if (!compressed.IsOpen())
    return SystemError(scratch_.compressed.path(), "cannot be written");

  std::uint64_t compressed_size = 0;
  // The callback changes only step.bytes_done, so each report still carries the set, index and
  // name that WriteSet filled in.
  const EncodeStatus status = EncodeStream(scramble ? plain : source, entry.size, compressed,
                                           compressed_size, [&](std::uint64_t done) {
                                             step.bytes_done = done;
                                             if (progress_)
                                               progress_(step);
                                           });
  if (status != EncodeStatus::kOk) {
    return ToolError{entry.source_path,
                     "cannot be compressed: " + std::string(EncodeStatusText(status))};
  }
  // The entry header stores this in 32 bits, which keeps the cast below exact.
  if (compressed_size > kMaxPackageOffset) {
    return ToolError{entry.source_path, "compresses to more than 4 GiB"};
  }

  package::EntryHeader header;
  package::SetTextField(header.tag, package::kEntryTag);
  package::SetTextField(header.name, entry.stored_name);
  header.original_size = static_cast<std::uint32_t>(entry.size);
  header.compressed_size = static_cast<std::uint32_t>(compressed_size);
  header.time = entry.time;
  const package::EntryHeaderBytes header_bytes = package::SerializeEntryHeader(header);
  if (!output_.Write(header_bytes.data(), package::kEntryHeaderSize) ||
      compressed.Seek(0, platform::SeekOrigin::kBegin) != 0 ||
      !output_.Append(compressed, compressed_size)) {
    return OutputError();
  }
  // Checked after the entry is written; WritePackage then returns before Commit, so the oversized
  // package is never put in place.
  if (output_.position() > kMaxPackageOffset) {
    return ToolError{out_path_, "the package would pass 4 GiB"};
  }

  // records is null for the language set, so only main-set entries marked has_record get a record.
  if (records != nullptr && entry.has_record) {
    package::DirectoryRecord record;
    package::SetTextField(record.name, entry.stored_name);
    record.crc = crc;
    record.original_size = header.original_size;
    record.time = entry.time;
    record.compressed_size = header.compressed_size;
    record.entry_offset = static_cast<std::uint32_t>(entry_offset);
    records->push_back(record);
  }
  return std::nullopt;
}

std::optional<ToolError> EntryPacker::WriteSet(std::string_view set,
                                               std::span<const PackEntry> entries,
                                               std::vector<package::DirectoryRecord>* records) {
  if (!scratch_.compressed.IsValid() || !scratch_.scrambled.IsValid()) {
    return ToolError{"temporary directory", "no scratch file can be created there"};
  }
  output_.BeginSet();
  PackStep step;
  step.set = set;
  // index is raised before the report, so entries count from 1; each entry is first reported with
  // bytes_done 0.
  step.count = entries.size();
  for (const PackEntry& entry : entries) {
    ++step.index;
    step.name = entry.stored_name;
    step.bytes_done = 0;
    step.bytes_total = entry.size;
    if (progress_)
      progress_(step);
    if (auto error = WriteEntry(entry, step, records))
      return error;
  }
  package::SetSignature signature;
  // The CRC covers every entry header and stream of the set, from after its magic word up to here.
  signature.crc = output_.SetCrc();
  const package::SignatureBytes bytes = package::SerializeSignature(signature);
  if (!output_.Write(bytes.data(), package::kSignatureSize))
    return OutputError();
  return std::nullopt;
}

// Written before BeginSet, so the magic lies outside the set's CRC and offsets.
bool WriteMagic(InstallerOutput& output) {
  std::array<std::uint8_t, 4> magic;
  package::WriteLe32(magic.data(), package::kSetMagic);
  return output.Write(magic.data(), magic.size());
}

std::optional<ToolError> WriteStub(InstallerOutput& output, const std::string& stub_path,
                                   const std::string& out_path) {
  platform::File stub = platform::File::OpenStream(stub_path, platform::StreamMode::kRead);
  if (!stub.IsOpen())
    return SystemError(stub_path, "cannot be opened");
  const std::int64_t size = stub.Size();
  if (size < 0 || stub.Seek(0, platform::SeekOrigin::kBegin) != 0) {
    return ToolError{stub_path, "cannot be read"};
  }
  // The trailer's payload_offset is the stub's size, so it must fit 32 bits.
  if (static_cast<std::uint64_t>(size) > kMaxPackageOffset) {
    return ToolError{stub_path, "larger than 4 GiB"};
  }
  if (!output.Append(stub, static_cast<std::uint64_t>(size))) {
    return ToolError{out_path, "cannot be written (or the stub changed while being copied)"};
  }
  return std::nullopt;
}

std::optional<ToolError> WriteContents(const PackageInput& input, platform::File& file,
                                       const std::string& out_path, const PackProgress& progress) {
  InstallerOutput output(file);
  if (auto error = WriteStub(output, input.stub_path, out_path))
    return error;

  package::PackageTrailer trailer;
  package::SetTextField(trailer.marker, package::kTrailerMarker);
  trailer.payload_offset = static_cast<std::uint32_t>(output.position());
  trailer.flags = input.flags;

  EntryPacker packer(output, out_path, progress);
  std::vector<package::DirectoryRecord> records;
  if (!WriteMagic(output))
    return SystemError(out_path, "cannot be written");
  if (auto error = packer.WriteSet("language", input.language_entries, nullptr))
    return error;
  // The language set's size counts its entries and signature, not its magic word.
  trailer.language_set_size = static_cast<std::uint32_t>(output.SetOffset());
  if (!WriteMagic(output))
    return SystemError(out_path, "cannot be written");
  if (auto error = packer.WriteSet("main", input.main_entries, &records))
    return error;
  trailer.main_set_size = static_cast<std::uint32_t>(output.SetOffset());

  for (const package::DirectoryRecord& record : records) {
    const package::DirectoryRecordBytes bytes = package::SerializeDirectoryRecord(record);
    if (!output.Write(bytes.data(), bytes.size()))
      return SystemError(out_path, "cannot be written");
  }
  trailer.record_count = static_cast<std::uint32_t>(records.size());
  const package::TrailerBytes bytes = package::SerializeTrailer(trailer);
  if (!output.Write(bytes.data(), bytes.size()))
    return SystemError(out_path, "cannot be written");
  // Checked last, since the records and trailer can still carry the file past 4 GiB after both
  // sets fitted.
  if (output.position() > kMaxPackageOffset) {
    return ToolError{out_path, "the installer would pass 4 GiB"};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ToolError> WritePackage(const PackageInput& input, const std::string& out_path,
                                      const PackProgress& progress) {
  // On any error this returns before Commit, so nothing reaches the destination.
  PendingOutput output;
  if (auto error = PendingOutput::Open(out_path, output))
    return error;
  if (auto error = WriteContents(input, output.file(), out_path, progress))
    return error;
  return output.Commit();
}

}  // namespace omnipack
