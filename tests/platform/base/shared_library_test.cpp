/*
 * Checks binding functions from a library loaded at run time: the constructor loads it, Bind fills
 * a function pointer by symbol name, and ok and error report on the load and all binds together.
 */
#include "platform/base/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {

TEST(SharedLibrary, BindsWhatItFindsAndNamesWhatItLacks) {
    {
        SharedLibrary lib("libm.so.6");
        double (*cosine)(double) = nullptr;
        lib.Bind(cosine, "cos");
        ASSERT_TRUE(lib.ok()) << lib.error();
        EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    }
    {
        // One missing function fails the whole library, and the first one missing is named.
        SharedLibrary lib("libm.so.6");
        double (*cosine)(double) = nullptr;
        void (*missing)() = nullptr;
        void (*alsoMissing)() = nullptr;
        lib.Bind(missing, "tm_no_such_function");
        lib.Bind(cosine, "cos");
        lib.Bind(alsoMissing, "tm_nor_this_one");
        EXPECT_FALSE(lib.ok());
        EXPECT_EQ(lib.error(), "libm.so.6 lacks tm_no_such_function");
        EXPECT_EQ(missing, nullptr);
    }
    {
        SharedLibrary lib("libtm-no-such-library.so.9");
        // Starts out non-null so that the last check proves Bind clears the pointer when the
        // library did not load.
        double (*cosine)(double) = &::cos;
        lib.Bind(cosine, "cos");
        EXPECT_FALSE(lib.ok());
        // rfind from position 0 can match only at the start, so this tests a prefix and allows
        // further text after it.
        EXPECT_EQ(lib.error().rfind("cannot load libtm-no-such-library.so.9", 0), 0u) << lib.error();
        EXPECT_EQ(cosine, nullptr);
    }
}

}  // namespace engine
