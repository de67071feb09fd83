// Preloaded into kromedit-cli by the out-of-memory tests: every operator new of at least
// KROMEDIT_TEST_FAIL_FROM bytes throws, as it would under a memory limit.
#include <cstdlib>
#include <new>

namespace {

size_t FailFrom() {
    static const size_t limit = [] {
        const char* text = std::getenv("KROMEDIT_TEST_FAIL_FROM");
        return text ? size_t(std::strtoull(text, nullptr, 10)) : size_t(0);
    }();
    return limit;
}

} // namespace

void* operator new(size_t n) {
    if (FailFrom() != 0 && n >= FailFrom())
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](size_t n) {
    return operator new(n);
}
