#pragma once
// The separator between the folders of a path on this platform.

namespace platform {

#ifdef _WIN32
constexpr char16_t kPathSeparator = u'\\';
#else
constexpr char16_t kPathSeparator = u'/';
#endif

} // namespace platform
