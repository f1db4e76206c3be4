#pragma once

class ScreenRegistry;

// Registers the stock import wizard (ScreenId::ImportWizard), made with the platform's file dialog.
void registerImportScreens(ScreenRegistry& screens);
