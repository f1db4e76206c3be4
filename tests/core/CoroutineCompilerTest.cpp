// A check of the compiler the program is built with, for the house rule on awaited calls.
//
// g++ 12.2 destroys some temporaries of a full-expression holding a co_await twice (a conditional
// expression of class type, a lambda whose captures have destructors); the second destruction frees
// memory still in use. The rule (build such an argument as a named local, then co_await with
// std::move) must give exactly one destruction per construction, whatever the compiler: these cases
// fail the test when it does not. The faulty forms are kept beside them, run and reported (not
// failed): they show whether the compiler still has the fault. A compiler without it may replace
// the rule; scripts/check-awaits keeps the faulty forms out of src/ and host/ meanwhile.
//
// One case on its own: build/test/tests/core/test_core --gtest_filter='CoroutineCompilerTest.*'
#include "support/AwaitTask.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

int coroLive = 0;
int coroMade = 0;

// Counts itself and owns nothing, so a second destruction only shows in the count (a string would be a
// double free that ends the program under the sanitizer).
struct CountedValue {
    explicit CountedValue(int v)
        : value(v) {
        ++coroLive;
        ++coroMade;
    }
    CountedValue(const CountedValue& other)
        : value(other.value) {
        ++coroLive;
        ++coroMade;
    }
    CountedValue(CountedValue&& other) noexcept
        : value(other.value) {
        ++coroLive;
        ++coroMade;
    }
    CountedValue& operator=(const CountedValue&) = delete;
    ~CountedValue() { --coroLive; }
    int value;
};

QCoro::Task<int> takeCounted(CountedValue c) {
    co_return c.value;
}
QCoro::Task<int> takeOptional(std::optional<CountedValue> c) {
    co_return c ? c->value : 0;
}
QCoro::Task<int> takeFunction(std::function<int()> f) {
    co_return f();
}
std::optional<CountedValue> someCounted(int v) {
    return CountedValue(v);
}

struct CompilerCase {
    const char* name;
    bool rule; // the form the house rule asks for: must be exact
    std::function<QCoro::Task<>(bool)> body;
};

const std::vector<CompilerCase>& compilerCases() {
    static const std::vector<CompilerCase> all = {
        {"conditional of class type as an argument", false,
         [](bool yes) -> QCoro::Task<> {
             co_await takeOptional(yes ? someCounted(1) : std::nullopt);
         }},
        {"the same conditional as a named local first", true,
         [](bool yes) -> QCoro::Task<> {
             std::optional<CountedValue> arg = yes ? someCounted(1) : std::nullopt;
             co_await takeOptional(std::move(arg));
         }},
        {"lambda capturing by value as an argument", false,
         [](bool) -> QCoro::Task<> {
             const CountedValue held(2);
             co_await takeFunction([held] { return held.value; });
         }},
        {"the same lambda as a named local first", true,
         [](bool) -> QCoro::Task<> {
             const CountedValue held(2);
             std::function<int()> work = [held] {
                 return held.value;
             };
             co_await takeFunction(std::move(work));
         }},
        {"a conditional's result beside the await", false,
         [](bool yes) -> QCoro::Task<> {
             const CountedValue c = yes ? CountedValue(3) : CountedValue(4);
             const CountedValue d = yes ? CountedValue(co_await takeCounted(c)) : c;
             (void)d;
         }},
        {"an awaited result into a named local, then the conditional", true,
         [](bool yes) -> QCoro::Task<> {
             const CountedValue c = yes ? CountedValue(3) : CountedValue(4);
             const int size = co_await takeCounted(c);
             const CountedValue d = yes ? CountedValue(size) : c;
             (void)d;
         }},
    };
    return all;
}

// Constructions minus destructions once the case has run: 0 when the compiler is right.
int imbalanceOf(const CompilerCase& c) {
    coroLive = 0;
    coroMade = 0;
    testsupport::awaitTask(c.body(true));
    QCoreApplication::processEvents();
    return coroLive;
}

} // namespace

TEST(CoroutineCompilerTest, TheHouseRuleDestroysEveryTemporaryOnce) {
    for (const CompilerCase& c : compilerCases()) {
        SCOPED_TRACE(c.name);
        const int imbalance = imbalanceOf(c);
        EXPECT_GT(coroMade, 0);
        if (c.rule) {
            EXPECT_EQ(imbalance, 0);
        } else if (imbalance != 0) {
            std::printf("[compiler] %s: %d extra destruction(s), as g++ 12 does\n", c.name, -imbalance);
        } else {
            std::printf("[compiler] %s: destroyed once; this compiler does not have the fault\n", c.name);
        }
    }
}
