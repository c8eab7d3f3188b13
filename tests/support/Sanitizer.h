// Whether the test program runs in a sanitized build, and how much longer a
// start may take there before a deadline calls it hung.
#pragma once

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Under the sanitizers the library configures a 256 KiB override in about
// 50 s on a loaded machine (3 s without them), so a deadline that only turns
// a hang into a failure stretches by this much there.
inline constexpr int kDeadlineStretch = kSanitized ? 5 : 1;

} // namespace testsupport
