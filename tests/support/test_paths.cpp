// Anchors the test-support library; the helpers are header-only so far.
#include "tests/support/test_paths.h"
