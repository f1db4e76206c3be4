#include "domain/ProductKey.h"

#include "domain/Medicine.h"

QString normName(const QString& text) {
    // simplified() trims and collapses by QChar::isSpace, which knows every Unicode space and
    // separator (no-break space, ideographic space, line separator) as well as tabs and line breaks.
    return text.simplified().toLower();
}

QString productKey(const Medicine& medicine) {
    return productKey(medicine.name, medicine.unit, medicine.brand);
}

QString productKey(const QString& name, const QString& unit, const QString& brand) {
    return normName(name) + u'|' + unit + u'|' + brand.trimmed().toLower();
}
