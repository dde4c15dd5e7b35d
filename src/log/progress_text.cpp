/*
 * Guards the text with one mutex, so the installing thread's Set and the timer's TakeChanged never
 * interleave; each change carries the direction in force when Set ran.
 */
#include "log/progress_text.h"

namespace logging {

void ProgressText::Set(std::string_view text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // substr keeps at most 267 characters, leaving the buffer's last byte free; a shorter text is
  // kept whole.
  current_.text.assign(text.substr(0, kCapacity - 1));
  current_.backwards = backwards_;
  changed_ = true;
}

void ProgressText::Clear() {
  const std::lock_guard<std::mutex> lock(mutex_);
  current_.text.clear();
}

std::optional<ProgressChange> ProgressText::TakeChanged() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!changed_)
    return std::nullopt;
  changed_ = false;
  return current_;
}

void ProgressText::SetBackwards(bool backwards) {
  const std::lock_guard<std::mutex> lock(mutex_);
  backwards_ = backwards;
}

}  // namespace logging
