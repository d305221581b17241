#pragma once

#include <cstdlib>
#include <cstring>

// A case that cannot run here (no privilege to mount, a tool missing) skips
// on a user's machine; under FT_NO_SKIP=1, as CI sets it, it fails with the
// reason instead, so a safety test can never go quietly unrun.
namespace ft::test {
inline bool SkipsAreFailures()
{
    const char* value = std::getenv("FT_NO_SKIP");
    return value && std::strcmp(value, "1") == 0;
}
} // namespace ft::test

// GoogleTest: FT_SKIP_OR_FAIL << "reason"; what GTEST_SKIP() and GTEST_FAIL()
// expand to, with the kind of result picked at run time.
#define FT_SKIP_OR_FAIL                                                                                   \
    return ::testing::internal::AssertHelper(::ft::test::SkipsAreFailures()                              \
                   ? ::testing::TestPartResult::kFatalFailure                                             \
                   : ::testing::TestPartResult::kSkip,                                                    \
               __FILE__, __LINE__,                                                                        \
               ::ft::test::SkipsAreFailures() ? "cannot run here, and FT_NO_SKIP=1 forbids skipping" : "") \
        = ::testing::Message()

// QtTest: FT_QSKIP_OR_FAIL("reason");
#define FT_QSKIP_OR_FAIL(reason)                                                                          \
    do {                                                                                                  \
        if (::ft::test::SkipsAreFailures())                                                               \
            QFAIL("cannot run here, and FT_NO_SKIP=1 forbids skipping: " reason);                         \
        QSKIP(reason);                                                                                    \
    } while (false)
