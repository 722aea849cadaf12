#pragma once
// The few things the web build's standard library (libc++ 13, shipped with
// emscripten) lacks and the code needs, with one spelling for both builds:
// coroutines, the float <-> text conversions and a way to ask for threads.
#include <charconv>
#include <string>
#include <string_view>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::compat {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::compat
#else
// clang accepts the Coroutines TS spelling for C++20 coroutines.
#include <experimental/coroutine>
namespace engine::compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::compat
#endif

namespace engine::compat {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;  // the browser build runs on one thread
#else
inline constexpr bool kThreads = true;
#endif

// Built with AddressSanitizer (GCC says so with a macro, clang with a feature test).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The shortest text that reads back to the very same float, chosen between
// plain and exponent form as std::to_chars does (the shorter, plain on a tie),
// so stored values read the same whichever build wrote them.
std::string FloatText(float v);
// Whole-text decimal parse as std::from_chars in general format: no blanks,
// no '+', no hex, nothing after the number, and in range. `out` is left
// alone when it fails.
bool ParseFloat(std::string_view s, float& out);
bool ParseDouble(std::string_view s, double& out);

// The same built on the C library alone: what the functions above use where
// std:: lacks them. Exposed so the native tests can hold it to std::'s output.
std::string PortableFloatText(float v);
bool PortableParseFloat(std::string_view s, float& out);
bool PortableParseDouble(std::string_view s, double& out);

}  // namespace engine::compat
