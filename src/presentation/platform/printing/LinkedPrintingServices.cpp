// The printing services linked into the program: what the tests, tools and the printing library
// itself use. The program's module defines printingServices() itself and loads that library instead.
#include "presentation/platform/printing/QtPrintingServices.h"

PrintingServices& printingServices() {
    static QtPrintingServices services;
    return services;
}
