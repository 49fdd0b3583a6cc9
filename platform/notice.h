// The modal notice (message box) that the system shows for errors, and a
// recording implementation for tests and the command-line modes.
#pragma once

#include <string>
#include <vector>

namespace krovane {

enum class NoticeIcon { kNone, kWarning };

struct Notice {
  std::string caption;  // empty: the platform's default caption
  std::string text;
  NoticeIcon icon = NoticeIcon::kNone;
};

// Shows a notice with a single acknowledgement and returns after it.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual void Show(const Notice& notice) = 0;
};

// Keeps every notice it is shown, in order; never blocks.
class RecordingNotifier : public Notifier {
 public:
  void Show(const Notice& notice) override { notices.push_back(notice); }
  std::vector<Notice> notices;
};

// Writes each notice's text to standard error (the command-line modes).
class StderrNotifier : public Notifier {
 public:
  void Show(const Notice& notice) override;
};

}  // namespace krovane
