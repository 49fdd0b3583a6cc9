// Notices written to standard error.
#include "platform/notice.h"

#include <cstdio>

namespace krovane {

void StderrNotifier::Show(const Notice& notice) {
  std::fputs(notice.text.c_str(), stderr);
  if (notice.text.empty() || notice.text.back() != '\n') std::fputc('\n', stderr);
}

}  // namespace krovane
