#pragma once

// What BillCart::addProduct did: added the medicine (or one more step of it), or why it could not.
enum class AddOutcome {
    added,
    outOfStock,  // no batch holds a unit
    onlyExpired, // units are left, but only in expired batches
    notFound,    // the product or all of its batches were deleted
};
