// The coroutine names the routines use, from whichever header the standard library offers:
// <coroutine>, or <experimental/coroutine> in the older library of the web build's toolchain,
// which has the same handles and awaitables in std::experimental.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace engine::co
#endif
