#pragma once

#include "FormWindow.h"

#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/medicine/AddEditMedicineScreen.h"
#include "services/ApiClient.h"
#include "services/MedicineCatalog.h"
#include "state/MedicineProvider.h"
#include "support/FakeServer.h"
#include "support/TempDatabase.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class LabeledField;
class QComboBox;

// A stock database in a temporary folder, a fixed clock (2026-03-10 12:00 local), a stock view over
// both, and a window whose navigator opens the medicine form as the app does (760 wide on a desktop
// window).
class MedicineFormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores batches through the stock store and reloads the stock view.
    void store(const QList<Medicine>& rows);
    // A "Tablets" batch of "Dolo 650" (strips of 10, ₹45/₹50 a strip, threshold 15) to store or edit.
    [[nodiscard]] Medicine batch(const QString& id, const QString& batchNo, int quantity) const;
    // The stored batch as the stock view holds it now.
    [[nodiscard]] Medicine loaded(const QString& id) const;

    AddEditMedicineScreen* open(MedicineFormInputs inputs = {});
    [[nodiscard]] bool formOpen() const { return !m_form.isNull(); }

    [[nodiscard]] LabeledField* field(const char* name) const;
    [[nodiscard]] QString text(const char* name) const;
    void type(const char* name, const QString& text);
    [[nodiscard]] QComboBox* choice(const char* name) const;
    void choose(const char* name, const QString& item);
    // Clicks through the window, scrolling the form to the widget first as a user would.
    void click(const char* name);
    void click(QWidget* widget);
    void save();
    [[nodiscard]] QString barText() const;
    // The title of the dialog on top, if one is.
    [[nodiscard]] QString dialogTitle() const;
    // Presses the dialog button with this text.
    void answer(const QString& button);

    // Table rows for comparing: "batch product delta reason" and "table op".
    [[nodiscard]] std::vector<std::string> movements() const;
    [[nodiscard]] std::vector<std::string> outbox() const;
    [[nodiscard]] int count(const char* table) const;

    // The catalogue answers from this server (no routes: every search fails, silently).
    FakeServer m_server;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<MedicineCatalog> m_catalog;
    std::optional<QString> m_token = QStringLiteral("tok-1");
    FixedClock m_clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    testsupport::TempDatabase m_db;
    std::unique_ptr<MedicineProvider> m_stock;
    AppServices m_services;
    std::unique_ptr<ScreenRegistry> m_screens;
    std::unique_ptr<formtest::FormWindow> m_win;
    QPointer<AddEditMedicineScreen> m_form;
};
