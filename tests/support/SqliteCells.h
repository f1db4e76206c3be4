#pragma once

#include "data/db/SqliteStatement.h"

#include <string>

namespace testsupport {

// One column of the current row as text for comparing table dumps: "-" for NULL.
inline std::string cellText(const SqliteStatement& st, int col) {
    switch (st.type(col)) {
    case SqliteType::Null:
        return "-";
    case SqliteType::Integer:
        return std::to_string(st.int64(col));
    case SqliteType::Real:
        return std::to_string(st.real(col));
    default:
        return st.utf8(col);
    }
}

} // namespace testsupport
