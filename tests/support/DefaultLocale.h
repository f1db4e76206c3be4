#pragma once

#include <QLocale>

namespace testsupport {

// Makes `locale` the default one while it lives, then puts back the one before, also when the test
// stops early.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_before); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    const QLocale m_before;
};

} // namespace testsupport
