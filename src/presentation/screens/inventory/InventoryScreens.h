#pragma once

class ScreenRegistry;

// Registers the inventory's screens: the inventory tab, the product and batch pages (argument: the
// product or batch id as text) and the alerts screen.
void registerInventoryScreens(ScreenRegistry& screens);
