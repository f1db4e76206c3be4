#pragma once

// What happens to the local stock when an account whose shop already has data is bound to a
// database that holds live products: send the local rows up (merge) or drop them (discard).
enum class LocalDataChoice { merge, discard };
