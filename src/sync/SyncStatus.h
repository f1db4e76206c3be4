#pragma once

// The state of the last or current sync run. The sync badge relies on this declaration order.
enum class SyncStatus { idle, syncing, offline, error };
