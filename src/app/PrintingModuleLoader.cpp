// The printing services of the program's module: data/printing.so beside this module, loaded at the
// first print, so neither it nor Qt Print Support is mapped before the first frame. The tests and
// tools link the services instead (LinkedPrintingServices.cpp); this file is built into the module
// alone.

#include "app/LateLibrary.h"
#include "presentation/platform/PrintingServices.h"

#include <stdexcept>

namespace {

// What a build without a loadable printing library gets: no printer, with the reason.
class UnavailablePrintingServices final : public PrintingServices {
public:
    explicit UnavailablePrintingServices(QString reason)
        : m_reason(std::move(reason)) {}

    std::unique_ptr<QPagedPaintDevice> makePrinter(const QString&, const QPageLayout&) override {
        throw std::runtime_error(m_reason.toStdString());
    }
    QDialog* makePrintDialog(QPagedPaintDevice&, QWidget*) override {
        throw std::runtime_error(m_reason.toStdString());
    }
    void prepareToPaint(QPagedPaintDevice&, const QString&) override {
        throw std::runtime_error(m_reason.toStdString());
    }

private:
    QString m_reason;
};

} // namespace

PrintingServices& printingServices() {
    static PrintingServices& services = LateLibrary::services<PrintingServices, UnavailablePrintingServices>(
        "printing.so", "quillora_printing_services", "printing");
    return services;
}
