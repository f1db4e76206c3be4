#pragma once

#include "domain/Medicine.h"

#include <QDate>
#include <QList>

// The stock the shell's tests and pictures are made over.
namespace shellseed {

// A batch of a new product, ten tablets to a strip at ₹35.50.
Medicine medicine(const QString& name, int quantity, QDate expiry, int threshold = 10,
                  const QString& category = QStringLiteral("Fever"),
                  const QString& brand = QStringLiteral("Micro Labs"));

// Twelve products on `today`: one with an expired batch in stock, two expiring, two out of stock (one of
// them holding only an expired empty batch), two low, and five fine; seven categories, 845 units.
QList<Medicine> dozen(QDate today);

} // namespace shellseed
