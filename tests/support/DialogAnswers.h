#pragma once

#include <functional>

namespace testsupport {

// Waits until a dialog or page is `closed` (by a click, a key), then runs the turn of the event loop in
// which the navigator hands its answer to the coroutine that awaits it (a closed route resumes that
// coroutine from the event loop, RouteCompletion). Afterwards, whatever the answer starts at once has
// started: a test can check that nothing was sent or changed without waiting for a time. False when it
// never closed.
//
//     testsupport::clickThroughWindow(keepButton);
//     ASSERT_TRUE(testsupport::waitForAnswer([&] { return !dialogShown(); }));
//     EXPECT_EQ(ApiClient::openExchanges(), 0);
[[nodiscard]] bool waitForAnswer(const std::function<bool()>& closed);

} // namespace testsupport
