// Running out of memory through the C interface: a status and a message, never an exception
// or a crash, and the object stays usable once memory is there again. The program replaces
// the global allocation functions so that every allocation above a size fails.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "exchange_c.h"

namespace {
std::size_t g_largest = std::numeric_limits<std::size_t>::max();  // the largest that succeeds
int g_failures = 0;

void Expect(bool holds, const char* what) {
  if (!holds)
    std::fprintf(stderr, "FAILED: %s (%s)\n", what, exchange_last_message()), ++g_failures;
}
}  // namespace

void* operator new(std::size_t n) {
  if (n <= g_largest) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main() {
  exchange_data* h = nullptr;
  g_largest = 0;
  Expect(exchange_create(&h) == EXCHANGE_NO_MEMORY && h == nullptr, "create without memory");
  g_largest = std::numeric_limits<std::size_t>::max();
  Expect(exchange_create(&h) == EXCHANGE_OK, "create");

  // The store grows until a list needs more than 64 KB at once.
  g_largest = std::size_t{64} * 1024;
  int status = EXCHANGE_OK;
  int added = 0;
  for (; added < 100000 && status == EXCHANGE_OK; ++added)
    status = exchange_A_Line(h, 0, 0, added + 1, 1);
  Expect(status == EXCHANGE_NO_MEMORY, "a growing store runs out with its status");
  Expect(std::strcmp(exchange_last_message(), "out of memory") == 0, "the message says so");
  int32_t lines = 0, entries = 0;
  Expect(exchange_count(h, 1, &lines) == EXCHANGE_OK &&
             exchange_get_int(h, "EntN", &entries) == EXCHANGE_OK,
         "the counts are read");
  Expect(lines == added - 1 && entries == lines,
         "every line stored before is there, and only those");

  // With memory again the same object goes on.
  g_largest = std::numeric_limits<std::size_t>::max();
  Expect(exchange_A_Line(h, 0, 0, 5, 5) == EXCHANGE_OK, "a line added afterwards");
  Expect(exchange_S_Line(h, 0, 0, 5, 5) == EXCHANGE_OK, "a line written afterwards");
  exchange_destroy(h);
  if (g_failures == 0) std::printf("ok\n");
  return g_failures == 0 ? 0 : 1;
}
