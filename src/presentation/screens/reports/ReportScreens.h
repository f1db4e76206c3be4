#pragma once

class ScreenRegistry;

// Gives the registry's reports entry the reports page.
void registerReportScreens(ScreenRegistry& screens);
