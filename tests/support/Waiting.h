#pragma once

// How long a test waits for something that is bound to happen: an answer, a signal, a page shown, a
// task done. Tests wait on the event itself (`QTest::qWaitFor(condition, kEventWaitMs)`,
// `QSignalSpy::wait(kEventWaitMs)`), which returns as soon as it comes, so the bound costs a passing
// test nothing; it only ends a test whose event never comes. It is therefore generous: a loaded CI
// machine running sanitizer builds side by side is many times slower than a quiet desk, and a short
// deadline made tests fail by chance. Tests take no deadline of their own.
namespace testsupport {

inline constexpr int kEventWaitMs = 60'000;

} // namespace testsupport
