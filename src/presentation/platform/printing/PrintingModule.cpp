// The entry point of data/printing.so, the printing services the program's module loads at the
// first print.
#include "presentation/platform/PrintingServices.h"

extern "C" __attribute__((visibility("default"))) void* quillora_printing_services() {
    return &printingServices();
}
