#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace logging {

// A progress text as the copy page takes it, with the way its bar steps for it.
struct ProgressChange {
  std::string text;
  bool backwards = false;  // the text was set while a failed run was undone

  bool operator==(const ProgressChange& other) const = default;
};

// The wizard's progress text and its changed flag. The thread that runs the installation sets
// it; the copy page's timer on the entry thread takes it.
class ProgressText {
 public:
  // The text lives in a 268-byte buffer.
  static constexpr std::size_t kCapacity = 268;

  // Stores text, cut to kCapacity - 1 characters, with the direction set now, and marks it
  // changed.
  void Set(std::string_view text);
  // Empties the text (a windowed run starts); the flag stays as it is.
  void Clear();
  // The text when it changed since the last call, clearing the flag; none otherwise.
  std::optional<ProgressChange> TakeChanged();

  // Set while a failed run is undone: the texts set meanwhile step the copy page's bar back, also
  // those it takes after the rollback ended.
  void SetBackwards(bool backwards);

 private:
  std::mutex mutex_;
  ProgressChange current_;
  bool changed_ = false;
  bool backwards_ = false;
};

}  // namespace logging
