// A stand-in for a GL driver file in the whole-run tests of the driver opened ahead: it
// provides nothing a GL library could use, and when it is opened it appends to the file named by
// QUILLMERE_TEST_DRIVER_MARK one line saying which thread opened it, "main" or "thread".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void markOpened() {
  const char* mark = std::getenv("QUILLMERE_TEST_DRIVER_MARK");
  if (!mark) return;
  if (std::FILE* f = std::fopen(mark, "a")) {
    std::fputs(gettid() == getpid() ? "main\n" : "thread\n", f);
    std::fclose(f);
  }
}

}  // namespace
