/* The program's names and version, in one place for the Qt host (organisation and application
   names, which decide the application-support folder `Quillora/Quillora`) and for the Windows
   version resource (company and product names, which decide `<CompanyName>\<ProductName>`).
   Plain C macros so the resource compiler can read them too. */
#pragma once

#define QUILLORA_COMPANY_NAME "Quillora"
#define QUILLORA_PRODUCT_NAME "Quillora"
#define QUILLORA_ORIGINAL_FILENAME "Quillora.exe"
#define QUILLORA_VERSION_TEXT "1.0.1+2"
#define QUILLORA_VERSION_NUMBERS 1, 0, 1, 2
#define QUILLORA_WINDOW_TITLE "Quillora"
