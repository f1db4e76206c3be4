#pragma once

// The answer to adding a medicine: stored, or refused because live stock already holds a batch with
// the same name and batch number (and the caller did not confirm).
enum class AddResult { success, duplicate };
