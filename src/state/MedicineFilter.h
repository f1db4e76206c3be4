#pragma once

// The inventory list's filter.
enum class MedicineFilter { all, expiring, expired, lowStock };
