#pragma once

// The expiry verdict of a batch, worst first.
enum class ExpiryState { expired, expiring, ok };
